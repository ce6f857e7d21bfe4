#pragma once
// data/Data.ini access. A missing file, section or key reads as ""; neither routine raises.
#include <QList>
#include <QString>

#include <utility>

namespace rz {

inline const QString UnnamedSection; // the section whose name is the empty text

QString ReadIniValue(const QString &file, const QString &section, const QString &key);
// Non-zero on success, like the profile function it stands in for; callers ignore it.
int WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value);
// Several keys of one section in one write of the file, in this order. Non-zero on success.
int WriteIniValues(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &values);

} // namespace rz
