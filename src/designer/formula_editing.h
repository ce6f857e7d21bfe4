#pragma once
// Building a formula in the designer's formula editor, without the widgets: the stored text
// and the readable text of the display grow together, and each step sets the
// designer's formulaPickClickAllowed (whether the next click on a field box may become an operand).
//
// The keypad has no way back but 清除, and nothing is checked: a formula that ends with an
// operator, or digits right after a field, is kept as built.
#include <QString>

#include <functional>
#include <optional>

namespace rz {

struct FormulaDraft {
    QString stored;  // stored form (GLGSZ), e.g. "T3X+T5X"
    QString display; // readable form, e.g. " 金额_小写3 + 输入框5 "
};

// Kind of a field of the designer's document by id; empty when there is no such field.
using FieldKindLookup = std::function<std::optional<QString>(int fieldId)>;

// "T" + id + "X".
QString FormulaFieldOperand(int fieldId);
// A blank, the kind, the id and a blank: " 金额_小写3 ".
QString FormulaReadableOperand(const QString &fieldKind, int fieldId);

// The readable form of a stored formula. Unknown characters are not shown. An operand that
// cannot be shown by kind (a deleted field, a hand-edited "T" without "X" or without an id)
// is shown as written, between blanks.
QString DisplayFormulaText(const QString &formula, const FieldKindLookup &kindOf);

// Label2 of the editor: the kind, the id and " =", e.g. "金额_大写5 =".
QString FormulaEditorCaption(const QString &fieldKind, int fieldId);

// Opening the editor on a stored formula: the draft holds it, and field clicks become allowed.
FormulaDraft OpenFormulaDraft(const QString &storedFormula, const FieldKindLookup &kindOf,
                              bool &formulaPickClickAllowed);

// Keypad. A digit forbids a field click next; an operator (+ - * / &) allows one; the point
// leaves the flag as it is. Characters that are not keypad keys are ignored.
void FormulaPressDigit(FormulaDraft &draft, int digit, bool &formulaPickClickAllowed);
void FormulaPressOperator(FormulaDraft &draft, QChar op, bool &formulaPickClickAllowed);
void FormulaPressPoint(FormulaDraft &draft);

// A click on field box fieldId while formula-pick mode is on. Taken only while formulaPickClickAllowed is
// on and the field is not the edited one (menuFieldId); returns whether it was taken, in which
// case the caller sets lastPickedOperandId to fieldId and redraws.
bool FormulaPickField(FormulaDraft &draft, int fieldId, const QString &fieldKind, int menuFieldId,
                      bool &formulaPickClickAllowed);

// 清除: both texts empty, field clicks allowed.
void FormulaClear(FormulaDraft &draft, bool &formulaPickClickAllowed);

// The text of 说明.
QString FormulaHelpText();

} // namespace rz
