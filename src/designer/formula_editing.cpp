/*
 * Keeps a formula's stored text and its readable display in step as keypad presses and field
 * clicks extend both. An existing stored formula is made readable by splitting it with
 * TokenizeFormula. Each press updates the caller's formulaPickClickAllowed flag, so operands and
 * operators alternate.
 */
#include "designer/formula_editing.h"

#include "document/formula_language.h"

namespace rz {

QString FormulaFieldOperand(int fieldId) { return QLatin1Char('T') + QString::number(fieldId) + QLatin1Char('X'); }

QString FormulaReadableOperand(const QString &fieldKind, int fieldId)
{
    return QLatin1Char(' ') + fieldKind + QString::number(fieldId) + QLatin1Char(' ');
}

QString DisplayFormulaText(const QString &formula, const FieldKindLookup &kindOf)
{
    QString shown;
    for (const FormulaToken &t : TokenizeFormula(formula)) {
        if (t.kind == FormulaToken::Kind::Field) {
            // With no lookup set, or a field id the lookup does not know, the operand falls back
            // to its source text between blanks.
            const std::optional<QString> kind = kindOf ? kindOf(t.fieldId) : std::nullopt;
            shown += kind ? FormulaReadableOperand(*kind, t.fieldId) : QLatin1Char(' ') + t.source + QLatin1Char(' ');
        } else if (t.kind == FormulaToken::Kind::BrokenField) {
            shown += QLatin1Char(' ') + t.source.trimmed() + QLatin1Char(' ');
        } else {
            // Digits, points and operators show as typed; blanks between them are dropped.
            shown += t.source;
        }
    }
    return shown;
}

QString FormulaEditorCaption(const QString &fieldKind, int fieldId)
{
    return fieldKind + QString::number(fieldId) + QStringLiteral(" =");
}

FormulaDraft OpenFormulaDraft(const QString &storedFormula, const FieldKindLookup &kindOf,
                              bool &formulaPickClickAllowed)
{
    formulaPickClickAllowed = true;
    // Only the display is built from the trimmed text. stored keeps the formula exactly as loaded,
    // so later presses append to its original text.
    return FormulaDraft{storedFormula, DisplayFormulaText(storedFormula.trimmed(), kindOf)};
}

void FormulaPressDigit(FormulaDraft &draft, int digit, bool &formulaPickClickAllowed)
{
    if (digit < 0 || digit > 9)
        return;
    // digit is 0 to 9 here, so adding it to '0' gives that digit's character.
    const QChar c(u'0' + digit);
    draft.stored += c;
    draft.display += c;
    formulaPickClickAllowed = false;
}

void FormulaPressOperator(FormulaDraft &draft, QChar op, bool &formulaPickClickAllowed)
{
    // Any other character returns before either text or the flag changes.
    if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*') && op != QLatin1Char('/')
        && op != QLatin1Char('&'))
        return;
    draft.stored += op;
    draft.display += op;
    formulaPickClickAllowed = true;
}

void FormulaPressPoint(FormulaDraft &draft)
{
    draft.stored += QLatin1Char('.');
    draft.display += QLatin1Char('.');
}

bool FormulaPickField(FormulaDraft &draft, int fieldId, const QString &fieldKind, int menuFieldId,
                      bool &formulaPickClickAllowed)
{
    // Refusing the edited field keeps a formula from naming its own field. A refused click changes
    // neither the texts nor the flag.
    if (!formulaPickClickAllowed || fieldId == menuFieldId)
        return false;
    draft.stored += FormulaFieldOperand(fieldId);
    draft.display += FormulaReadableOperand(fieldKind, fieldId);
    formulaPickClickAllowed = false;
    return true;
}

void FormulaClear(FormulaDraft &draft, bool &formulaPickClickAllowed)
{
    draft.stored.clear();
    draft.display.clear();
    formulaPickClickAllowed = true;
}

QString FormulaHelpText()
{
    return QStringLiteral("1、+(加)、-(减)、*(乘)、/(除)只能作数字计算，非数字将不会计算；&可用来连接字符串。\n\n"
                          "2、请直接用鼠标在模板上点击选取对应标签(选中时外框显示红色)；\n\n"
                          "3、不能连续地选取标签，请按合理的运算公式选取。");
}

} // namespace rz
