/*
 * Maps between the size texts the font dialog shows and point sizes, trying the Chinese type-size
 * names before plain numbers in both directions.
 */
#include "designer/font_sizes.h"

namespace rz {

const QList<NamedFontSize> &ChineseFontSizes()
{
    static const QList<NamedFontSize> sizes = {
        {QStringLiteral("初号"), 42},  {QStringLiteral("小初"), 36},   {QStringLiteral("一号"), 26},
        {QStringLiteral("小一"), 24},  {QStringLiteral("二号"), 22},   {QStringLiteral("小二"), 18},
        {QStringLiteral("三号"), 16},  {QStringLiteral("小三"), 15},   {QStringLiteral("四号"), 14},
        {QStringLiteral("小四"), 12},  {QStringLiteral("五号"), 10.5}, {QStringLiteral("小五"), 9},
        {QStringLiteral("六号"), 7.5}, {QStringLiteral("小六"), 6.5},  {QStringLiteral("七号"), 5.5},
        {QStringLiteral("八号"), 5},
    };
    return sizes;
}

QStringList OfferedFontSizeTexts()
{
    QStringList out;
    for (const NamedFontSize &s : ChineseFontSizes())
        out << s.name;
    for (int pt : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        out << QString::number(pt);
    return out;
}

std::optional<double> FontSizeFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (const NamedFontSize &s : ChineseFontSizes())
        if (s.name == t)
            return s.points;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The negated comparison also rejects NaN. For example "0" and "2000" give nullopt, while " 12
    // " gives 12.
    if (!ok || !(v > 0) || v > 1638)
        return std::nullopt;
    return v;
}

QString FontSizeText(double points)
{
    // The comparison is exact, so 10.5 shows as 五号, 16 as 三号, and 5 as 八号 even though "5" is also
    // offered. 11 has no name and shows as "11".
    for (const NamedFontSize &s : ChineseFontSizes())
        if (s.points == points)
            return s.name;
    return QString::number(points, 'g', 6);
}

} // namespace rz
