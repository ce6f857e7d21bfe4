#pragma once
// FormCZZDDY: chooses which search categories the main window's category box offers, and in
// which order. 确定 stores them in czfl and hands them to the box at once.
#include "shared/two_list_choice.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace rz {

class UnitListWindow;

class SearchCategoriesWindow : public QWidget {
    Q_OBJECT
public:
    // Reads czfl; a database failure reaches the caller.
    explicit SearchCategoriesWindow(UnitListWindow *mainWindow);

    const TwoListChoice &choice() const { return choice_; }
    QListWidget *otherList() const { return offeredList_; }
    QListWidget *searchList() const { return chosenList_; }

    void store(); // 确定

private:
    void run(void (TwoListChoice::*step)());
    void showChoice();
    void setMoveButtonsEnabled(bool enabled);
    bool eventFilter(QObject *watched, QEvent *event) override;

    UnitListWindow *mainWindow_;
    TwoListChoice choice_;
    QListWidget *offeredList_ = nullptr;
    QListWidget *chosenList_ = nullptr;
    QPushButton *upButton_ = nullptr;
    QPushButton *downButton_ = nullptr;
};

} // namespace rz
