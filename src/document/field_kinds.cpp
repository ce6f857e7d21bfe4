#include "document/field_kinds.h"

#include <QHash>

#include <vector>

namespace rz {
namespace {

struct BaseKind {
    const char *name;
    FieldSide side;
    int slot;
    DesignerSample sample;
    const char *pattern;
    DesignerLine line;
};

using S = DesignerSample;
using F = FieldSide;
using L = DesignerLine;

// Express-first order; the offered kinds come first, the legacy ones after them.
constexpr BaseKind kBase[] = {
    {"单位名称_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"地址_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"邮编_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"联系人_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"手机_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"电话_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"传真_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"国家_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"省份_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"地市_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"区镇_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"单位名称_对方", F::Counterparty, 1, S::KindAndIndex, "", L::None},
    {"地址_对方", F::Counterparty, 3, S::KindAndIndex, "", L::None},
    {"邮编_对方", F::Counterparty, 4, S::KindAndIndex, "", L::None},
    {"联系人_对方", F::Counterparty, 5, S::KindAndIndex, "", L::None},
    {"手机_对方", F::Counterparty, 6, S::KindAndIndex, "", L::None},
    {"电话_对方", F::Counterparty, 7, S::KindAndIndex, "", L::None},
    {"传真_对方", F::Counterparty, 14, S::KindAndIndex, "", L::None},
    {"国家_对方", F::Counterparty, 12, S::KindAndIndex, "", L::None},
    {"省份_对方", F::Counterparty, 8, S::KindAndIndex, "", L::None},
    {"地市_对方", F::Counterparty, 9, S::KindAndIndex, "", L::None},
    {"区镇_对方", F::Counterparty, 13, S::KindAndIndex, "", L::None},
    {"'√'选项", F::Other, 0, S::TickOption, "", L::None},
    {"输入框", F::Other, 0, S::KindAndIndex, "", L::None},
    {"选择列表", F::Other, 0, S::KindAndIndex, "", L::None},
    {"连续编号", F::Other, 0, S::KindAndIndex, "", L::None},
    {"备注", F::Counterparty, 15, S::KindAndIndex, "", L::None},
    {"年-月-日_小写", F::Other, 0, S::TodayPattern, "YYYY-MM-DD", L::None},
    {"日期", F::Other, 0, S::TodayOwnFormat, "", L::None},
    {"年_小写", F::Other, 0, S::TodayPattern, "YYYY", L::None},
    {"月_小写", F::Other, 0, S::TodayPattern, "MM", L::None},
    {"日_小写", F::Other, 0, S::TodayPattern, "DD", L::None},
    {"时_小写", F::Other, 0, S::NowPattern, "HH", L::None},
    {"分_小写", F::Other, 0, S::NowPattern, "NN", L::None},
    {"发件人签名", F::Other, 0, S::KindAndIndex, "", L::None},
    {"作者网址", F::Other, 0, S::AuthorTitle, "", L::None},
    {"图片", F::Other, 0, S::KindAndIndex, "", L::None},
    {"多行表格", F::Other, 0, S::KindAndIndex, "", L::None},
    {"￥金额_小写", F::Other, 0, S::KindAndIndex, "", L::None},
    {"金额_小写", F::Other, 0, S::KindAndIndex, "", L::None},
    {"金额_大写", F::Other, 0, S::KindAndIndex, "", L::None},
    {"单位简称_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"开户行_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"帐号_己方", F::Own, 0, S::KindAndIndex, "", L::None},
    {"单位简称_对方", F::Counterparty, 2, S::KindAndIndex, "", L::None},
    {"开户行_对方", F::Counterparty, 10, S::KindAndIndex, "", L::None},
    {"帐号_对方", F::Counterparty, 11, S::KindAndIndex, "", L::None},
    {"款项用途", F::Other, 0, S::KindAndIndex, "", L::None},
    {"年_大写", F::Other, 0, S::YearCapitals, "", L::None},
    {"月_大写", F::Other, 0, S::MonthCapitals, "", L::None},
    {"日_大写", F::Other, 0, S::DayCapitals, "", L::None},
    // Offered by no list; a file may hold them.
    {"日-月-年_英文", F::Other, 0, S::TodayPattern, "D-MMM-YY", L::None},
    {"横线", F::Other, 0, S::Nothing, "", L::Horizontal},
    {"竖线", F::Other, 0, S::Nothing, "", L::Vertical},
    {"左斜线", F::Other, 0, S::Nothing, "", L::LeftDiagonal},
    {"右斜线", F::Other, 0, S::Nothing, "", L::RightDiagonal},
    {"多行表格线", F::Other, 0, S::KindAndIndexFullOnly, "", L::None},
};
constexpr int kOffered = 51;

constexpr const char *kBillFirst[kOffered] = {
    "单位名称_己方", "单位简称_己方", "开户行_己方", "帐号_己方", "省份_己方",     "地市_己方",   "单位名称_对方",
    "单位简称_对方", "开户行_对方",   "帐号_对方",   "省份_对方", "地市_对方",     "￥金额_小写", "金额_小写",
    "金额_大写",     "款项用途",      "'√'选项",     "输入框",    "年-月-日_小写", "日期",        "年_小写",
    "月_小写",       "日_小写",       "年_大写",     "月_大写",   "日_大写",       "选择列表",    "连续编号",
    "备注",          "图片",          "多行表格",    "时_小写",   "分_小写",       "发件人签名",  "作者网址",
    "国家_己方",     "区镇_己方",     "地址_己方",   "邮编_己方", "联系人_己方",   "手机_己方",   "电话_己方",
    "传真_己方",     "国家_对方",     "区镇_对方",   "地址_对方", "邮编_对方",     "联系人_对方", "手机_对方",
    "电话_对方",     "传真_对方",
};

bool inList(const char *name, std::initializer_list<const char *> list)
{
    const QString n = QString::fromUtf8(name);
    for (const char *item : list)
        if (n == QString::fromUtf8(item))
            return true;
    return false;
}

struct Table {
    std::vector<FieldKindInfo> rows;
    QHash<QString, int> byName;
    QStringList express, bill;
};

const Table &table()
{
    static const Table t = [] {
        Table built;
        for (const BaseKind &b : kBase) {
            FieldKindInfo k{};
            k.name = b.name;
            k.side = b.side;
            k.counterpartySlot = b.slot;
            k.sample = b.sample;
            k.samplePattern = b.pattern;
            k.line = b.line;
            k.prefixKind = inList(b.name, {"输入框", "选择列表", "连续编号", "金额_小写", "金额_大写"});
            k.prefixRefused = inList(b.name, {"'√'选项", "年-月-日_小写", "日-月-年_英文", "作者网址", "￥金额_小写"});
            k.formatKind = inList(b.name, {"输入框", "选择列表", "连续编号", "年-月-日_小写", "日-月-年_英文", "日期",
                                           "年_小写", "月_小写", "日_小写", "金额_小写"});
            k.spacingRefused = inList(b.name, {"多行表格", "作者网址", "'√'选项"});
            k.formulaKind = inList(b.name, {"输入框", "选择列表", "￥金额_小写", "金额_小写", "金额_大写"});
            k.rememberedKind = inList(b.name, {"'√'选项", "输入框", "选择列表", "款项用途", "连续编号"});
            k.amountKind = inList(b.name, {"￥金额_小写", "金额_小写", "金额_大写"});
            k.dateKind = inList(b.name, {"年-月-日_小写", "日-月-年_英文", "日期", "年_小写", "月_小写", "日_小写",
                                         "时_小写", "分_小写", "年_大写", "月_大写", "日_大写"});
            if (inList(b.name, {"￥金额_小写"}))
                k.spacedSample = "￥1234500";
            else if (inList(b.name, {"金额_小写"}))
                k.spacedSample = "1234500";
            else if (inList(b.name, {"金额_大写"}))
                k.spacedSample = "壹贰叁肆伍零零";
            else
                k.spacedSample = "0123456789";
            built.rows.push_back(k);
        }
        for (int i = 0; i < static_cast<int>(built.rows.size()); ++i) {
            FieldKindInfo &k = built.rows[static_cast<size_t>(i)];
            const QString name = QString::fromUtf8(k.name);
            built.byName.insert(name, i);
            if (i < kOffered) {
                k.expressPosition = i + 1;
                built.express << name;
            }
        }
        for (int i = 0; i < kOffered; ++i) {
            const QString name = QString::fromUtf8(kBillFirst[i]);
            built.rows[static_cast<size_t>(built.byName.value(name))].billPosition = i + 1;
            built.bill << name;
        }
        return built;
    }();
    return t;
}

} // namespace

std::span<const FieldKindInfo> AllFieldKinds() { return {table().rows.data(), table().rows.size()}; }

const FieldKindInfo *FindFieldKind(const QString &kind)
{
    const Table &t = table();
    const auto it = t.byName.constFind(kind);
    return it == t.byName.constEnd() ? nullptr : &t.rows[static_cast<size_t>(*it)];
}

QStringList OfferedFieldKinds(FieldKindOrder order)
{
    return order == FieldKindOrder::BillFirst ? table().bill : table().express;
}

FieldKindOrder FieldKindOrderFromMode(const QString &mode)
{
    // The stored text is read by its leading number; "" and "0" both mean express-first.
    QString digits;
    const QString s = mode.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        digits += s[i++];
    bool dot = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit())
            digits += s[i];
        else if (s[i] == u'.' && !dot) {
            dot = true;
            digits += s[i];
        } else
            break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok && v != 0 ? FieldKindOrder::BillFirst : FieldKindOrder::ExpressFirst;
}

#define RZ_KIND_FLAG(fn, member)                                                                                       \
    bool fn(const QString &kind)                                                                                       \
    {                                                                                                                  \
        const FieldKindInfo *k = FindFieldKind(kind);                                                                  \
        return k && k->member;                                                                                         \
    }
RZ_KIND_FLAG(IsPrefixKind, prefixKind)
RZ_KIND_FLAG(IsPrefixRefused, prefixRefused)
RZ_KIND_FLAG(IsFormatKind, formatKind)
RZ_KIND_FLAG(IsSpacingRefused, spacingRefused)
RZ_KIND_FLAG(IsFormulaKind, formulaKind)
RZ_KIND_FLAG(IsRememberedKind, rememberedKind)
RZ_KIND_FLAG(IsAmountKind, amountKind)
RZ_KIND_FLAG(IsDateKind, dateKind)
#undef RZ_KIND_FLAG

int CounterpartySlotOf(const QString &kind)
{
    const FieldKindInfo *k = FindFieldKind(kind);
    return k ? k->counterpartySlot : 0;
}

} // namespace rz
