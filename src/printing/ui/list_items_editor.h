#pragma once
// FormPJKXYT: adds, renames and deletes the entries of a list field's drop-down and switches
// their order (拼音排序): the payment purposes for a 款项用途 field, the field's own items in
// the loaded template otherwise. Each field opens an editor of its own, which keeps the
// window, the field and the template it was opened for: 返回 refills that field's drop-down
// and, for purposes, every 款项用途 field's list.
#include "document/field_kinds.h"
#include "printing/item_lists.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QListWidget;

namespace rz {

class PrintingWindow;

class ListItemsEditor : public QWidget {
    Q_OBJECT
public:
    // The editor of field `fieldId` of the document loaded in `window`. Reads the list; a
    // database failure reaches the caller.
    ListItemsEditor(PrintingWindow *window, int fieldId);

    int fieldId() const { return fieldId_; }
    // True when it edits the list of field `fieldId` of the template at `templatePath`.
    bool serves(const QString &templatePath, int fieldId) const
    {
        return fieldId == fieldId_ && templatePath == templatePath_;
    }
    const ItemListEditing &editing() const { return editing_; }
    QListWidget *entryList() const { return entryList_; }

    // The controls' handlers.
    void switchOrder(bool byText); // 拼音排序 (Check1)
    void addEntry();               // 新增 (Command1)
    void renameEntry();            // 修改 (Command2)
    void deleteEntry();            // 删除 (Command3)
    void finish();                 // 返回 (Command4): refills the drop-down and closes

private:
    QPointer<PrintingWindow> window_;
    int fieldId_;
    FieldKind kind_;
    QString templatePath_;
    QString savedText_; // the drop-down's text at the opening
    ItemListEditing editing_;
    QCheckBox *orderBox_ = nullptr;    // Check1
    QListWidget *entryList_ = nullptr; // List1
};

// The list editor of field `fieldId`: the one open for it, brought to the front, or a new one;
// nullptr when the field is no list field of a loaded document.
ListItemsEditor *ShowListItemsEditor(PrintingWindow &window, int fieldId);

} // namespace rz
