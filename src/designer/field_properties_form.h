#pragma once
// The field properties dialog without its widgets: the state of its controls, what opening
// it on a field shows, the rules that tie the check boxes to the chosen kind, and what 确定
// writes back. The dialog only turns clicks into these calls and shows the state.
#include "document/field_kinds.h"
#include "document/template_model.h"

#include <QString>
#include <QStringList>

#include <array>

namespace rz {

enum class BorderLine { Left, Right, Top, Bottom, TopLeftToBottomRight, TopRightToBottomLeft };
enum class Margin { Left, Right, Top, Bottom };

// One text box that a check box switches on and off (pitch, format, prefix, suffix).
struct CheckedText {
    bool ticked = false;
    QString text;
    bool enabled = false;

    bool operator==(const CheckedText &) const = default;
};

struct FieldPropertiesForm {
    // The kind list (List1): its order and the entry selected there; "" = none selected.
    FieldKindOrder order = FieldKindOrder::ExpressFirst;
    QString listKind;
    // The field's kind at the opening. A kind no list offers (older files) cannot be shown
    // selected; it then stays the field's kind and its rules stay in force.
    FieldKind storedKind;

    bool shrink = false;                                    // Check2 自动缩小
    bool noPrint = false;                                   // Check6 不打印
    CheckedText spacing{false, QStringLiteral("0"), false}; // Check1 均列打印 with Text2 (pitch, mm)
    CheckedText format;                                     // Check5 格式化 with Text4
    CheckedText prefix;                                     // Check3 前缀 with Text1
    CheckedText suffix;                                     // Check4 后缀 with Text3
    QString lineSpacing;                                    // Text5 折行间距

    int alignLR = 1;                        // 1 左, 2 中, 3 右 (Option3(0..2))
    int alignTB = 1;                        // 1 上, 2 中, 3 下 (Option3(3..5))
    bool alignTBMiddleBottomEnabled = true; // off for 多行表格

    std::array<bool, 6> lines{};    // Check7(0..5), in BorderLine order
    std::array<QString, 4> margins; // Text6..Text9, in Margin order

    // The kind the rules go by: the list's selection, else the stored kind.
    FieldKind kind() const { return listKind.isEmpty() ? storedKind : FieldKind(listKind); }

    bool operator==(const FieldPropertiesForm &) const = default;
};

// The state after opening the dialog on a field with the kind list in the given order: the
// kind selected (or kept, when the list does not offer it) with its rules, then every stored
// property set as a user's click would set it, so a setting the kind refuses opens unticked.
FieldPropertiesForm OpenFieldPropertiesForm(const TemplateField &field, FieldKindOrder order);

// The list order switch: the list is filled anew and the selected kind chosen again, which
// runs its rules again.
void SwitchKindOrder(FieldPropertiesForm &form, FieldKindOrder order);
// The text stored in the setting `mode` for an order ("0" or "1").
QString KindOrderModeText(FieldKindOrder order);

// A kind chosen in the list, by the user or by the dialog, with the kind rules.
void ChooseKind(FieldPropertiesForm &form, const QString &kind);

// Check boxes ticked or unticked, by the user or by the dialog. A box the kind refuses does
// not stay ticked.
void SetSpacing(FieldPropertiesForm &form, bool ticked);
void SetShrink(FieldPropertiesForm &form, bool ticked);
void SetNoPrint(FieldPropertiesForm &form, bool ticked);
void SetPrefix(FieldPropertiesForm &form, bool ticked);
void SetSuffix(FieldPropertiesForm &form, bool ticked);
void SetFormat(FieldPropertiesForm &form, bool ticked);

// 确定: the kind, diminish, JJ and the 17 properties written onto the field as the boxes hold
// them, without checks. The formula, the font and the place stay.
void StoreFieldPropertiesForm(const FieldPropertiesForm &form, TemplateField &field);

// The text of 说明.
QString FieldPropertiesHelpText();

} // namespace rz
