/*
 * Opens the two-list chooser on all search categories, with the stored ones on the right. On 确定 it
 * stores the right list before handing it to the main window.
 */
#include "units/ui/search_categories_window.h"

#include "platform/ui_services.h"
#include "units/search_categories.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_columns.h"

namespace rz {

SearchCategoriesWindow::SearchCategoriesWindow(UnitListWindow *mainWindow)
    : TwoListWindow(mainWindow, "FormCZZDDY",
                    {QStringLiteral("查找字段设置"), QStringLiteral("其他分类"), QStringLiteral("查找分类")},
                    QSize(150, 220)),
      mainWindow_(mainWindow)
{
    showFirstChoice(TwoListChoice::of(SearchCategories(), ReadSearchCategories()));
}

void SearchCategoriesWindow::store()
{
    try {
        StoreSearchCategories(choice().right);
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("保存查找分类失败！"));
        return;
    }
    // This is reached only after storing succeeded; on failure the window stays open.
    mainWindow_->setSearchCategories(choice().right);
    close();
}

} // namespace rz
