// Folder-permission repair and the administrator test, the POSIX way: the
// owner's read/write(/execute) bits are restored where the user owns the
// item; "administrator" means effective uid 0.
#pragma once

#include <QString>

enum class AdminMethod { Groups, Membership };

bool IsAdministrator(AdminMethod method);
// Makes a file or folder fully accessible to the current user where it can.
// Never reports: callers retry their operation and report that result.
void RepairAccess(const QString& path);
// Only root can take ownership of another user's item.
bool TakeOwnership(const QString& path);
