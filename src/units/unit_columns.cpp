/*
 * Holds the fixed table of the 21 unit-list columns: own caption, fixed header caption and whether
 * the user may rename it. Lookups take a 1-based k and give an empty string or false outside
 * 1..`UnitColumnCount`. Search categories map to list columns by their text.
 */
#include "units/unit_columns.h"

namespace rz {

namespace {

struct ColumnEntry {
    const char16_t *ownCaption;
    // In the table, every custom column has nullptr here and every fixed one has a text. Column
    // 14's own caption is "是否客户" but its header is "客户".
    const char16_t *headerCaption; // nullptr: from ColumnCaptions
    bool custom;
};

// clang-format off
constexpr std::array<ColumnEntry, UnitColumnCount> kColumns{{
    {u"编号",       u"编号",     false},
    {u"单位名称",   u"单位名称", false},
    {u"单位简称",   u"单位简称", false},
    {u"联系地址",   nullptr,     true},
    {u"邮政编码",   nullptr,     true},
    {u"联系人",     nullptr,     true},
    {u"手机",       nullptr,     true},
    {u"用户电话",   nullptr,     true},
    {u"用户传真",   nullptr,     true},
    {u"所属省份",   nullptr,     true},
    {u"所属地市",   nullptr,     true},
    {u"网址",       u"网址",     false},
    {u"备注",       nullptr,     true},
    {u"是否客户",   u"客户",     false},
    {u"是否供应商", u"供应商",   false},
    {u"开户银行",   nullptr,     true},
    {u"帐号",       nullptr,     true},
    {u"国家",       nullptr,     true},
    {u"区镇",       nullptr,     true},
    {u"邮箱",       u"邮箱",     false},
    {u"添加日期",   u"添加日期", false},
}};
// clang-format on

bool inRange(int k) { return k >= 1 && k <= UnitColumnCount; }

} // namespace

QString DefaultColumnCaption(int k)
{
    // A k outside the range gives an empty QString rather than indexing the table.
    return inRange(k) ? QString::fromUtf16(kColumns[static_cast<size_t>(k - 1)].ownCaption) : QString();
}

bool CaptionIsCustom(int k) { return inRange(k) && kColumns[static_cast<size_t>(k - 1)].custom; }

QString FixedHeaderCaption(int k)
{
    if (!inRange(k) || !kColumns[static_cast<size_t>(k - 1)].headerCaption)
        return {};
    return QString::fromUtf16(kColumns[static_cast<size_t>(k - 1)].headerCaption);
}

const QStringList &SearchCategories()
{
    // This display order differs from `kCategoryColumns`. `CategoryColumn` matches by text, so
    // reordering this list changes nothing in the lookup.
    static const QStringList categories{
        QStringLiteral("单位简称"), QStringLiteral("联系人"),   QStringLiteral("单位名称"),
        QStringLiteral("联系地址"), QStringLiteral("所属省份"), QStringLiteral("所属地市"),
        QStringLiteral("客户"),     QStringLiteral("供应商"),   QStringLiteral("备注")};
    return categories;
}

int CategoryColumn(const QString &category)
{
    // Each text maps to its column in `kColumns`, for example "联系人" to 6 and "客户" to 14, the 是否客户
    // column.
    static const std::array<std::pair<const char16_t *, int>, 9> kCategoryColumns{{
        {u"单位名称", 2},
        {u"单位简称", 3},
        {u"联系人", 6},
        {u"联系地址", 4},
        {u"所属省份", 10},
        {u"所属地市", 11},
        {u"备注", 13},
        {u"客户", 14},
        {u"供应商", 15},
    }};
    for (const auto &[text, column] : kCategoryColumns)
        if (category == QStringView(text))
            return column;
    // 0 is never a column number, so a caller can test for an unknown category.
    return 0;
}

} // namespace rz
