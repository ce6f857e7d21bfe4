#pragma once
// FormCZZDDY: chooses which search categories the main window's category box offers, and in
// which order. 确定 stores them in czfl and hands them to the box at once.
#include "shared/ui/two_list_window.h"

namespace rz {

class UnitListWindow;

class SearchCategoriesWindow : public TwoListWindow {
    Q_OBJECT
public:
    // Reads czfl; a database failure reaches the caller.
    explicit SearchCategoriesWindow(UnitListWindow *mainWindow);

    QListWidget *otherList() const { return leftList(); }
    QListWidget *searchList() const { return rightList(); }

    void store() override; // 确定

private:
    UnitListWindow *mainWindow_;
};

} // namespace rz
