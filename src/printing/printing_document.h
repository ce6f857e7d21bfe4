#pragma once
// The document open in the printing session: the loaded template (the same model the designer
// edits and the renderer draws) and, per field, the value that prints and what its input
// controls show. The window's controls are views of it: they hand edits in here and show
// what changed (fieldChanged). Every rule of which value a field takes by its kind runs here.
#include "printing/field_value_rules.h"
#include "printing/printing_hand_over.h"
#include "document/template_model.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>

namespace rz {

struct RenderDocument;

// One field's state besides its template row. Original controls in the trailing comments.
struct PrintingField {
    QString value;         // what prints (Text2.Text)
    QString storedAmount;  // raw amount an amount field was made from (Check1.Tag)
    QStringList listItems; // choice list of a list field (Combo4 items)
    QString listText;      // text shown in a list field's drop-down (Combo4.Text)
    bool ticked = false;   // tick of a '√'选项 field (Check1.Value)

    bool operator==(const PrintingField &) const = default;
};

// The pop-up menu's switches.
struct DocumentSwitches {
    bool shortNameAsFull = false; // 简称同名称 (LMDJDYJCTMC)
    bool sameAmount = true;       // 金额一致 (LMJELD), per template
    bool samePurpose = true;      // 款项用途一致 (LMDJDYKXYTYZ)
};

// The window's document boxes and settings that the kind rules read.
struct DocumentInputs {
    QString dateText;                            // 日期 box (Text4)
    QString amountText = QStringLiteral("0.00"); // 金额 box (Text5)
    AmountSettings amount;                       // MoneyCAP, 金额大写封位 (Check2), 最高位 (Combo1)
    MonthCapitalsFormat dateCap = MonthCapitalsFormat::Format1; // DateCAP
    UnitDetails ownUnit;                                        // the own unit last read
    QString userName;                                           // the logged-in user, for 发件人签名
};

class PrintingDocument : public QObject {
    Q_OBJECT
public:
    explicit PrintingDocument(QObject *parent = nullptr);

    TemplateDocument tmpl; // the loaded template; blank of fields when none is loaded
    DocumentInputs inputs;
    DocumentSwitches switches;
    bool clockFieldsPresent = false; // a 分_小写 field was filled: the minute timer refreshes
    // 连续编号 fields: the number as the template held it when the document last read or wrote it.
    QHash<int, QString> storedSerials;

    // Field ids in ascending order.
    QList<int> ids() const { return fields_.keys(); }
    const PrintingField *field(int id) const;
    FieldKind kindOf(int id) const; // Unknown for no such field
    bool hasFields() const { return !fields_.isEmpty(); }

    // Removes every field (ClearPrintingFields).
    void clear();
    // Takes a loaded template with the values its fields start with (remembered contents).
    void load(TemplateDocument doc, const QHash<int, QString> &startValues);

    // The fill after a load (DeriveFieldValues), list items aside.
    void deriveAll(const UnitDetails &party, const QTime &now);
    void setListItems(int id, const QStringList &items);

    void moneyChange(); // every amount field from the amount box, which changed
    // The capitals settings changed: every amount field made again. While 金额一致 holds each
    // keeps the amount it shows (a sheet row's may differ from the box's); otherwise all take
    // the box's, as moneyChange.
    void refreshAmountFields();
    void dateChange();                   // every date field from the date box
    void fillOwnUnitFields();            // every own-unit field from inputs.ownUnit
    void refreshClock(const QTime &now); // the minute timer; nothing unless clockFieldsPresent
    void refreshCounterparty(const UnitDetails &party);
    void setShortNameAsFull(bool on, const UnitDetails &party);
    void clearRemembered(); // 清除记忆内容

    // Edits from the controls.
    void setTicked(int id, bool on); // a '√'选项 tick box
    // A list drop-down's text, typed, chosen or set; `evenWhenSame` runs its change handling
    // for the text it has already (a refilled drop-down takes its text again).
    void setListText(int id, const QString &text, bool evenWhenSame = false);
    void setFieldText(int id, const QString &text); // a field box's text
    void propagateFrom(int id);                     // key released in field box id
    void evaluateFieldFormula(int id);
    void applyAmountFieldEdit(int id); // an amount field left after editing, or given a formula's result
    // What an amount field shows while it is being edited: the raw amount it shows.
    QString editingText(int id) const;

    // Entering amount field id, by mouse or keyboard: its shown text becomes the raw amount, once
    // per edit. Gives that text; nullopt for another kind or an edit already open on the field.
    // An edit open on another field is ended first.
    std::optional<QString> beginAmountEdit(int id);
    // Leaving amount field id: an edit that typed something is settled by applyAmountFieldEdit;
    // one that typed nothing only shows the field formatted again, so passing through a field
    // never changes an amount. Nothing when no edit is open on the field.
    void endAmountEdit(int id);
    // The amount field being edited, -1 for none.
    int amountEditField() const { return amountEdit_.id; }

    // A value from a request or a sheet cell, applied by the field's kind.
    void applyImportedValue(int id, const QString &v);
    // A request's values for fields 0..lastIndex, applied whatever they hold.
    void applyRequestValues(const QStringList &values, int lastIndex);
    // A sheet row by field id (missing or Null cells read as ""); an empty cell keeps the
    // field's value unless emptyOverwrites. While 金额一致 holds, the row's amount is its first
    // amount cell that holds an amount (else its first amount cell not empty), and an amount
    // field whose cell is empty, or holds no amount beside one that does, takes it.
    void applySheetRow(const QHash<int, QString> &cells, bool emptyOverwrites);

    // The amount the document's print record keeps (金额): while 金额一致 holds, the one its
    // amount fields were made from (the box's, or a sheet row's); otherwise the box's.
    QString recordAmount() const;

    // Every field's printed value by id.
    QHash<int, QString> values() const;
    // Points a render document at this template and its values.
    void fillRenderDocument(RenderDocument &doc) const;

    // A copy for a print run: the same template, values and inputs, changed from then on on its
    // own. Nobody hears its signals.
    std::unique_ptr<PrintingDocument> runCopy() const;
    // Takes back the serial numbers a run copy of this document moved on while it printed: the
    // numbers its serial fields show and the template holds, telling the views. A field the run
    // left empty shows the template's number. Nothing else of
    // the run's copy comes back: this document still shows the first document the run printed,
    // with what it took meanwhile (options, own unit, list items, edits).
    void takeRunNumbers(const PrintingDocument &run);

signals:
    // A field's value, list text, list items or tick changed.
    void fieldChanged(int id);
    // The fields were replaced (load or clear).
    void fieldsReset();
    // 金额一致 moved a field's amount into the amount box.
    void amountTextChanged(const QString &text);
    // An amount the capitals refused; the window shows it, a run with nobody at the screen need not.
    void refused(const rz::Notice &notice);

private:
    PrintingField *mutableField(int id);
    void setValue(int id, const QString &value);
    void applyAmount(int id, const AmountOutcome &outcome);
    // Shows amount field id from `amount`, which every amount kind keeps as its raw amount.
    void formatAmountField(int id, const QString &amount);
    bool spaced(int id) const;

    // The open edit of an amount field: which one, and whether the user has typed in it since
    // it was entered (a value the program writes in the meantime clears that).
    struct AmountEdit {
        int id = -1;
        bool typed = false;
    };

    QMap<int, PrintingField> fields_;
    QMap<int, PrintingField> runStart_; // a run copy: its fields as the run began
    AmountEdit amountEdit_;
    bool purposeSyncInProgress_ = false; // PurposeSyncInProgress
    int propagationDepth_ = 0;
    QSet<int> followed_; // sources already followed in this edit
};

} // namespace rz
