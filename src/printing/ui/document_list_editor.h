#pragma once
// FormCYDJSZ: chooses which templates the printing window's document box offers (常用单据) and
// in which order. 确定 stores the list and hands it to the window that opened the editor.
#include "shared/two_list_choice.h"

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace rz {

class PrintingWindow;

class DocumentListEditor : public QWidget {
    Q_OBJECT
public:
    // Reads the list and the template folder; a database failure reaches the caller.
    explicit DocumentListEditor(PrintingWindow *window);

    const TwoListChoice &choice() const { return choice_; }
    QListWidget *templateList() const { return templateList_; }
    QListWidget *documentList() const { return documentList_; }

    void store(); // 确定 (Command8): stores the list, refills the document box and closes

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(void (TwoListChoice::*step)());
    void showChoice();
    void setMoveButtonsEnabled(bool enabled);

    QPointer<PrintingWindow> window_;
    TwoListChoice choice_;
    QListWidget *templateList_ = nullptr; // List1
    QListWidget *documentList_ = nullptr; // List2
    QPushButton *upButton_ = nullptr;     // Command3
    QPushButton *downButton_ = nullptr;   // Command4
};

// The window's documents-list editor: the open one, brought to the front, or a new one.
DocumentListEditor *ShowDocumentListEditor(PrintingWindow &window);

} // namespace rz
