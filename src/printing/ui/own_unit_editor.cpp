/*
 * Builds the editor of the own units' short names. The constructor lays out the caption, the name
 * list and four column buttons, reloads the names through OwnUnitListEditing and shows them. Each
 * button handler passes the user's answer or the selected row to the editing object, shows the
 * notice it returns and redraws the list. finish takes the box contents from the editing object
 * and hands them to the refill callback given at creation, then closes.
 */
#include "printing/ui/own_unit_editor.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "printing/ui/list_editor_frame.h"
#include "shared/ui/screen_twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace rz {

// editing_ starts from the box's current text; the refill callback is moved in and is kept until
// finish.
OwnUnitEditor::OwnUnitEditor(QWidget *caller, const QString &boxText, Refill refill)
    : QWidget(caller), editing_(boxText), refill_(std::move(refill))
{
    SetUpListEditorWindow(this, "FormBJZIDWLB");
    auto *caption = new QLabel(QStringLiteral("自己单位列表:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    PlaceControl(caption, {Twips(120), Twips(50), Twips(1800), Twips(200)});
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    PlaceControl(frame, {Twips(120), Twips(240), Twips(2775), Twips(2775)});
    nameList_ = MakeEntryList(frame, "List1");
    PlaceControl(nameList_, {Twips(120), Twips(360), Twips(1455), Twips(2220)});
    connect(MakeColumnButton(frame, "Command1", QStringLiteral("新增"), Twips(360)), &QPushButton::clicked, this,
            Guarded(this, &OwnUnitEditor::addName));
    connect(MakeColumnButton(frame, "Command2", QStringLiteral("修改"), Twips(840)), &QPushButton::clicked, this,
            Guarded(this, &OwnUnitEditor::renameName));
    connect(MakeColumnButton(frame, "Command3", QStringLiteral("删除"), Twips(1320)), &QPushButton::clicked, this,
            Guarded(this, &OwnUnitEditor::deleteName));
    connect(MakeColumnButton(frame, "Command4", QStringLiteral("返回"), Twips(2160)), &QPushButton::clicked, this,
            Guarded(this, &OwnUnitEditor::finish));
    SizeAndCentre(this, {Twips(3015), Twips(3135)});

    // The names are read only after the controls exist, so the list can be filled at once.
    editing_.reload();
    ShowEntries(nameList_, editing_.names());
}

void OwnUnitEditor::addName()
{
    const std::optional<QString> answer = ui().inputBox(OwnUnitPrompt, InputBoxTitle());
    ShowNotice(editing_.add(answer));
    ShowEntries(nameList_, editing_.names());
}

void OwnUnitEditor::renameName()
{
    const int row = SelectedRow(nameList_);
    // No selection gives row -1 and an empty preset answer; rename still receives that row and
    // reports through its notice.
    const QString selected = row >= 0 ? nameList_->item(row)->text() : QString();
    const std::optional<QString> answer = ui().inputBox(OwnUnitPrompt, InputBoxTitle(), selected);
    ShowNotice(editing_.rename(row, answer));
    ShowEntries(nameList_, editing_.names());
}

void OwnUnitEditor::deleteName()
{
    ShowNotice(editing_.remove(SelectedRow(nameList_)));
    ShowEntries(nameList_, editing_.names());
}

void OwnUnitEditor::finish()
{
    // The box contents come from the editing object, not from the list widget.
    const OwnUnitBoxContents box = editing_.finish();
    // An empty Refill is skipped, and the editor still closes.
    if (refill_)
        refill_(box.names, box.text);
    close();
}

OwnUnitEditor *ShowOwnUnitEditor(QWidget *caller, const QString &boxText, OwnUnitEditor::Refill refill)
{
    OwnUnitEditor *editor = nullptr;
    // A closed editor waits for its deletion hidden; only an open one is brought back.
    for (OwnUnitEditor *open : caller->findChildren<OwnUnitEditor *>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible())
            editor = open;
    // A reused editor keeps the boxText and refill it was created with; those passed here are used
    // only for a new editor.
    if (!editor)
        editor = new OwnUnitEditor(caller, boxText, std::move(refill));
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace rz
