/*
 * Helpers shared by the printing window's small list editors. They set up the window, fix its size
 * in twips and centre it on the primary screen, build the entry list and the buttons placed in a
 * column to its right, and read or reset the list's selection.
 */
#include "printing/ui/list_editor_frame.h"

#include "printing/ui/printing_page.h"
#include "shared/product.h"
#include "shared/ui/screen_twips.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace rz {

void SetUpListEditorWindow(QWidget *editor, const char *objectName)
{
    editor->setObjectName(QLatin1String(objectName));
    editor->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    // With WA_DeleteOnClose the editor is deleted once closed, so no pointer to it should be used
    // after close.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowTitle(GetProductTitle());
    editor->setWindowIcon(QApplication::windowIcon());
}

void SizeAndCentre(QWidget *editor, TwipsSize size)
{
    editor->setFixedSize(ToPixels(editor, size.width), ToPixels(editor, size.height));
    // Centring is skipped when there is no primary screen; the size is set first so rect() gives
    // the final centre.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        editor->move(screen->availableGeometry().center() - editor->rect().center());
}

QListWidget *MakeEntryList(QWidget *parent, const char *objectName)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    list->setFont(font);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton *MakeColumnButton(QWidget *frame, const char *objectName, const QString &text, Twips top)
{
    auto *b = new QPushButton(text, frame);
    b->setObjectName(QLatin1String(objectName));
    // Without auto-default, Enter does not press a column button.
    b->setAutoDefault(false);
    PlaceControl(b, {Twips(1680), top, Twips(975), Twips(375)});
    return b;
}

void ShowEntries(QListWidget *list, const QStringList &entries)
{
    // Signals are blocked so that refilling reports no selection or row changes to the editor.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    // Both the current row and the selection are reset so SelectedRow returns -1 after a refill.
    list->setCurrentRow(-1);
    list->clearSelection();
}

int SelectedRow(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    // A current item that is not selected counts as no selection and gives -1.
    return item && item->isSelected() ? list->row(item) : -1;
}

QString InputBoxTitle() { return GetProductTitle(); }

} // namespace rz
