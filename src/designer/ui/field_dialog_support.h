#pragma once
// Common ground of the designer's three field dialogs: a modeless window without owner,
// minimise or maximise button, with the product title as caption, sized in twips and opened
// next to the current field; and the key filter of their millimetre boxes.
#include "designer/designer_link.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace rz {

class FieldPropertiesDialog;
class FormulaEditorDialog;
class PositionTuningDialog;

// Each field dialog is open at most once: showing it again while it is open only brings it
// forward, still on the field it was opened for.
struct OpenFieldDialogs {
    QPointer<FieldPropertiesDialog> properties;
    QPointer<FormulaEditorDialog> formula;
    QPointer<PositionTuningDialog> position;
};
// The one set of open field dialogs of the program.
OpenFieldDialogs &FieldDialogSlots();

// Brings the open dialog of a slot forward, or opens a new one on the field menuFieldId names
// (none when the designer is gone or has no such field).
template <typename Dialog>
Dialog *ShowFieldDialogOnce(QPointer<Dialog> &slot, const DesignerLink &link)
{
    if (slot) {
        slot->raise();
        slot->activateWindow();
        return slot.data();
    }
    if (!link.alive() || !link.field(link.state->menuFieldId))
        return nullptr;
    slot = new Dialog(link);
    slot->show();
    return slot.data();
}

// Caption, icon, window buttons, delete-on-close and the size (twips) of a field dialog.
void SetUpFieldDialog(QWidget *dialog, Twips width, Twips height);

// Moves the dialog right of the field box, a little above it, and back onto the screen.
void PlaceNextToField(QWidget *dialog, const DesignerLink &link, const TemplateField &field);

// Ties a dialog to the designer (it closes, unwritten, when the designer goes), takes the field
// menuFieldId names into editedFieldIndex and places the dialog next to it. The field, or none
// when the designer is gone or has no such field.
const TemplateField *AttachToCurrentField(QWidget *dialog, const DesignerLink &link, int &editedFieldIndex);

// A push button of a field dialog that Enter does not press by default.
QPushButton *MakeDialogButton(QWidget *dialog, const char *objectName, const char *caption);

// The key filter of the millimetre boxes, installed on each box it guards: digits, one ".",
// Enter and Backspace pass; a blank deletes the selection; every other typed character is
// refused with a beep. Keys that type nothing (arrows, Delete, shortcuts) pass untouched.
class MillimetreKeyFilter : public QObject {
public:
    explicit MillimetreKeyFilter(QObject *parent) : QObject(parent) {}
    void guard(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rz
