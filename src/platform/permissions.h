// Folder-permission repair and the administrator test, the POSIX way: the
// owner's read/write(/execute) bits are restored on an item the user owns, or
// on any item when running as root; "administrator" means effective uid 0.
// Ownership never changes: after one run as root the owner must still be able
// to write their own data.
#pragma once

#include <QString>

enum class AdminMethod { Groups, Membership };

bool IsAdministrator(AdminMethod method);
// Makes a file or folder fully accessible to its owner where the current user
// may change it. A symbolic link is left alone and never followed.
// Never reports: callers retry their operation and report that result.
void RepairAccess(const QString& path);
