#pragma once
#include <QFileDevice>
#include <QString>

namespace rz {

// What a new document gets: read and write as the user's umask allows (0644 under umask 022),
// like files other programs write. Temporary files start at 0600; give them this before renaming.
QFileDevice::Permissions DocumentPermissions();

// Files that hold secrets (the database password, the per-user registry store) are owner-only: 0600.
inline constexpr QFileDevice::Permissions OwnerOnlyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace rz
