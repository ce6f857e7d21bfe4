#pragma once
// The closed set of field kinds (List column LB) and what each part of the program knows
// about them. The table holds the 51 kinds the properties dialog offers plus the legacy
// kinds a file may still carry.
#include <QString>
#include <QStringList>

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
    TodayOwnFormat,       // today in the field's FieldFormat
    YearCapitals,         // YearToCapitals of today
    MonthCapitals,        // MonthToCapitalsFormat1 of today
    DayCapitals,          // DayToCapitals of today
};

// The line a legacy line kind draws in the designer's quick redraw.
enum class DesignerLine { None, Horizontal, Vertical, LeftDiagonal, RightDiagonal };

// The two orders of the properties dialog's kind list (setting `mode`).
enum class FieldKindOrder { ExpressFirst = 0, BillFirst = 1 };

struct FieldKindInfo {
    const char *name;    // LB text, UTF-8, exactly as stored
    int expressPosition; // 1-based place in the 快递优先 list; 0 = not offered
    int billPosition;    // 1-based place in the 票据优先 list; 0 = not offered
    FieldSide side;
    int counterpartySlot; // CounterpartySlots slot 1..15 the printing window fills from; 0 none
    bool prefixKind;      // keeps 前缀/后缀 when the kind is chosen
    bool prefixRefused;   // 前缀/后缀 cannot be ticked at all
    bool formatKind;      // may carry a format pattern (格式化)
    bool spacingRefused;  // 均列打印 cannot be ticked
    bool formulaKind;     // the field menu offers 关联公式
    bool rememberedKind;  // the print job remembers its text in `initialize`
    bool amountKind;      // spaced samples run right to left with a ￥
    bool dateKind;        // filled from the date box or the clock
    DesignerSample sample;
    const char *samplePattern; // date pattern for TodayPattern/NowPattern, else ""
    DesignerLine line;
    const char *spacedSample; // sample of the spaced path ("0123456789" unless an amount kind)
};

// Every known kind: the 51 offered ones in express-first order, then the legacy ones.
std::span<const FieldKindInfo> AllFieldKinds();

// The entry of a kind, nullptr for a text that names no known kind.
const FieldKindInfo *FindFieldKind(const QString &kind);

// The 51 kinds the properties dialog lists, in the given order.
QStringList OfferedFieldKinds(FieldKindOrder order);
// Order from the stored `mode` text: number 0 (or missing) is express-first, anything else bill-first.
FieldKindOrder FieldKindOrderFromMode(const QString &mode);

// Convenience queries; an unknown kind answers false / 0.
int CounterpartySlotOf(const QString &kind);
bool IsPrefixKind(const QString &kind);
bool IsPrefixRefused(const QString &kind);
bool IsFormatKind(const QString &kind);
bool IsSpacingRefused(const QString &kind);
bool IsFormulaKind(const QString &kind);
bool IsRememberedKind(const QString &kind);
bool IsAmountKind(const QString &kind);
bool IsDateKind(const QString &kind); // the date kinds and the clock's hour and minute

// Names used across the program.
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
