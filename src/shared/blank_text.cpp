/*
 * Trims only U+0020 spaces from both ends of a view; the QString overload returns the original
 * string when nothing is cut.
 */
#include "shared/blank_text.h"

namespace rz {

QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == QLatin1Char(' '))
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

QString TrimBlanks(const QString &text)
{
    const QStringView trimmed = TrimBlanks(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

} // namespace rz
