/*
 * Reads and writes the unit list's captions, widths and sort through the ini helpers on the
 * caller's path. Numbers are parsed by their leading number, and every reader falls back to a
 * default instead of failing, so a hand-edited Data.ini cannot break the list.
 */
#include "units/unit_list_settings.h"

#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "units/unit_columns.h"

#include <cmath>

namespace rz {

namespace {
const QString kCaptionSection = QStringLiteral("Listitems");
const QString kWidthSection = QStringLiteral("ListView");
} // namespace

ColumnCaptionTable ReadColumnCaptions(const QString &iniPath)
{
    ColumnCaptionTable captions;
    // Columns 1..3 are skipped and stay empty; a column that is not renameable is never read from
    // the file.
    for (int k = 4; k <= UnitColumnCount; ++k) {
        if (CaptionIsCustom(k))
            captions.at(k) = ReadIniValue(iniPath, kCaptionSection, QString::number(k));
        // A caption that is blank after trimming, or was never read, takes the column's default
        // caption.
        if (captions.at(k).trimmed().isEmpty())
            captions.at(k) = DefaultColumnCaption(k);
    }
    return captions;
}

int ColumnWidthOfText(const QString &text)
{
    const double twips = LeadingNumber(text);
    // NaN, infinity, zero and negative values all give 0, which hides the column.
    if (!std::isfinite(twips) || twips <= 0)
        return 0;
    // Values are capped before rounding so that lround cannot overflow int; for example "1440.6"
    // gives 1441.
    return twips >= 1e9 ? 1000000000 : static_cast<int>(std::lround(twips));
}

ColumnWidths ReadColumnWidths(const QString &iniPath)
{
    ColumnWidths widths{};
    for (int k = 1; k <= UnitColumnCount; ++k)
        widths[static_cast<size_t>(k - 1)] =
            ColumnWidthOfText(ReadIniValue(iniPath, kWidthSection, QString::number(k)));
    return widths;
}

void WriteColumnWidths(const QString &iniPath, const ColumnWidths &widths)
{
    for (int k = 1; k <= UnitColumnCount; ++k)
        WriteIniValue(iniPath, kWidthSection, QString::number(k), QString::number(widths[static_cast<size_t>(k - 1)]));
}

ListSort ListSortOfTexts(const QString &sortText, const QString &sortModeText)
{
    ListSort sort;
    const double s = LeadingNumber(sortText);
    // Only a whole number inside 1..21 is taken, so "2.5" or "22" leaves the default column 3.
    if (std::isfinite(s) && s == std::floor(s) && s >= 1 && s <= UnitColumnCount)
        sort.column = static_cast<int>(s);
    sort.descending = LeadingNumber(sortModeText) != 0;
    return sort;
}

ListSort ReadListSort(const QString &iniPath)
{
    return ListSortOfTexts(ReadIniValue(iniPath, UnnamedSection, QStringLiteral("Sort")),
                           ReadIniValue(iniPath, UnnamedSection, QStringLiteral("SortMode")));
}

void WriteListSort(const QString &iniPath, const ListSort &sort)
{
    WriteIniValue(iniPath, UnnamedSection, QStringLiteral("Sort"), QString::number(sort.column));
    // Descending is written as "1" and ascending as "0", which ListSortOfTexts reads back to the
    // same direction.
    WriteIniValue(iniPath, UnnamedSection, QStringLiteral("SortMode"),
                  sort.descending ? QStringLiteral("1") : QStringLiteral("0"));
}

QString FoundRowsText(qint64 count)
{
    return QStringLiteral(" 共有 ") + QString::number(count) + QStringLiteral(" 条记录被找到！");
}

} // namespace rz
