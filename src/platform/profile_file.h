#pragma once
#include <QList>
#include <QString>

#include <utility>

namespace rz::profile {

// Windows-style profile (.ini) files: GBK on disk, CR LF lines, section and key names compared
// without regard to case, the empty-named section written as "[]". Read afresh on every call.

// The value, cut to at most 1023 bytes of GBK; "" for a missing file, section or key. Never throws.
QString Read(const QString &file, const QString &section, const QString &key);
// Creates the file, section and key as needed, under a lock file ("<file>.lock") so writers in
// other processes do not lose each other's keys, and replaces the file in one step. Returns false
// when the file cannot be written, is unreadable, or section, key or value holds a line break.
bool Write(const QString &file, const QString &section, const QString &key, const QString &value);
// Several keys of one section in one such step, in this order; false (and nothing written) when
// any of them could not be.
bool WriteValues(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &values);

} // namespace rz::profile
