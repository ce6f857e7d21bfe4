#pragma once
#include <QByteArray>
#include <QString>

namespace rz {

// The system ANSI code page of the offices this program serves. Unmappable characters become '?'.
QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);

} // namespace rz
