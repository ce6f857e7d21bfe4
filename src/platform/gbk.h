#pragma once
#include <QByteArray>
#include <QString>

namespace rz {

// The system ANSI code page of the offices this program serves. Unmappable characters become '?'.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

} // namespace rz
