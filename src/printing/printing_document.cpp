#include "printing/printing_document.h"

#include "print/field_renderer.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"
#include "document/formula_language.h"

namespace rz {
namespace {

const QString kTick = QStringLiteral("√");

// VB's Trim: leading and trailing blanks " " only.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

PrintingDocument::PrintingDocument(QObject *parent) : QObject(parent) {}

const PrintingField *PrintingDocument::field(int id) const
{
    const auto it = fields_.constFind(id);
    return it == fields_.constEnd() ? nullptr : &*it;
}

PrintingField *PrintingDocument::mutableField(int id)
{
    const auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : &*it;
}

FieldKind PrintingDocument::kindOf(int id) const
{
    const TemplateField *f = tmpl.find(id);
    return f ? f->kind() : FieldKind();
}

bool PrintingDocument::spaced(int id) const
{
    const TemplateField *f = tmpl.find(id);
    return f && IsSpacedPitch(f->JJ);
}

void PrintingDocument::setValue(int id, const QString &value)
{
    PrintingField *f = mutableField(id);
    if (!f || f->value == value)
        return;
    f->value = value;
    emit fieldChanged(id);
}

void PrintingDocument::applyAmount(int id, const AmountOutcome &outcome)
{
    if (outcome.refusal)
        emit refused(*outcome.refusal);
    if (outcome.storedAmount)
        if (PrintingField *f = mutableField(id))
            f->storedAmount = *outcome.storedAmount;
    if (outcome.value)
        setValue(id, *outcome.value);
}

void PrintingDocument::clear()
{
    tmpl = TemplateDocument();
    fields_.clear();
    clockFieldsPresent = false;
    emit fieldsReset();
}

void PrintingDocument::load(TemplateDocument doc, const QHash<int, QString> &startValues)
{
    tmpl = std::move(doc);
    fields_.clear();
    clockFieldsPresent = false;
    for (const TemplateField &t : std::as_const(tmpl.fields)) {
        PrintingField f;
        f.value = startValues.value(t.id);
        if (t.kind().isList())
            f.listText = f.value;
        if (t.kind() == FieldKindId::TickOption)
            f.ticked = f.value == kTick;
        fields_.insert(t.id, f);
    }
    emit fieldsReset();
}

void PrintingDocument::deriveAll(const CounterpartyHandOver &party, const QTime &now)
{
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const int id = it.key();
        const TemplateField *t = tmpl.find(id);
        if (!t)
            continue;
        const FieldKind &kind = t->kind();
        if (auto v = OwnUnitFieldValue(kind, inputs.ownUnit, switches.shortNameAsFull)) {
            setValue(id, *v);
        } else if (auto c = CounterpartyFieldValue(kind, party, switches.shortNameAsFull)) {
            setValue(id, *c);
        } else if (auto d = DateFieldValue(kind, inputs.dateText, t->props.FieldFormat, inputs.dateCap)) {
            setValue(id, *d);
        } else if (auto h = ClockFieldValue(kind, now)) {
            setValue(id, *h);
            if (kind == FieldKindId::Minute)
                clockFieldsPresent = true;
        } else if (kind == FieldKindId::Signature) {
            setValue(id, inputs.userName);
        } else if (kind == FieldKindId::Author) {
            setValue(id, QString());
        } else if (kind.isAmount()) {
            applyAmount(id, AmountFieldValue(kind, inputs.amountText, spaced(id), inputs.amount));
        }
    }
}

void PrintingDocument::setListItems(int id, const QStringList &items)
{
    if (PrintingField *f = mutableField(id)) {
        f->listItems = items;
        emit fieldChanged(id);
    }
}

void PrintingDocument::moneyChange()
{
    for (const int id : fields_.keys()) {
        const FieldKind kind = kindOf(id);
        if (kind.isAmount())
            applyAmount(id, AmountFieldValue(kind, inputs.amountText, spaced(id), inputs.amount));
    }
}

void PrintingDocument::dateChange()
{
    for (const int id : fields_.keys()) {
        const TemplateField *t = tmpl.find(id);
        if (auto d = DateFieldValue(t->kind(), inputs.dateText, t->props.FieldFormat, inputs.dateCap))
            setValue(id, *d);
    }
}

void PrintingDocument::fillOwnUnitFields()
{
    for (const int id : fields_.keys())
        if (auto v = OwnUnitFieldValue(kindOf(id), inputs.ownUnit, switches.shortNameAsFull))
            setValue(id, *v);
}

void PrintingDocument::refreshClock(const QTime &now)
{
    if (!clockFieldsPresent)
        return;
    for (const int id : fields_.keys())
        if (auto v = ClockFieldValue(kindOf(id), now))
            setValue(id, *v);
}

void PrintingDocument::refreshCounterparty(const CounterpartyHandOver &party)
{
    for (const int id : fields_.keys())
        if (auto v = CounterpartyFieldValue(kindOf(id), party, switches.shortNameAsFull))
            setValue(id, *v);
}

void PrintingDocument::setShortNameAsFull(bool on, const CounterpartyHandOver &party)
{
    switches.shortNameAsFull = on;
    for (const int id : fields_.keys()) {
        const FieldKind kind = kindOf(id);
        if (kind == FieldKindId::OwnShortName)
            setValue(id, inputs.ownUnit.at(on ? 1 : 2));
        else if (kind == FieldKindId::CounterpartyShortName)
            setValue(id, party.slot(on ? 1 : 2));
    }
}

void PrintingDocument::clearRemembered()
{
    for (const int id : fields_.keys()) {
        const FieldKind kind = kindOf(id);
        if (kind == FieldKindId::TickOption) {
            setTicked(id, false);
            setValue(id, QString());
        } else if (kind == FieldKindId::InputBox || kind.isList()) {
            setValue(id, QString());
        }
    }
}

void PrintingDocument::setTicked(int id, bool on)
{
    PrintingField *f = mutableField(id);
    if (!f)
        return;
    if (f->ticked != on) {
        f->ticked = on;
        emit fieldChanged(id);
    }
    setValue(id, on ? kTick : QString());
}

void PrintingDocument::setListText(int id, const QString &text, bool evenWhenSame)
{
    PrintingField *f = mutableField(id);
    if (!f || (f->listText == text && !evenWhenSame))
        return;
    f->listText = text;
    emit fieldChanged(id);
    if (purposeSyncInProgress_)
        return;
    setValue(id, text);
    if (kindOf(id) != FieldKindId::Purpose) {
        propagateFrom(id);
        return;
    }
    if (!switches.samePurpose)
        return;
    purposeSyncInProgress_ = true;
    for (const int other : fields_.keys()) {
        if (other == id || kindOf(other) != FieldKindId::Purpose)
            continue;
        setValue(other, text);
        PrintingField *o = mutableField(other);
        if (o->listText != text) {
            o->listText = text;
            emit fieldChanged(other);
        }
    }
    purposeSyncInProgress_ = false;
}

void PrintingDocument::setFieldText(int id, const QString &text) { setValue(id, text); }

void PrintingDocument::propagateFrom(int id)
{
    // Each round follows the field evaluated last in the round before; a field already followed
    // in this edit is not followed again, so formulas that name one another in a circle end.
    if (propagationDepth_ > 0 && followed_.contains(id))
        return;
    if (propagationDepth_++ == 0)
        followed_.clear();
    int source = id;
    followed_.insert(source);
    while (true) {
        int last = -1;
        for (const int f : fields_.keys()) {
            const TemplateField *t = tmpl.find(f);
            if (t && FormulaNamesField(t->Formula, source)) {
                evaluateFieldFormula(f);
                last = f;
            }
        }
        if (last < 0 || followed_.contains(last))
            break;
        followed_.insert(last);
        source = last;
    }
    --propagationDepth_;
}

void PrintingDocument::evaluateFieldFormula(int id)
{
    const TemplateField *t = tmpl.find(id);
    if (!t)
        return;
    const FormulaResult r = EvaluateFormula(t->Formula, [this](int operand) -> std::optional<QString> {
        const PrintingField *f = field(operand);
        return f ? std::optional<QString>(f->value) : std::nullopt;
    });
    if (!r.ok())
        return;
    const FieldKind &kind = t->kind();
    if (kind.isAmount()) {
        setValue(id, r.text);
        applyAmountFieldEdit(id);
        return;
    }
    const QString text = FormulaTextForField(r.text, kind);
    setValue(id, text);
    if (kind.isList())
        setListText(id, text);
}

void PrintingDocument::applyAmountFieldEdit(int id)
{
    PrintingField *f = mutableField(id);
    const FieldKind kind = kindOf(id);
    if (!f || !kind.isAmount())
        return;
    if (!IsNumberText(f->value))
        setValue(id, QStringLiteral("0"));
    f->storedAmount = f->value;
    if (switches.sameAmount) {
        // The box takes the plain number; money too large for the currency type empties it.
        const std::optional<DecimalNumber> n = ReadNumberText(f->storedAmount);
        const std::optional<QString> tenThousandths =
            n ? n->scaled(4).roundedWholeFigures(DecimalNumber::Rounding::HalfToEven, 19) : std::nullopt;
        QString plain;
        if (tenThousandths) {
            DecimalNumber c;
            c.negative = n->negative;
            c.digits = *tenThousandths == QStringLiteral("0") ? QString() : *tenThousandths;
            while (c.digits.endsWith(QLatin1Char('0'))) {
                c.digits.chop(1);
                ++c.exponent;
            }
            c.exponent -= 4;
            plain = c.toPlainText();
        }
        if (inputs.amountText != plain) {
            inputs.amountText = plain;
            emit amountTextChanged(plain);
        }
        moneyChange();
        return;
    }
    const QString s = f->storedAmount;
    if (kind == FieldKindId::AmountCapitals) {
        applyAmount(id, AmountFieldValue(kind, s, spaced(id), inputs.amount));
        f->storedAmount = s;
    } else {
        setValue(id, AmountFigures(s, kind == FieldKindId::AmountYuan));
    }
}

QString PrintingDocument::editingText(int id) const
{
    const PrintingField *f = field(id);
    if (!f || !kindOf(id).isAmount())
        return f ? f->value : QString();
    return switches.sameAmount ? inputs.amountText : f->storedAmount;
}

void PrintingDocument::applyImportedValue(int id, const QString &v)
{
    const FieldKind kind = kindOf(id);
    const AmountOutcome outcome = ImportedFieldValue(kind, v, spaced(id), inputs.amount);
    applyAmount(id, outcome);
    if (outcome.value && kind.isList())
        setListText(id, v);
}

void PrintingDocument::applyRequestValues(const QStringList &values, int lastIndex)
{
    for (const int id : fields_.keys()) {
        if (id > lastIndex)
            break;
        applyImportedValue(id, values.value(id));
    }
}

void PrintingDocument::applySheetRow(const QHash<int, QString> &cells, bool emptyOverwrites)
{
    for (const int id : fields_.keys()) {
        const QString v = trimBlanks(cells.value(id));
        if (v.isEmpty() && !emptyOverwrites)
            continue;
        applyImportedValue(id, v);
    }
}

QHash<int, QString> PrintingDocument::values() const
{
    QHash<int, QString> out;
    out.reserve(fields_.size());
    for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it)
        out.insert(it.key(), it->value);
    return out;
}

void PrintingDocument::fillRenderDocument(RenderDocument &doc)
{
    doc.tmpl = &tmpl;
    doc.values = values();
}

} // namespace rz
