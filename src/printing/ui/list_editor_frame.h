#pragma once
// What the printing window's small list editors share: a window of their caller without
// maximise or minimise box, captioned with the product title, in the middle of the screen;
// controls placed in twips; the entry list and its selection.
#include "platform/lengths.h"

#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;

namespace rz {

// Caption, the program's icon, no maximise or minimise box, deleted once closed. Built as a
// child of its caller, an editor goes when the caller goes.
void SetUpListEditorWindow(QWidget *editor, const char *objectName);
// The client size, then the middle of the screen.
void SizeAndCentre(QWidget *editor, TwipsSize size);
// The entry list: 宋体 12, one entry selected at a time.
QListWidget *MakeEntryList(QWidget *parent, const char *objectName);
// A button of the column right of the entry list in `frame`, `top` down; no default button.
QPushButton *MakeColumnButton(QWidget *frame, const char *objectName, const QString &text, Twips top);
// Fills the list with `entries`, nothing selected.
void ShowEntries(QListWidget *list, const QStringList &entries);
// The selected row, -1 when no entry is selected.
int SelectedRow(const QListWidget *list);
// The title of the input boxes: the product title, as every box of the program has.
QString InputBoxTitle();

} // namespace rz
