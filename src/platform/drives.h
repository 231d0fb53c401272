// Whether a folder lives on a removable drive (a USB stick, a card): the
// block device of the mount holding it carries the kernel's removable flag.
#pragma once

#include <QString>

bool IsOnRemovableDrive(const QString& path);

// The same test against a given mount table (the text of
// /proc/self/mountinfo) and sysfs root, so it can be checked on a fake tree.
bool IsOnRemovableDriveIn(const QString& path, const QString& mountInfo, const QString& sysRoot);
