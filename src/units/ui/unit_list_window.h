#pragma once
// The main window FormKHLB: banner strip, the search row (category box, search box, 查找,
// 全部, pinyin box), the unit list ListView1 and the status bar, under the menu bar. The list
// is a model/view list, so it holds any number of units. Closing the window stores the column
// widths and deletes it; the program ends with it (see RunProgram).
#include "shared/unit_list_columns.h"
#include "units/unit_list_model.h"
#include "units/unit_list_settings.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTableView;

namespace rz {

class BannerStrip;
class PinyinBox;
class SearchCategoriesWindow;
class UnitEditorWindow;
class VisibleColumnsWindow;

// The menu bar and the list's pop-up menu; each item carries its menu name as objectName. The
// commands behind the items connect to these actions.
struct UnitListMenus {
    QMenu *system = nullptr;            // LMXT 系统(&S)
    QMenu *popup = nullptr;             // LMNULL0 打印, shown only by a right click on the list
    QMenu *settings = nullptr;          // LMYH 设置(&U)
    QMenu *help = nullptr;              // LMHELP 帮助(&H)
    QAction *ownUnitSettings = nullptr; // LMZJDWXXSZ
    QAction *designer = nullptr;        // LMKDDBJ
    QAction *printRecords = nullptr;    // LMDYJL
    QAction *backup = nullptr;          // LMSJBF
    QAction *restore = nullptr;         // LMSJHF
    QAction *importUnits = nullptr;     // LMDR
    QAction *exportUnits = nullptr;     // LMDC
    QAction *exit = nullptr;            // LMEXIT
    QAction *editUnit = nullptr;        // LMDYKDD
    QAction *printTicked = nullptr;     // LMPLDYKDD
    QAction *tickAll = nullptr;         // LMXZQB
    QAction *deleteTicked = nullptr;    // LMDEL
    QAction *untickAll = nullptr;       // LMQXQBXZ
    QAction *visibleColumns = nullptr;  // LMXSXM
    QAction *changePassword = nullptr;  // LMMMXG
    QAction *userManagement = nullptr;  // LMYHGL
    QAction *helpContents = nullptr;    // LMSYBZ
    QAction *onlineUpgrade = nullptr;   // LMZXSJ
    QAction *about = nullptr;           // LMGY
};

class UnitListWindow;

// The commands of the main window's menus that other parts of the program install. An item
// whose entry is empty is shown disabled; installing the command enables it.
struct UnitListCommands {
    std::function<void(UnitListWindow &)> printRecords; // 打印记录 (LMDYJL)
    std::function<void(UnitListWindow &)> backup;       // 数据备份 (LMSJBF)
    std::function<void(UnitListWindow &)> restore;      // 数据恢复 (LMSJHF)
    std::function<void(UnitListWindow &)> importUnits;  // 从EXCEL导入单位信息 (LMDR)
    std::function<void(UnitListWindow &)> exportUnits;  // 单位信息导出到EXCEL (LMDC)
};
UnitListCommands &UnitListWindowCommands();

class UnitListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit UnitListWindow(QWidget *parent = nullptr);
    ~UnitListWindow() override;

    // The window's load: captions, widths, the remembered sort, the list, the categories and
    // the banner. Database failures reach the caller as DbError.
    void load();

    const UnitListMenus &menus() const { return menus_; }
    UnitListModel *model() const { return model_; }
    QTableView *listView() const { return listView_; }
    QComboBox *categoryBox() const { return categoryBox_; }
    QLineEdit *searchBox() const { return searchBox_; }
    PinyinBox *pinyinBox() const { return pinyinBox_; }
    QPushButton *newUnitButton() const { return newButton_; }
    QPushButton *exitButton() const { return exitButton_; }
    BannerStrip *banner() const { return banner_; }
    QString statusText() const;
    const CustomerListQuery &query() const { return query_; }

    // Handlers, public so that other windows can press them from code.
    void searchByCategory();           // cmdCZ, Enter in txtCZ
    void quickSearchByKind();          // comXM change or click: 客户 / 供应商
    void showAllUnits();               // cmdQC 全部
    void searchByPinyin();             // Text1 key release (after the short coalescing delay)
    void sortByHeader(int listColumn); // ListView1 column click, 1-based
    // Runs the query and appends its rows (callers empty the list first).
    void loadCustomerList();

    // The refresh other windows ask for after they changed units: 全部.
    void reloadUnits() { showAllUnits(); }

    // Offered search categories, replacing the category box's items; no item is chosen.
    void setSearchCategories(const QStringList &categories);

    // Column widths in twips, list column k (1..21); 0 hides the column.
    int columnWidthTwips(int k) const;
    void setColumnWidthTwips(int k, int twips);
    ColumnWidths columnWidths() const;

    SearchCategoriesWindow *openSearchCategories(); // Command3 "…"
    // The commands behind the menus, the 新增 button and a double click (unit_list_commands.cpp).
    void newUnit();                             // Command1 新增
    void editCurrentUnit();                     // LMDYKDD
    void editOwnUnit();                         // LMZJDWXXSZ
    void handOverRow(int row);                  // double click on a list row
    void handOverTicked();                      // LMPLDYKDD
    void deleteTicked();                        // LMDEL
    VisibleColumnsWindow *openVisibleColumns(); // LMXSXM

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void connectCommands();
    // Enables the items of installed commands (every time the 系统 menu opens).
    void enableInstalledCommands();
    void watchEditor(UnitEditorWindow *editor);
    void handOverEditorUnit();
    void guardedHandOverEditorUnit(); // a member slot, so that the editor's connection stays unique
    void buildSearchRow();
    void buildList();
    void placeControls();
    void refill(const CustomerListQuery &query);
    // The list at login: shown at once, its rows completed once every unit's texts are read.
    void showFirstList();
    void completeList();
    // What 查找 searches: the category's column for the search box's text.
    CustomerListQuery categorySearch() const;
    void showListMenu(const QPoint &pos);

    UnitListMenus menus_;
    BannerStrip *banner_ = nullptr;
    QFrame *toolPanel_ = nullptr; // Frame3: holds the search row and the buttons
    QFrame *searchRow_ = nullptr; // Frame1
    QFrame *buttonRow_ = nullptr; // Frame2
    QComboBox *categoryBox_ = nullptr;
    QPushButton *categoriesButton_ = nullptr;
    QLineEdit *searchBox_ = nullptr;
    QPushButton *searchButton_ = nullptr;
    QPushButton *allButton_ = nullptr;
    PinyinBox *pinyinBox_ = nullptr;
    QPushButton *newButton_ = nullptr;
    QPushButton *exitButton_ = nullptr;
    QTableView *listView_ = nullptr;
    UnitListModel *model_ = nullptr;
    QLabel *statusPanel_ = nullptr;
    QTimer *pinyinTimer_ = nullptr;
    QPointer<SearchCategoriesWindow> categoriesWindow_;
    QPointer<VisibleColumnsWindow> columnsWindow_;
    CustomerListQuery query_;
    UnitListSource source_;
    // Widths as set in twips, so a width read back unchanged is the width set (pixels round).
    std::array<int, 21> setTwips_{};
    bool closing_ = false;
};

} // namespace rz
