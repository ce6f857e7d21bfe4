#pragma once
// FormCYDJSZ: chooses which templates the printing window's document box offers (常用单据) and
// in which order. 确定 stores the list and hands it to the window that opened the editor.
#include "shared/ui/two_list_window.h"

#include <QPointer>

namespace rz {

class PrintingWindow;

class DocumentListEditor : public TwoListWindow {
    Q_OBJECT
public:
    // Reads the list and the template folder; a database failure reaches the caller.
    explicit DocumentListEditor(PrintingWindow *window);

    QListWidget *templateList() const { return leftList(); }
    QListWidget *documentList() const { return rightList(); }

    void store() override; // 确定 (Command8): stores the list, refills the document box and closes

private:
    QPointer<PrintingWindow> window_;
};

// The window's documents-list editor: the open one, brought to the front, or a new one.
DocumentListEditor *ShowDocumentListEditor(PrintingWindow &window);

} // namespace rz
