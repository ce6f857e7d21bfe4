#pragma once
// The closed set of field kinds (List column LB) and what each part of the program knows
// about them. The table holds the 51 kinds the properties dialog offers plus the legacy
// kinds a file may still carry.
#include "document/unit_details.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace rz {

// Whose data a kind shows in the printing window.
enum class FieldSide { Own, Counterparty, Other };

// What the designer shows inside a box drawn by the plain (unspaced) path.
enum class DesignerSample {
    KindAndIndex,         // kind name & "_" & index
    KindAndIndexFullOnly, // full redraw: KindAndIndex; quick redraw: nothing (多行表格线)
    AuthorTitle,          // product title over the maker's web address (作者网址)
    Nothing,              // line kinds: no text
    TickOption,           // "□勾选项" & "_" & index
    TodayPattern,         // today in samplePattern
    NowPattern,           // the clock in samplePattern
    TodayOwnFormat,       // today in the field's Format
    YearCapitals,         // YearToCapitals of today
    MonthCapitals,        // MonthToCapitalsFormat1 of today
    DayCapitals,          // DayToCapitals of today
};

// The line a legacy line kind draws in the designer's quick redraw.
enum class DesignerLine { None, Horizontal, Vertical, LeftDiagonal, RightDiagonal };

// Every known kind, in the table's order: the 51 offered ones express-first, then the legacy
// ones. The stored text (List LB) stays the file's; code names a kind by this id.
enum class FieldKindId : unsigned char {
    OwnName,               // 单位名称_己方
    OwnAddress,            // 地址_己方
    OwnPostCode,           // 邮编_己方
    OwnContact,            // 联系人_己方
    OwnMobile,             // 手机_己方
    OwnPhone,              // 电话_己方
    OwnFax,                // 传真_己方
    OwnCountry,            // 国家_己方
    OwnProvince,           // 省份_己方
    OwnCity,               // 地市_己方
    OwnDistrict,           // 区镇_己方
    CounterpartyName,      // 单位名称_对方
    CounterpartyAddress,   // 地址_对方
    CounterpartyPostCode,  // 邮编_对方
    CounterpartyContact,   // 联系人_对方
    CounterpartyMobile,    // 手机_对方
    CounterpartyPhone,     // 电话_对方
    CounterpartyFax,       // 传真_对方
    CounterpartyCountry,   // 国家_对方
    CounterpartyProvince,  // 省份_对方
    CounterpartyCity,      // 地市_对方
    CounterpartyDistrict,  // 区镇_对方
    TickOption,            // '√'选项
    InputBox,              // 输入框
    ChoiceList,            // 选择列表
    SerialNumber,          // 连续编号
    Remark,                // 备注
    DateFigures,           // 年-月-日_小写
    Date,                  // 日期 (in the field's own format)
    YearFigures,           // 年_小写
    MonthFigures,          // 月_小写
    DayFigures,            // 日_小写
    Hour,                  // 时_小写
    Minute,                // 分_小写
    Signature,             // 发件人签名
    Author,                // 作者网址
    Picture,               // 图片
    MultiLineTable,        // 多行表格
    AmountYuan,            // ￥金额_小写
    AmountFigures,         // 金额_小写
    AmountCapitals,        // 金额_大写
    OwnShortName,          // 单位简称_己方
    OwnBank,               // 开户行_己方
    OwnAccount,            // 帐号_己方
    CounterpartyShortName, // 单位简称_对方
    CounterpartyBank,      // 开户行_对方
    CounterpartyAccount,   // 帐号_对方
    Purpose,               // 款项用途
    YearCapitals,          // 年_大写
    MonthCapitals,         // 月_大写
    DayCapitals,           // 日_大写
    DateEnglish,           // 日-月-年_英文 (legacy)
    HorizontalLine,        // 横线 (legacy)
    VerticalLine,          // 竖线 (legacy)
    LeftDiagonalLine,      // 左斜线 (legacy)
    RightDiagonalLine,     // 右斜线 (legacy)
    MultiLineTableLines,   // 多行表格线 (legacy)
    Unknown,               // a text no table entry names
};

// The two orders of the properties dialog's kind list (setting `mode`).
enum class FieldKindOrder { ExpressFirst = 0, BillFirst = 1 };

struct FieldKindInfo {
    FieldKindId id;
    const char *name;    // LB text, UTF-8, exactly as stored
    int expressPosition; // 1-based place in the 快递优先 list; 0 = not offered
    int billPosition;    // 1-based place in the 票据优先 list; 0 = not offered
    FieldSide side;
    // The detail of its side's unit a kind of either side shows; none for the other kinds.
    std::optional<UnitDetail> unitDetail;
    bool prefixKind;     // keeps 前缀/后缀 when the kind is chosen
    bool prefixRefused;  // 前缀/后缀 cannot be ticked at all
    bool formatKind;     // may carry a format pattern (格式化)
    bool spacingRefused; // 均列打印 cannot be ticked
    bool formulaKind;    // the field menu offers 关联公式
    bool rememberedKind; // the print job remembers its text in `initialize`
    bool amountKind;     // spaced samples run right to left with a ￥
    bool capitalKind;    // shows capital figures (金额_大写 and the 年/月/日_大写 kinds)
    bool dateKind;       // filled from the date box or the clock
    bool listKind;       // shown as a drop-down with its "…" button in the printing window
    DesignerSample sample;
    const char *samplePattern; // date pattern for TodayPattern/NowPattern, else ""
    DesignerLine line;
    const char *spacedSample; // sample of the spaced path ("0123456789" unless an amount kind)
};

// Every known kind: the 51 offered ones in express-first order, then the legacy ones.
std::span<const FieldKindInfo> AllFieldKinds();

// The entry of a kind, nullptr for a text that names no known kind.
const FieldKindInfo *FindFieldKind(const QString &kind);

// A field's kind: the stored text as the file holds it, resolved once to what it names. Code
// asks the kind what it is (its id, its sets) and never compares its text: comparing a kind
// with a text does not compile. A text no entry names keeps its text and answers Unknown, 0
// and false everywhere.
class FieldKind {
public:
    FieldKind() = default;
    FieldKind(const QString &stored); // a text read from a file or a list resolves here
    FieldKind(FieldKindId id);

    const QString &text() const { return text_; } // as stored
    FieldKindId id() const { return info_ ? info_->id : FieldKindId::Unknown; }
    const FieldKindInfo *info() const { return info_; } // nullptr for an unknown text
    bool isKnown() const { return info_ != nullptr; }

    bool isOwnSide() const { return info_ && info_->side == FieldSide::Own; }
    bool isCounterparty() const { return info_ && info_->side == FieldSide::Counterparty; }
    std::optional<UnitDetail> unitDetail() const { return info_ ? info_->unitDetail : std::nullopt; }
    bool isAmount() const { return info_ && info_->amountKind; }
    bool isCapital() const { return info_ && info_->capitalKind; }
    bool isDate() const { return info_ && info_->dateKind; }
    bool isList() const { return info_ && info_->listKind; }
    bool keepsPrefix() const { return info_ && info_->prefixKind; }
    bool refusesPrefix() const { return info_ && info_->prefixRefused; }
    bool takesFormat() const { return info_ && info_->formatKind; }
    bool refusesSpacing() const { return info_ && info_->spacingRefused; }
    bool takesFormula() const { return info_ && info_->formulaKind; }
    bool isRemembered() const { return info_ && info_->rememberedKind; }

    // The same stored text.
    friend bool operator==(const FieldKind &a, const FieldKind &b) { return a.text_ == b.text_; }
    friend bool operator==(const FieldKind &a, FieldKindId id) { return a.id() == id; }
    // A kind is asked what it is, not compared with a text.
    friend bool operator==(const FieldKind &, const QString &) = delete;

private:
    QString text_;
    const FieldKindInfo *info_ = nullptr;
};

// The 51 kinds the properties dialog lists, in the given order.
QStringList OfferedFieldKinds(FieldKindOrder order);
// Order from the stored `mode` text: number 0 (or missing) is express-first, anything else bill-first.
FieldKindOrder FieldKindOrderFromMode(const QString &mode);

// Stored texts of kinds that set-ups name.
namespace kinds {
inline const QString Author = QStringLiteral("作者网址");
inline const QString Picture = QStringLiteral("图片");
inline const QString MultiLineTable = QStringLiteral("多行表格");
inline const QString TickOption = QStringLiteral("'√'选项");
inline const QString InputBox = QStringLiteral("输入框");
inline const QString ChoiceList = QStringLiteral("选择列表");
inline const QString SerialNumber = QStringLiteral("连续编号");
inline const QString OwnUnitName = QStringLiteral("单位名称_己方"); // kind of a newly added field
inline const QString Purpose = QStringLiteral("款项用途");
inline const QString Signature = QStringLiteral("发件人签名");
inline const QString AmountYuan = QStringLiteral("￥金额_小写");
inline const QString AmountFigures = QStringLiteral("金额_小写");
inline const QString AmountCapitals = QStringLiteral("金额_大写");
inline const QString Minute = QStringLiteral("分_小写");
inline const QString Hour = QStringLiteral("时_小写");
} // namespace kinds

} // namespace rz
