#pragma once
// The formula language of a field (List column Formula), shared by the designer's formula
// editor and the printing window.
//
// A formula is written without separators: field operands "T" + field id + "X" (T12X), numbers
// (a run of digits and "."), and the operators + - * / &. Blanks between tokens are ignored and
// any other character is skipped. There is no precedence: operators apply strictly from left to
// right, so 2+3*4 gives 20.
#include "document/field_kinds.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace rz {

struct FormulaToken {
    enum class Kind {
        Field,       // T<digits>X naming field fieldId
        Number,      // run of digits and "."
        Operator,    // one of + - * / &
        BrokenField, // a "T" with no "X" after it, or no field id between them
    };
    Kind kind = Kind::Number;
    QString source; // the characters as written
    int fieldId = -1;
};

// Tokens in formula order. Blanks between tokens and unknown characters are dropped; a "T"
// without a closing "X" swallows the rest of the formula as one BrokenField.
QList<FormulaToken> TokenizeFormula(const QString &formula);

// Why an evaluation was abandoned; the field then keeps the text it had.
enum class FormulaFailure {
    None,
    EmptyFormula,
    NoOperand,        // nothing but operators, blanks or unknown characters
    EndsWithOperator, // the last operator has no operand after it
    UnknownField,     // names a field the document does not have
    BrokenField,      // "T" without "X", or not a field id between them
    DivisionByZero,
    Overflow, // a number or a result beyond the range of a double
};

struct FormulaResult {
    QString text;
    FormulaFailure failure = FormulaFailure::None;
    bool ok() const { return failure == FormulaFailure::None; }
};

// Current text of a field by id; empty when the document has no such field.
using FieldTextLookup = std::function<std::optional<QString>(int fieldId)>;

FormulaResult EvaluateFormula(const QString &formula, const FieldTextLookup &fieldText);
FormulaResult EvaluateFormula(const QString &formula, const QHash<int, QString> &fieldTexts);

// The text a field shows after its formula gave result. Amount kinds get the result unchanged
// (the caller handles it like a typed amount); other kinds get "0" before a leading ".".
QString FormulaTextForField(const QString &result, const FieldKind &fieldKind);

// True when the formula holds the operand of fieldId exactly as written by the editor
// ("T12X" names 12, not 1 or 2): the fields to evaluate again when fieldId changes.
bool FormulaNamesField(const QString &formula, int fieldId);

} // namespace rz
