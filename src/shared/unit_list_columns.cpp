/*
 * Maps list column numbers to khxx column names through a fixed 21-entry table, with the pinyin
 * column handled on its own, and builds the two query shapes the unit list uses.
 */
#include "shared/unit_list_columns.h"

#include <array>

namespace rz {

namespace {

constexpr std::array<const char *, UnitColumnCount> kFields{"BH",   "DWMC", "DWJC", "LXDZ", "YZBM", "LXR",  "YHSJ",
                                                            "YHDH", "FAX",  "SF",   "DS",   "WEB",  "BZ",   "KH",
                                                            "GYS",  "KHYH", "ZH",   "GJ",   "QZ",   "Mail", "AddDate"};

} // namespace

QString UnitColumnField(int k)
{
    if (k == PinyinColumn)
        return QStringLiteral("PYM");
    // k is 1-based: k = 1 gives kFields[0], "BH", and k = 21 gives "AddDate"; 0, negatives and 23
    // or more give an empty string.
    return k >= 1 && k <= UnitColumnCount ? QString::fromLatin1(kFields[static_cast<size_t>(k - 1)]) : QString();
}

CustomerListQuery CustomerListQuery::everything(int orderColumn, bool descending)
{
    CustomerListQuery q;
    q.orderColumn = orderColumn;
    q.descending = descending;
    return q;
}

CustomerListQuery CustomerListQuery::containing(int column, const QString &text)
{
    CustomerListQuery q;
    q.filterColumn = column;
    q.filterText = text;
    return q;
}

} // namespace rz
