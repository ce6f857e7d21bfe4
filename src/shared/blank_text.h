#pragma once
// Blanks as the original program's text functions saw them: the space U+0020 only. Tabs,
// line breaks and full-width blanks are text.
#include <QString>

namespace rz {

// The text without blanks at either end. A text without any comes back as it is (shared, no copy).
QString TrimBlanks(const QString &text);
QStringView TrimBlanks(QStringView text);

} // namespace rz
