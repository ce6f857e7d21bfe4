/*
 * Builds and drives the list editor of one field. The constructor lays out the caption, the order
 * tick, the entry list and four column buttons, then opens an ItemListEditing for the field's
 * scope and shows its entries. Each button handler hands the user's answer or the selected row to
 * that editing object and redraws the list widget from its entries. finish reloads the list,
 * writes it into the document of the window the editor was opened from, and closes.
 * ShowListItemsEditor reuses a visible editor that serves the same template and field, or creates
 * a new one.
 */
#include "printing/ui/list_items_editor.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "printing/ui/list_editor_frame.h"
#include "shared/ui/screen_twips.h"
#include "printing/ui/printing_window.h"
#include "document/field_kinds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace rz {
namespace {

// Purpose fields get the one purposes scope. Any other kind gets a scope built from the window's
// current template path and the field id.
ItemListScope scopeOf(const PrintingWindow &window, const FieldKind &kind, int fieldId)
{
    return kind == FieldKindId::Purpose ? PurposeListScope()
                                        : FieldItemsScope(window.session().templatePath(), fieldId);
}

} // namespace

// kind_ is declared before editing_, so scopeOf receives an already initialised kind. kind_ and
// templatePath_ are captured now so that finish can later tell whether the window still shows this
// document.
ListItemsEditor::ListItemsEditor(PrintingWindow *window, int fieldId)
    : QWidget(window), window_(window), fieldId_(fieldId), kind_(window->session().document().kindOf(fieldId)),
      templatePath_(window->session().templatePath()), editing_(scopeOf(*window, kind_, fieldId))
{
    // savedText_ stays empty when the document has no field with this id.
    if (const PrintingField *f = window->session().document().field(fieldId))
        savedText_ = f->listText;
    SetUpListEditorWindow(this, "FormPJKXYT");
    auto *caption = new QLabel(QStringLiteral("用途列表:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    PlaceControl(caption, {Twips(120), Twips(120), Twips(1500), Twips(200)});
    orderBox_ = new QCheckBox(QStringLiteral("拼音排序"), this);
    orderBox_->setObjectName(QStringLiteral("Check1"));
    PlaceControl(orderBox_, {Twips(1680), Twips(140), Twips(1070), Twips(375)});
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    PlaceControl(frame, {Twips(120), Twips(360), Twips(2775), Twips(2655)});
    entryList_ = MakeEntryList(frame, "List1");
    PlaceControl(entryList_, {Twips(120), Twips(240), Twips(1455), Twips(2220)});
    connect(MakeColumnButton(frame, "Command1", QStringLiteral("新增"), Twips(600)), &QPushButton::clicked, this,
            Guarded(this, &ListItemsEditor::addEntry));
    connect(MakeColumnButton(frame, "Command2", QStringLiteral("修改"), Twips(1080)), &QPushButton::clicked, this,
            Guarded(this, &ListItemsEditor::renameEntry));
    connect(MakeColumnButton(frame, "Command3", QStringLiteral("删除"), Twips(1560)), &QPushButton::clicked, this,
            Guarded(this, &ListItemsEditor::deleteEntry));
    connect(MakeColumnButton(frame, "Command4", QStringLiteral("返回"), Twips(2080)), &QPushButton::clicked, this,
            Guarded(this, &ListItemsEditor::finish));
    SizeAndCentre(this, {Twips(3030), Twips(3135)});

    // The tick is set from the stored order only after open has read the list. It is connected
    // afterwards, so this initial setChecked does not run switchOrder.
    editing_.open();
    orderBox_->setChecked(editing_.byText());
    connect(orderBox_, &QCheckBox::toggled, this, Guarded(this, &ListItemsEditor::switchOrder));
    ShowEntries(entryList_, editing_.entries());
}

// Re-sorts the entries by the new order and redraws them; nothing is written to the document until
// finish.
void ListItemsEditor::switchOrder(bool byText)
{
    editing_.setByText(byText);
    ShowEntries(entryList_, editing_.entries());
}

void ListItemsEditor::addEntry()
{
    // The optional answer goes to add unchanged, so add decides what an absent answer means. Its
    // notice is shown and the list is redrawn whatever the outcome.
    const std::optional<QString> answer = ui().inputBox(editing_.prompt(), InputBoxTitle());
    ShowNotice(editing_.add(answer));
    ShowEntries(entryList_, editing_.entries());
}

void ListItemsEditor::renameEntry()
{
    // With no selection the row is -1, the input box starts empty, and rename receives -1.
    const int row = SelectedRow(entryList_);
    const QString selected = row >= 0 ? entryList_->item(row)->text() : QString();
    editing_.rename(row, ui().inputBox(editing_.prompt(), InputBoxTitle(), selected));
    ShowEntries(entryList_, editing_.entries());
}

void ListItemsEditor::deleteEntry()
{
    // SelectedRow gives -1 when nothing is selected, and remove gets that value as it is.
    ShowNotice(editing_.remove(SelectedRow(entryList_)));
    ShowEntries(entryList_, editing_.entries());
}

void ListItemsEditor::finish()
{
    // The list is reloaded before it is read, so the document receives the stored entries rather
    // than what the widget shows.
    editing_.reload();
    const QStringList entries = editing_.entries();
    if (window_) {
        PrintingDocument &doc = window_->session().document();
        if (editing_.scope().purposes)
            for (const int id : doc.ids())
                if (doc.kindOf(id) == FieldKindId::Purpose)
                    doc.setListItems(id, entries);
        // The field's drop-down only while the window still shows the document it was opened from.
        if (window_->session().templatePath() == templatePath_ && doc.kindOf(fieldId_) == kind_) {
            // Refilling the items can change the drop-down's text, so the text it had when the
            // editor opened is put back afterwards.
            doc.setListItems(fieldId_, entries);
            doc.setListText(fieldId_, savedText_, true);
        }
    }
    // If the window is gone, the QPointer window_ is null and the editor only closes.
    close();
}

ListItemsEditor *ShowListItemsEditor(PrintingWindow &window, int fieldId)
{
    // Only Purpose fields, and ChoiceList fields while a template path is set, have an editor;
    // every other case gets nullptr.
    const FieldKind kind = window.session().document().kindOf(fieldId);
    if (kind != FieldKindId::Purpose && (kind != FieldKindId::ChoiceList || window.session().templatePath().isEmpty()))
        return nullptr;
    ListItemsEditor *editor = nullptr;
    // A closed editor waits for its deletion hidden; only an open one is brought back.
    for (ListItemsEditor *open : window.findChildren<ListItemsEditor *>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible() && open->serves(window.session().templatePath(), fieldId))
            editor = open;
    // A new editor is a child of the window, so the search above finds it the next time.
    if (!editor)
        editor = new ListItemsEditor(&window, fieldId);
    // Shown, raised and activated whether it was just made or reused.
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace rz
