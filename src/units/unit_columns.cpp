#include "units/unit_columns.h"

namespace rz {

namespace {

struct ColumnEntry {
    const char *field;
    const char16_t *ownCaption;
    const char16_t *headerCaption; // nullptr: from ColumnCaptions
    bool custom;
};

// clang-format off
constexpr std::array<ColumnEntry, UnitColumnCount> kColumns{{
    {"BH",      u"编号",       u"编号",     false},
    {"DWMC",    u"单位名称",   u"单位名称", false},
    {"DWJC",    u"单位简称",   u"单位简称", false},
    {"LXDZ",    u"联系地址",   nullptr,     true},
    {"YZBM",    u"邮政编码",   nullptr,     true},
    {"LXR",     u"联系人",     nullptr,     true},
    {"YHSJ",    u"手机",       nullptr,     true},
    {"YHDH",    u"用户电话",   nullptr,     true},
    {"FAX",     u"用户传真",   nullptr,     true},
    {"SF",      u"所属省份",   nullptr,     true},
    {"DS",      u"所属地市",   nullptr,     true},
    {"WEB",     u"网址",       u"网址",     false},
    {"BZ",      u"备注",       nullptr,     true},
    {"KH",      u"是否客户",   u"客户",     false},
    {"GYS",     u"是否供应商", u"供应商",   false},
    {"KHYH",    u"开户银行",   nullptr,     true},
    {"ZH",      u"帐号",       nullptr,     true},
    {"GJ",      u"国家",       nullptr,     true},
    {"QZ",      u"区镇",       nullptr,     true},
    {"Mail",    u"邮箱",       u"邮箱",     false},
    {"AddDate", u"添加日期",   u"添加日期", false},
}};
// clang-format on

bool inRange(int k) { return k >= 1 && k <= UnitColumnCount; }

} // namespace

QString UnitColumnField(int k)
{
    if (k == PinyinColumn)
        return QStringLiteral("PYM");
    return inRange(k) ? QString::fromLatin1(kColumns[static_cast<size_t>(k - 1)].field) : QString();
}

QString DefaultColumnCaption(int k)
{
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
    static const QStringList categories{
        QStringLiteral("单位简称"), QStringLiteral("联系人"),   QStringLiteral("单位名称"),
        QStringLiteral("联系地址"), QStringLiteral("所属省份"), QStringLiteral("所属地市"),
        QStringLiteral("客户"),     QStringLiteral("供应商"),   QStringLiteral("备注")};
    return categories;
}

int CategoryColumn(const QString &category)
{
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
    return 0;
}

} // namespace rz
