/*
 * Tokenizes and evaluates field formulas in two passes. TokenizeFormula splits the text into field
 * operands, numbers and operators. collectOperands places each operand in a slot numbered by how
 * many operators came before it, looking field texts up through the caller's function.
 * EvaluateFormula then walks the operators left to right: it joins texts for & and hands + - * /
 * to applyArithmetic, which rounds every result in decimal. The first failure stops evaluation and
 * returns an empty text with its reason.
 */
#include "document/formula_language.h"

#include "document/field_kinds.h"
#include "document/formula_number.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rz {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/')
           || c == QLatin1Char('&');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Field ids are 16-bit; anything else between "T" and "X" names no field.
std::optional<int> fieldIdFrom(QStringView between)
{
    // Blanks between T and X are skipped, so "T 1 2X" names 12. The limit is checked after every
    // digit, so a long digit run stops before int can overflow; "T32768X" and "TX" name no field.
    int id = 0;
    bool any = false;
    for (QChar c : between) {
        if (isBlank(c))
            continue;
        if (!isDigit(c))
            return std::nullopt;
        id = id * 10 + (c.unicode() - '0');
        if (id > 32767)
            return std::nullopt;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return id;
}

// An operand or the running value: a number, or a text (the empty text for an empty slot).
struct Value {
    bool isNumber = false;
    double number = 0;
    QString text;

    static Value ofNumber(double v) { return Value{true, v, QString()}; }
    static Value ofText(const QString &t) { return Value{false, 0, t}; }

    QString asText() const { return isNumber ? FormulaNumberText(number) : text; }
    std::optional<double> asNumber() const
    {
        if (isNumber)
            return number;
        return FormulaLeadingNumber(text);
    }
};

FormulaResult failed(FormulaFailure why) { return FormulaResult{QString(), why}; }

} // namespace

QList<FormulaToken> TokenizeFormula(const QString &formula)
{
    QList<FormulaToken> tokens;
    const qsizetype n = formula.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formula[i];
        if (c == QLatin1Char('T')) {
            // The first X after the T closes the operand whatever lies between: "T1+2X" is one
            // BrokenField, because "+" is no digit, and tokenizing goes on after that X.
            const qsizetype x = formula.indexOf(QLatin1Char('X'), i + 1);
            FormulaToken t;
            if (x < 0) {
                t.kind = FormulaToken::Kind::BrokenField;
                t.source = formula.mid(i);
                tokens.append(t);
                break;
            }
            t.source = formula.mid(i, x - i + 1);
            const auto id = fieldIdFrom(QStringView(formula).mid(i + 1, x - i - 1));
            t.kind = id ? FormulaToken::Kind::Field : FormulaToken::Kind::BrokenField;
            t.fieldId = id.value_or(-1);
            tokens.append(t);
            i = x + 1;
        } else if (isDigit(c) || c == QLatin1Char('.')) {
            qsizetype j = i;
            // A run may hold several points ("1.2.3"); the token keeps them all, and the evaluator
            // takes only its leading number.
            while (j < n && (isDigit(formula[j]) || formula[j] == QLatin1Char('.')))
                ++j;
            tokens.append(FormulaToken{FormulaToken::Kind::Number, formula.mid(i, j - i), -1});
            i = j;
        } else if (isOperator(c)) {
            tokens.append(FormulaToken{FormulaToken::Kind::Operator, QString(c), -1});
            ++i;
        } else {
            ++i; // blanks and characters the language does not know
        }
    }
    return tokens;
}

namespace {

// Pass 1: operands into numbered slots; each operator opens the next slot, and an operand that
// follows another without an operator between them takes its place.
struct OperandSlots {
    // Slot 0 holds the operand before the first operator and slot k the one after the k-th. A slot
    // left nullopt means no operand came, and evaluation reads it as the empty text.
    std::vector<std::optional<Value>> operands;
    QList<QChar> operators;
    int lastFilled = -1;

    void fill(Value v)
    {
        // After two operators the next operand goes to slot 2. In "2 3", with no operator between
        // them, 3 replaces 2 in slot 0.
        const int c = static_cast<int>(operators.size());
        // std::vector grows geometrically here; QList::resize would copy every slot per operand.
        if (operands.size() <= static_cast<std::size_t>(c))
            operands.resize(static_cast<std::size_t>(c) + 1);
        operands[static_cast<std::size_t>(c)] = std::move(v);
        lastFilled = c;
    }
};

FormulaFailure collectOperands(const QString &formula, const FieldTextLookup &fieldText, OperandSlots &parsed)
{
    const QList<FormulaToken> tokens = TokenizeFormula(formula);
    // There are at most one slot per operator plus one, which the token count bounds, so fill
    // never reallocates.
    parsed.operands.reserve(static_cast<std::size_t>(tokens.size()) + 1);
    for (const FormulaToken &t : tokens) {
        switch (t.kind) {
        case FormulaToken::Kind::BrokenField: return FormulaFailure::BrokenField;
        case FormulaToken::Kind::Field: {
            // An empty lookup function counts the same as a field the document lacks.
            const std::optional<QString> text = fieldText ? fieldText(t.fieldId) : std::nullopt;
            if (!text)
                return FormulaFailure::UnknownField;
            parsed.fill(Value::ofText(*text));
            break;
        }
        case FormulaToken::Kind::Number: {
            const std::optional<double> v = FormulaLeadingNumber(t.source);
            // Nullopt comes only for a number beyond a double's range.
            if (!v)
                return FormulaFailure::Overflow;
            parsed.fill(Value::ofNumber(*v));
            break;
        }
        case FormulaToken::Kind::Operator: parsed.operators.append(t.source.at(0)); break;
        }
    }
    // No operand at all, as in "+-" or "abc".
    if (parsed.lastFilled < 0)
        return FormulaFailure::NoOperand;
    // Operators beyond the last filled slot have nothing after them. In "2+" there is one operator
    // and lastFilled is 0. "+2" passes this check and starts from an empty slot 0.
    if (parsed.operators.size() > parsed.lastFilled)
        return FormulaFailure::EndsWithOperator;
    return FormulaFailure::None;
}

// One of + - * / on the running value; a join never comes here.
FormulaFailure applyArithmetic(QChar op, Value &running, const Value &rhs)
{
    const std::optional<double> a = running.asNumber();
    const std::optional<double> b = rhs.asNumber();
    if (!a || !b)
        return FormulaFailure::Overflow;
    // Decimal places the exact decimal result can have; none for a quotient.
    const int placesA = FormulaDecimalPlaces(*a);
    const int placesB = FormulaDecimalPlaces(*b);
    double r = 0;
    // The -1 stays for division, and FormulaRoundDecimal then skips the decimal-place step and
    // keeps 15 significant digits. For 0.1+0.2 both sides have 1 place, so the sum
    // 0.30000000000000004 is rounded to 0.3.
    int places = -1;
    switch (op.unicode()) {
    case '+':
        r = *a + *b;
        places = std::max(placesA, placesB);
        break;
    case '-':
        r = *a - *b;
        places = std::max(placesA, placesB);
        break;
    case '*':
        r = *a * *b;
        places = placesA + placesB;
        break;
    default:
        if (*b == 0)
            return FormulaFailure::DivisionByZero;
        r = *a / *b;
        break;
    }
    if (!std::isfinite(r))
        return FormulaFailure::Overflow;
    r = FormulaRoundDecimal(r, places);
    if (!std::isfinite(r))
        return FormulaFailure::Overflow;
    // A negative result becomes text in one-decimal form: 1-1.26 gives "-0.3". Any later
    // arithmetic step reads it through asNumber.
    running = r < 0 ? Value::ofText(FormulaNegativeText(r)) : Value::ofNumber(r);
    return FormulaFailure::None;
}

} // namespace

FormulaResult EvaluateFormula(const QString &formula, const FieldTextLookup &fieldText)
{
    if (formula.isEmpty())
        return failed(FormulaFailure::EmptyFormula);
    OperandSlots parsed;
    if (const FormulaFailure why = collectOperands(formula, fieldText, parsed); why != FormulaFailure::None)
        return failed(why);

    // Pass 2: strictly left to right.
    const Value kEmpty = Value::ofText(QString());
    // Slot 0 is empty when the formula starts with an operator, so "+5" starts from the empty
    // text.
    Value running = parsed.operands.front().value_or(kEmpty);
    // The EndsWithOperator check keeps operators.size() at or below lastFilled, so every index up
    // to operators.size() lies inside operands.
    for (qsizetype k = 1; k <= parsed.operators.size(); ++k) {
        const QChar op = parsed.operators.at(k - 1);
        const std::optional<Value> &slot = parsed.operands[static_cast<std::size_t>(k)];
        const Value &rhs = slot ? *slot : kEmpty;
        if (op == QLatin1Char('&')) {
            // Appended in place: a chain of joins costs the length of its result, not its square.
            if (running.isNumber)
                running = Value::ofText(running.asText());
            running.text += rhs.asText();
            continue;
        }
        if (const FormulaFailure why = applyArithmetic(op, running, rhs); why != FormulaFailure::None)
            return failed(why);
    }
    // A number result is written by FormulaNumberText; a text result is returned as it stands.
    return FormulaResult{running.asText(), FormulaFailure::None};
}

FormulaResult EvaluateFormula(const QString &formula, const QHash<int, QString> &fieldTexts)
{
    // The lambda holds fieldTexts by reference and lives only for this call.
    return EvaluateFormula(formula, [&fieldTexts](int id) -> std::optional<QString> {
        const auto it = fieldTexts.constFind(id);
        if (it == fieldTexts.constEnd())
            return std::nullopt;
        return *it;
    });
}

QString FormulaTextForField(const QString &result, const FieldKind &fieldKind)
{
    // Only a leading point is changed: ".5" becomes "0.5", while "-.5" is left unchanged.
    if (!fieldKind.isAmount() && result.startsWith(QLatin1Char('.')))
        return QLatin1Char('0') + result;
    return result;
}

bool FormulaNamesField(const QString &formula, int fieldId)
{
    // Both letters are part of the search, so id 1 does not match inside "T12X". A spelling the
    // tokenizer also accepts, such as "T01X" or "T 1X", is not found.
    return formula.contains(QLatin1Char('T') + QString::number(fieldId) + QLatin1Char('X'));
}

} // namespace rz
