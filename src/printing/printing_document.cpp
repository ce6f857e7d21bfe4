/*
 * Keeps the printing session's document: per-field state in a map keyed by field id, beside the
 * loaded template, and every kind rule that decides what a field prints. Control edits arrive
 * through setFieldText, setListText, setTicked and the amount-edit pair, and all end in setValue,
 * which emits fieldChanged only on a real change. Bulk refreshes walk a copy of the field ids and
 * write what the field_value_rules functions give. Amount fields keep a raw stored amount beside
 * their formatted value, so an edit opens on the figure and 金额一致 can keep the box and every amount
 * field together. A print run works on runCopy, and its serial numbers come back through
 * takeRunNumbers.
 */
#include "printing/printing_document.h"

#include "print/field_renderer.h"
#include "shared/blank_text.h"
#include "shared/number_text.h"
#include "document/field_kinds.h"
#include "document/formula_language.h"

namespace rz {
namespace {

// load reads a tick option as ticked only when its start value is exactly this text.
const QString kTick = QStringLiteral("√");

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
    // Ids the template lacks give a default kind, which matches none of the concrete kinds the
    // callers test for.
    return f ? f->kind() : FieldKind();
}

bool PrintingDocument::spaced(int id) const
{
    const TemplateField *f = tmpl.find(id);
    return f && f->spaced();
}

void PrintingDocument::setValue(int id, const QString &value)
{
    PrintingField *f = mutableField(id);
    // Unknown ids and unchanged values do nothing: no signal, and an open amount edit keeps its
    // typed mark.
    if (!f || f->value == value)
        return;
    f->value = value;
    if (id == amountEdit_.id)
        amountEdit_.typed = false; // what was typed is gone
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

void PrintingDocument::formatAmountField(int id, const QString &amount)
{
    AmountOutcome outcome = AmountFieldValue(kindOf(id), amount, spaced(id), inputs.amount);
    // Every amount kind keeps the raw amount it shows, so that entering it shows that amount;
    // one that shows none keeps none, so that passing through it brings back no earlier amount.
    if (outcome.value)
        outcome.storedAmount = IsNumberText(amount) ? amount : QString();
    applyAmount(id, outcome);
}

void PrintingDocument::clear()
{
    tmpl = TemplateDocument();
    fields_.clear();
    // Any open amount edit is dropped without being settled.
    amountEdit_ = AmountEdit();
    storedSerials.clear();
    clockFieldsPresent = false;
    emit fieldsReset();
}

void PrintingDocument::load(TemplateDocument doc, const QHash<int, QString> &startValues)
{
    tmpl = std::move(doc);
    fields_.clear();
    amountEdit_ = AmountEdit();
    storedSerials.clear();
    clockFieldsPresent = false;
    for (const TemplateField &t : std::as_const(tmpl.fields)) {
        PrintingField f;
        // Ids missing from startValues start as "".
        f.value = startValues.value(t.id);
        if (t.kind().isList())
            f.listText = f.value;
        if (t.kind() == FieldKindId::TickOption)
            f.ticked = f.value == kTick;
        // The starting number is what takeRunNumbers later hands back for a field a run left
        // empty.
        if (t.kind() == FieldKindId::SerialNumber)
            storedSerials.insert(t.id, f.value);
        fields_.insert(t.id, f);
    }
    emit fieldsReset();
}

void PrintingDocument::deriveAll(const UnitDetails &party, const QTime &now)
{
    for (const int id : fields_.keys()) {
        const TemplateField *t = tmpl.find(id);
        if (!t)
            continue;
        const FieldKind &kind = t->kind();
        // The rules are tried in this order and the first that gives a value wins, so a kind the
        // own-unit rule answers never reaches the counterparty, date or clock rules.
        if (auto v = OwnUnitFieldValue(kind, inputs.ownUnit, switches.shortNameAsFull)) {
            setValue(id, *v);
        } else if (auto c = CounterpartyFieldValue(kind, party, switches.shortNameAsFull)) {
            setValue(id, *c);
        } else if (auto d = DateFieldValue(kind, inputs.dateText, t->props.Format, inputs.dateCap)) {
            setValue(id, *d);
        } else if (auto h = ClockFieldValue(kind, now)) {
            setValue(id, *h);
            // Only a minute field arms refreshClock; clock fields are refreshed only while one is
            // present.
            if (kind == FieldKindId::Minute)
                clockFieldsPresent = true;
        } else if (kind == FieldKindId::Signature) {
            setValue(id, inputs.userName);
        } else if (kind == FieldKindId::Author) {
            // An author field is blanked on every fill, whatever its remembered value.
            setValue(id, QString());
        } else if (kind.isAmount()) {
            // Amount fields are made from the box text, not from any remembered raw amount.
            formatAmountField(id, inputs.amountText);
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
    // Over a copy of the ids: a field written unshares the map from a run copy, which leaves
    // iterators into it behind.
    for (const int id : fields_.keys())
        if (kindOf(id).isAmount())
            formatAmountField(id, inputs.amountText);
}

void PrintingDocument::refreshAmountFields()
{
    if (!switches.sameAmount) {
        moneyChange();
        return;
    }
    for (const int id : fields_.keys())
        if (kindOf(id).isAmount())
            formatAmountField(id, field(id)->storedAmount);
}

void PrintingDocument::dateChange()
{
    for (const int id : fields_.keys()) {
        const TemplateField *t = tmpl.find(id);
        if (auto d = DateFieldValue(t->kind(), inputs.dateText, t->props.Format, inputs.dateCap))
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

void PrintingDocument::refreshCounterparty(const UnitDetails &party)
{
    for (const int id : fields_.keys())
        if (auto v = CounterpartyFieldValue(kindOf(id), party, switches.shortNameAsFull))
            setValue(id, *v);
}

void PrintingDocument::setShortNameAsFull(bool on, const UnitDetails &party)
{
    switches.shortNameAsFull = on;
    for (const int id : fields_.keys()) {
        const FieldKind kind = kindOf(id);
        // Only the two short-name kinds switch at once; the other own-unit and counterparty fields
        // keep their text until the next fill.
        if (kind == FieldKindId::OwnShortName)
            setValue(id, on ? inputs.ownUnit.name : inputs.ownUnit.shortName);
        else if (kind == FieldKindId::CounterpartyShortName)
            setValue(id, on ? party.name : party.shortName);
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
    // The tick and the value are told apart, so a change of tick can emit fieldChanged twice.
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
    // A call made while a purpose sync runs, such as a view answering fieldChanged, only updates
    // the shown text, so the sync neither recurses nor writes values again.
    if (purposeSyncInProgress_)
        return;
    setValue(id, text);
    if (kindOf(id) != FieldKindId::Purpose) {
        // Only non-purpose lists drive formulas; a purpose field's text spreads to the other
        // purpose fields instead.
        propagateFrom(id);
        return;
    }
    if (!switches.samePurpose)
        return;
    purposeSyncInProgress_ = true;
    // Every other 款项用途 field takes the same value and drop-down text, each telling its view once.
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

void PrintingDocument::setFieldText(int id, const QString &text)
{
    const PrintingField *f = field(id);
    if (!f || f->value == text)
        return;
    setValue(id, text);
    // setValue has just cleared typed, so it is set after it; endAmountEdit then settles the edit
    // instead of only reformatting.
    if (id == amountEdit_.id)
        amountEdit_.typed = true;
}

void PrintingDocument::propagateFrom(int id)
{
    // Each round follows the field evaluated last in the round before; a field already followed
    // in this edit is not followed again, so formulas that name one another in a circle end.
    if (propagationDepth_ > 0 && followed_.contains(id))
        return;
    // Only the outermost call clears followed_; calls nested through evaluateFieldFormula and
    // setListText share it, so one edit follows each source at most once.
    if (propagationDepth_++ == 0)
        followed_.clear();
    int source = id;
    followed_.insert(source);
    while (true) {
        int last = -1;
        // Every field naming the source is evaluated, in ascending id order, but only the last one
        // is followed: if fields 2 and 5 name field 1, both are recomputed and the next round
        // follows only 5.
        for (const int f : fields_.keys()) {
            const TemplateField *t = tmpl.find(f);
            if (t && FormulaNamesField(t->Formula, source)) {
                evaluateFieldFormula(f);
                last = f;
            }
        }
        // With 3 naming 1 and 1 naming 3, editing 1 evaluates 3, then 3's round evaluates 1 and
        // stops, since 1 was already followed.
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
    // An operand naming no field reaches the evaluator as nullopt; a failed evaluation leaves the
    // field as it was.
    const FormulaResult r = EvaluateFormula(t->Formula, [this](int operand) -> std::optional<QString> {
        const PrintingField *f = field(operand);
        return f ? std::optional<QString>(f->value) : std::nullopt;
    });
    if (!r.ok())
        return;
    const FieldKind &kind = t->kind();
    if (kind.isAmount()) {
        setValue(id, r.text);
        // An amount result is settled like a typed edit, so under 金额一致 it also moves the box and
        // every other amount field.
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
    if (!f || !kindOf(id).isAmount())
        return;
    // Text that is no number, such as "" or "abc", becomes "0" before it is kept as the raw
    // amount.
    if (!IsNumberText(f->value))
        setValue(id, QStringLiteral("0"));
    f->storedAmount = f->value;
    // Under 金额一致 the edited amount reaches the box when it differs, and then every amount field,
    // this one included, is remade from the box.
    if (switches.sameAmount) {
        // The box changes only when the amount did, and keeps the decimals as written.
        if (const std::optional<QString> box = AmountBoxTextAfterEdit(f->storedAmount, inputs.amountText)) {
            inputs.amountText = *box;
            emit amountTextChanged(*box);
        }
        moneyChange();
        return;
    }
    formatAmountField(id, f->storedAmount);
}

QString PrintingDocument::editingText(int id) const
{
    const PrintingField *f = field(id);
    // Other kinds edit their printed value; an unknown id gives "".
    if (!f || !kindOf(id).isAmount())
        return f ? f->value : QString();
    return f->storedAmount;
}

std::optional<QString> PrintingDocument::beginAmountEdit(int id)
{
    // Entering the field already being edited gives nullopt and changes nothing.
    if (!field(id) || !kindOf(id).isAmount() || amountEdit_.id == id)
        return std::nullopt;
    if (amountEdit_.id >= 0)
        endAmountEdit(amountEdit_.id);
    const QString raw = editingText(id);
    // The field now shows its raw amount; setValue leaves typed false for the new edit.
    setValue(id, raw);
    amountEdit_ = AmountEdit{id, false};
    return raw;
}

void PrintingDocument::endAmountEdit(int id)
{
    if (id < 0 || amountEdit_.id != id)
        return;
    const bool typed = amountEdit_.typed;
    // The edit is closed before settling, so values written while settling do not touch its typed
    // mark.
    amountEdit_ = AmountEdit();
    if (typed) {
        applyAmountFieldEdit(id);
        return;
    }
    // The amount it showed, which after a sheet row need not be the box's.
    formatAmountField(id, field(id)->storedAmount);
}

void PrintingDocument::applyImportedValue(int id, const QString &v)
{
    const FieldKind kind = kindOf(id);
    if (kind.isAmount()) {
        // An imported amount is formatted like the box's and kept as the field's raw amount.
        formatAmountField(id, v);
        return;
    }
    // Only an amount is spaced, and amounts went above.
    const AmountOutcome outcome = ImportedFieldValue(kind, v, false, inputs.amount);
    applyAmount(id, outcome);
    if (outcome.value && kind.isList())
        setListText(id, v);
}

void PrintingDocument::applyRequestValues(const QStringList &values, int lastIndex)
{
    for (const int id : fields_.keys()) {
        // Ids come ascending, so the loop ends at the first id above lastIndex; ids past the
        // list's end read "".
        if (id > lastIndex)
            break;
        applyImportedValue(id, values.value(id));
    }
}

void PrintingDocument::applySheetRow(const QHash<int, QString> &cells, bool emptyOverwrites)
{
    // While 金额一致 holds, every amount field prints the row's amount unless the row gives it
    // another: figures beside other capitals would void the document.
    QString rowAmount;
    // Amount cells "", "abc", "100" give rowAmount "100", and all three fields then take "100";
    // cells "" and "abc" alone give "abc", and the empty field takes "abc".
    if (switches.sameAmount) {
        for (const int id : fields_.keys()) {
            if (!kindOf(id).isAmount())
                continue;
            const QString v = TrimBlanks(cells.value(id));
            if (IsNumberText(v)) {
                rowAmount = v;
                break;
            }
            if (rowAmount.isEmpty())
                rowAmount = v;
        }
    }
    const bool rowHasAmount = IsNumberText(rowAmount);
    for (const int id : fields_.keys()) {
        QString v = TrimBlanks(cells.value(id));
        if (kindOf(id).isAmount() && (v.isEmpty() || (rowHasAmount && !IsNumberText(v))))
            v = rowAmount;
        // A field still empty after that substitution keeps its value unless emptyOverwrites.
        if (v.isEmpty() && !emptyOverwrites)
            continue;
        applyImportedValue(id, v);
    }
}

QString PrintingDocument::recordAmount() const
{
    // The first amount field by ascending id gives the amount; with no amount field the box's is
    // used.
    if (switches.sameAmount)
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
            if (kindOf(it.key()).isAmount())
                return it->storedAmount;
    return inputs.amountText;
}

QHash<int, QString> PrintingDocument::values() const
{
    QHash<int, QString> out;
    out.reserve(fields_.size());
    for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it)
        out.insert(it.key(), it->value);
    return out;
}

void PrintingDocument::fillRenderDocument(RenderDocument &doc) const
{
    // The render document points into this object and is valid only while this document and its
    // template last.
    doc.tmpl = &tmpl;
    doc.values = values();
    doc.recordAmount = recordAmount();
}

std::unique_ptr<PrintingDocument> PrintingDocument::runCopy() const
{
    // The copy has no parent, and none of its signals is connected.
    auto copy = std::make_unique<PrintingDocument>();
    copy->tmpl = tmpl;
    copy->inputs = inputs;
    copy->switches = switches;
    copy->clockFieldsPresent = clockFieldsPresent;
    copy->storedSerials = storedSerials;
    copy->fields_ = fields_;
    // runStart_ is the snapshot takeRunNumbers compares the run's numbers against.
    copy->runStart_ = fields_;
    copy->amountEdit_ = amountEdit_;
    return copy;
}

void PrintingDocument::takeRunNumbers(const PrintingDocument &run)
{
    // The template's numbers are taken over whole, whatever the window shows.
    for (auto it = run.storedSerials.cbegin(); it != run.storedSerials.cend(); ++it)
        storedSerials.insert(it.key(), it.value());
    for (const int id : run.storedSerials.keys()) {
        // A serial field that started at "0001" and printed "0003" now shows "0003"; one that
        // still shows "0001" in the run keeps whatever the window shows.
        QString written = run.field(id) ? run.field(id)->value : QString();
        const QString atStart = run.runStart_.value(id).value;
        if (written.trimmed().isEmpty()) {
            // It printed no number, and the template's number is the next document's, unless
            // one was typed meanwhile.
            const PrintingField *shown = field(id);
            if (shown && shown->value != atStart && !shown->value.trimmed().isEmpty())
                continue;
            written = run.storedSerials.value(id);
        } else if (written == atStart) {
            continue; // a number typed meanwhile stays, unless the run moved the number on
        }
        setValue(id, written);
    }
}

} // namespace rz
