#pragma once
#include <QString>

namespace rz::profile {

// Windows-style profile (.ini) files: GBK on disk, CR LF lines, section and key names compared
// without regard to case, the empty-named section written as "[]". Read afresh on every call.

// The value, cut to at most 1023 bytes of GBK; "" for a missing file, section or key. Never throws.
QString read(const QString &file, const QString &section, const QString &key);
// Creates the file, section and key as needed. Returns false when the file cannot be written.
bool write(const QString &file, const QString &section, const QString &key, const QString &value);

} // namespace rz::profile
