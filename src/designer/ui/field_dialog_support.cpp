/*
 * These helpers are shared by the field dialogs. One program-wide set of dialog slots keeps each
 * dialog open at most once. Setup gives a dialog its caption, window buttons, delete-on-close and
 * a fixed size in twips. Attaching ties the dialog to the designer's life, reads the menu's field
 * and moves the dialog beside that field. Placement reads the dialog's current size, so
 * SetUpFieldDialog should run before AttachToCurrentField. A key filter hands each typed character
 * of a millimetre box to FilterMillimetreKey and acts on its verdict.
 */
#include "designer/ui/field_dialog_support.h"

#include "shared/product.h"
#include "designer/dialog_placement.h"
#include "designer/millimetre_text.h"
#include "designer/ui/designer_paper_widget.h"
#include "shared/ui/screen_twips.h"

#include <QApplication>
#include <QPushButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace rz {

OpenFieldDialogs &FieldDialogSlots()
{
    // This function-local static is built on the first call and shared by every later caller.
    static OpenFieldDialogs dialogs;
    return dialogs;
}

void SetUpFieldDialog(QWidget *dialog, Twips width, Twips height)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing deletes the dialog, which empties its QPointer slot, so the next ShowFieldDialogOnce
    // opens a fresh dialog instead of raising a dead one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(GetProductTitle());
    dialog->setWindowIcon(QApplication::windowIcon());
    const QSize wanted(ToPixels(dialog, width), ToPixels(dialog, height));
    // Larger fonts than the design's may need more room than the design size.
    dialog->setFixedSize(wanted.expandedTo(dialog->minimumSizeHint()));
}

const TemplateField *AttachToCurrentField(QWidget *dialog, const DesignerLink &link, int &editedFieldIndex)
{
    // The connection is made even when the link is no longer alive. Its context is the dialog, so
    // it goes away when the dialog does.
    if (link.designer)
        QObject::connect(link.designer.data(), &QObject::destroyed, dialog, &QWidget::close);
    if (!link.alive())
        return nullptr;
    // The index is taken even when no field matches it; the caller then receives nullptr.
    editedFieldIndex = link.state->menuFieldId;
    const TemplateField *field = link.field(editedFieldIndex);
    if (field)
        PlaceNextToField(dialog, link, *field);
    return field;
}

QPushButton *MakeDialogButton(QWidget *dialog, const char *objectName, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), dialog);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    return b;
}

void PlaceNextToField(QWidget *dialog, const DesignerLink &link, const TemplateField &field)
{
    const double tpp = TwipsPerPixel(dialog);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The screen size is turned into twips; without a primary screen, 1024 × 768 pixels at the
    // dialog's scale is assumed.
    const QSizeF screenTwips = screen ? QSizeF(screen->geometry().size()) * tpp : QSizeF(1024 * tpp, 768 * tpp);
    FieldDialogPlacement p;
    p.field = QRectF(field.PX.value(), field.PY.value(), field.WH.value(), field.HT.value());
    const TwipsPoint frame = link.frameOrigin();
    p.paperFrame = QPointF(frame.x.value(), frame.y.value());
    // This uses the dialog's present size, so the fixed size from SetUpFieldDialog must already be
    // set for the dialog to be kept on screen correctly.
    p.dialog = QSizeF(dialog->size()) * tpp;
    p.screen = screenTwips;
    const QPointF at = PlaceFieldDialog(p);
    dialog->move(ToPixels(Twips(at.x()), tpp), ToPixels(Twips(at.y()), tpp));
}

void MillimetreKeyFilter::guard(QLineEdit *box) { box->installEventFilter(this); }

bool MillimetreKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are judged; every other event goes on untouched.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *box = qobject_cast<QLineEdit *>(watched);
    const QString text = static_cast<QKeyEvent *>(event)->text();
    // Keys that type nothing, or more than one character, are not judged.
    if (!box || text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Control characters go through unjudged, apart from carriage return and backspace, which the
    // filter rules on. DEL (0x7f) also goes through unjudged.
    if ((c.category() == QChar::Other_Control && c != u'\r' && c != u'\b') || c == QChar(0x7f))
        return false;
    switch (FilterMillimetreKey(c, box->text())) {
    case MillimetreKey::Pass: return false;
    // The selection is deleted first and the key is then swallowed with a beep, so the blank
    // itself is never inserted.
    case MillimetreKey::RefuseAndDeleteSelection:
        if (box->hasSelectedText())
            box->del();
        QApplication::beep();
        return true;
    case MillimetreKey::Refuse: QApplication::beep(); return true;
    }
    // This is reached only for a verdict outside the three cases; the key then passes.
    return false;
}

} // namespace rz
