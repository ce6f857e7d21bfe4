/*
 * Builds the table of every field kind once, on first use, from the constant rows of kBase. Each
 * row gets its flag sets from name lists, its express place from its row number and its bill place
 * from kBillFirst. FieldKind resolves a stored text through the name hash, or an id directly as a
 * row index, which the static_assert keeps valid. OfferedFieldKinds hands out the two prepared
 * name lists, and FieldKindOrderFromMode reads the setting's leading number.
 */
#include "document/field_kinds.h"

#include <QHash>

#include <vector>

namespace rz {
namespace {

// A row's fixed data only; the flag sets, positions and spaced sample are filled in when the table
// is built.
struct BaseKind {
    FieldKindId id;
    const char *name;
    FieldSide side;
    std::optional<UnitDetail> detail; // of the unit of its side
    DesignerSample sample;
    const char *pattern;
    DesignerLine line;
};

using S = DesignerSample;
using F = FieldSide;
using L = DesignerLine;
using K = FieldKindId;
using D = UnitDetail;

// Express-first order; the offered kinds come first, the legacy ones after them.
constexpr BaseKind kBase[] = {
    {K::OwnName, "单位名称_己方", F::Own, D::Name, S::KindAndIndex, "", L::None},
    {K::OwnAddress, "地址_己方", F::Own, D::Address, S::KindAndIndex, "", L::None},
    {K::OwnPostCode, "邮编_己方", F::Own, D::PostCode, S::KindAndIndex, "", L::None},
    {K::OwnContact, "联系人_己方", F::Own, D::Contact, S::KindAndIndex, "", L::None},
    {K::OwnMobile, "手机_己方", F::Own, D::Mobile, S::KindAndIndex, "", L::None},
    {K::OwnPhone, "电话_己方", F::Own, D::Telephone, S::KindAndIndex, "", L::None},
    {K::OwnFax, "传真_己方", F::Own, D::Fax, S::KindAndIndex, "", L::None},
    {K::OwnCountry, "国家_己方", F::Own, D::Country, S::KindAndIndex, "", L::None},
    {K::OwnProvince, "省份_己方", F::Own, D::Province, S::KindAndIndex, "", L::None},
    {K::OwnCity, "地市_己方", F::Own, D::City, S::KindAndIndex, "", L::None},
    {K::OwnDistrict, "区镇_己方", F::Own, D::District, S::KindAndIndex, "", L::None},
    {K::CounterpartyName, "单位名称_对方", F::Counterparty, D::Name, S::KindAndIndex, "", L::None},
    {K::CounterpartyAddress, "地址_对方", F::Counterparty, D::Address, S::KindAndIndex, "", L::None},
    {K::CounterpartyPostCode, "邮编_对方", F::Counterparty, D::PostCode, S::KindAndIndex, "", L::None},
    {K::CounterpartyContact, "联系人_对方", F::Counterparty, D::Contact, S::KindAndIndex, "", L::None},
    {K::CounterpartyMobile, "手机_对方", F::Counterparty, D::Mobile, S::KindAndIndex, "", L::None},
    {K::CounterpartyPhone, "电话_对方", F::Counterparty, D::Telephone, S::KindAndIndex, "", L::None},
    {K::CounterpartyFax, "传真_对方", F::Counterparty, D::Fax, S::KindAndIndex, "", L::None},
    {K::CounterpartyCountry, "国家_对方", F::Counterparty, D::Country, S::KindAndIndex, "", L::None},
    {K::CounterpartyProvince, "省份_对方", F::Counterparty, D::Province, S::KindAndIndex, "", L::None},
    {K::CounterpartyCity, "地市_对方", F::Counterparty, D::City, S::KindAndIndex, "", L::None},
    {K::CounterpartyDistrict, "区镇_对方", F::Counterparty, D::District, S::KindAndIndex, "", L::None},
    {K::TickOption, "'√'选项", F::Other, {}, S::TickOption, "", L::None},
    {K::InputBox, "输入框", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::ChoiceList, "选择列表", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::SerialNumber, "连续编号", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::Remark, "备注", F::Counterparty, D::Remark, S::KindAndIndex, "", L::None},
    {K::DateFigures, "年-月-日_小写", F::Other, {}, S::TodayPattern, "YYYY-MM-DD", L::None},
    {K::Date, "日期", F::Other, {}, S::TodayOwnFormat, "", L::None},
    {K::YearFigures, "年_小写", F::Other, {}, S::TodayPattern, "YYYY", L::None},
    {K::MonthFigures, "月_小写", F::Other, {}, S::TodayPattern, "MM", L::None},
    {K::DayFigures, "日_小写", F::Other, {}, S::TodayPattern, "DD", L::None},
    {K::Hour, "时_小写", F::Other, {}, S::NowPattern, "HH", L::None},
    {K::Minute, "分_小写", F::Other, {}, S::NowPattern, "NN", L::None},
    {K::Signature, "发件人签名", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::Author, "作者网址", F::Other, {}, S::AuthorTitle, "", L::None},
    {K::Picture, "图片", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::MultiLineTable, "多行表格", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::AmountYuan, "￥金额_小写", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::AmountFigures, "金额_小写", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::AmountCapitals, "金额_大写", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::OwnShortName, "单位简称_己方", F::Own, D::ShortName, S::KindAndIndex, "", L::None},
    {K::OwnBank, "开户行_己方", F::Own, D::Bank, S::KindAndIndex, "", L::None},
    {K::OwnAccount, "帐号_己方", F::Own, D::Account, S::KindAndIndex, "", L::None},
    {K::CounterpartyShortName, "单位简称_对方", F::Counterparty, D::ShortName, S::KindAndIndex, "", L::None},
    {K::CounterpartyBank, "开户行_对方", F::Counterparty, D::Bank, S::KindAndIndex, "", L::None},
    {K::CounterpartyAccount, "帐号_对方", F::Counterparty, D::Account, S::KindAndIndex, "", L::None},
    {K::Purpose, "款项用途", F::Other, {}, S::KindAndIndex, "", L::None},
    {K::YearCapitals, "年_大写", F::Other, {}, S::YearCapitals, "", L::None},
    {K::MonthCapitals, "月_大写", F::Other, {}, S::MonthCapitals, "", L::None},
    {K::DayCapitals, "日_大写", F::Other, {}, S::DayCapitals, "", L::None},
    // Offered by no list; a file may hold them.
    {K::DateEnglish, "日-月-年_英文", F::Other, {}, S::TodayPattern, "D-MMM-YY", L::None},
    {K::HorizontalLine, "横线", F::Other, {}, S::Nothing, "", L::Horizontal},
    {K::VerticalLine, "竖线", F::Other, {}, S::Nothing, "", L::Vertical},
    {K::LeftDiagonalLine, "左斜线", F::Other, {}, S::Nothing, "", L::LeftDiagonal},
    {K::RightDiagonalLine, "右斜线", F::Other, {}, S::Nothing, "", L::RightDiagonal},
    {K::MultiLineTableLines, "多行表格线", F::Other, {}, S::KindAndIndexFullOnly, "", L::None},
};
// The first 51 rows of kBase are the offered kinds: the express list is exactly those rows in
// table order. kBillFirst must name each of them once.
constexpr int kOffered = 51;

// The ids follow the table's order, so an id is the index of its row.
constexpr bool idsFollowTheTable()
{
    // Row i must carry id i, and the walk must end exactly at Unknown. A row added without its
    // enum entry, or an entry without its row, then fails to compile at the static_assert.
    int i = 0;
    for (const BaseKind &b : kBase)
        if (static_cast<int>(b.id) != i++)
            return false;
    return i == static_cast<int>(FieldKindId::Unknown);
}
static_assert(idsFollowTheTable());

// The bill-first order of the same 51 names. A name here that matches no row gets byName.value's
// default 0 and would mark row 0 instead.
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

// Compares decoded texts, not pointers, so the same name given as another literal still matches.
// It is called only while the table is built.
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
    // Indexed by id, so FieldKind(id) takes its text from here rather than decoding the row's name
    // again.
    std::vector<QString> names; // rows' texts, shared by every kind made from an id
    // Stored text to row index, used by FindFieldKind and for placing kBillFirst.
    QHash<QString, int> byName;
    QStringList express, bill;
};

const Table &table()
{
    // A function-local static, which C++ initialises once even under several threads. The rows are
    // never changed afterwards, so the FieldKindInfo pointers that FieldKind keeps stay valid for
    // the whole run.
    static const Table t = [] {
        Table built;
        for (const BaseKind &b : kBase) {
            // Value-initialised, so expressPosition and billPosition stay 0 for the legacy kinds
            // that no list offers.
            FieldKindInfo k{};
            k.id = b.id;
            k.name = b.name;
            k.side = b.side;
            k.unitDetail = b.detail;
            k.sample = b.sample;
            k.samplePattern = b.pattern;
            k.line = b.line;
            // Each flag is decided by whether the row's name is in the list; a row absent from
            // every list gets all flags false.
            k.prefixKind = inList(b.name, {"输入框", "选择列表", "连续编号", "金额_小写", "金额_大写"});
            k.prefixRefused = inList(b.name, {"'√'选项", "年-月-日_小写", "日-月-年_英文", "作者网址", "￥金额_小写"});
            k.formatKind = inList(b.name, {"输入框", "选择列表", "连续编号", "年-月-日_小写", "日-月-年_英文", "日期",
                                           "年_小写", "月_小写", "日_小写", "金额_小写"});
            k.spacingRefused = inList(b.name, {"多行表格", "作者网址", "'√'选项"});
            k.formulaKind = inList(b.name, {"输入框", "选择列表", "￥金额_小写", "金额_小写", "金额_大写"});
            k.rememberedKind = inList(b.name, {"'√'选项", "输入框", "选择列表", "款项用途", "连续编号"});
            k.amountKind = inList(b.name, {"￥金额_小写", "金额_小写", "金额_大写"});
            k.capitalKind = inList(b.name, {"金额_大写", "年_大写", "月_大写", "日_大写"});
            k.listKind = inList(b.name, {"选择列表", "款项用途"});
            k.dateKind = inList(b.name, {"年-月-日_小写", "日-月-年_英文", "日期", "年_小写", "月_小写", "日_小写",
                                         "时_小写", "分_小写", "年_大写", "月_大写", "日_大写"});
            // Only the three amount kinds get their own spaced sample: ￥金额_小写 shows "￥1234500",
            // and every non-amount kind shows "0123456789".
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
        // Runs after every row is pushed, so the legacy kinds are in byName and names too, yet
        // never enter the express list.
        for (int i = 0; i < static_cast<int>(built.rows.size()); ++i) {
            FieldKindInfo &k = built.rows[static_cast<size_t>(i)];
            const QString name = QString::fromUtf8(k.name);
            built.byName.insert(name, i);
            built.names.push_back(name);
            if (i < kOffered) {
                // Row 0 (单位名称_己方) gets express place 1, and row 50 (日_大写) gets place 51.
                k.expressPosition = i + 1;
                built.express << name;
            }
        }
        for (int i = 0; i < kOffered; ++i) {
            const QString name = QString::fromUtf8(kBillFirst[i]);
            // For example, kBillFirst[1] is 单位简称_己方, which is row 41; that row gets bill place 2.
            built.rows[static_cast<size_t>(built.byName.value(name))].billPosition = i + 1;
            built.bill << name;
        }
        return built;
    }();
    return t;
}

} // namespace

// A view over the table's vector; it stays valid because the table lives until the program ends.
std::span<const FieldKindInfo> AllFieldKinds() { return {table().rows.data(), table().rows.size()}; }

const FieldKindInfo *FindFieldKind(const QString &kind)
{
    const Table &t = table();
    const auto it = t.byName.constFind(kind);
    // Matches the whole stored text exactly and by letter case, so a text with an extra space
    // names no kind.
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
    // One leading sign is kept. Digits follow, with at most one dot, and the first other character
    // ends the number: "1.2.3" reads as 1.2 and "2abc" as 2.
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

// The stored text is kept even when no entry names it; info_ is then nullptr.
FieldKind::FieldKind(const QString &stored) : text_(stored), info_(FindFieldKind(stored)) {}

FieldKind::FieldKind(FieldKindId id)
{
    // Unknown has no row, so the default (empty text, no entry) stays. Any other id indexes its
    // row directly, relying on the order idsFollowTheTable checks.
    if (id == FieldKindId::Unknown)
        return;
    info_ = &table().rows[static_cast<size_t>(id)];
    text_ = table().names[static_cast<size_t>(id)];
}

} // namespace rz
