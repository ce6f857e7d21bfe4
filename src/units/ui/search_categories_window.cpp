#include "units/ui/search_categories_window.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/product.h"
#include "units/search_categories.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_columns.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace rz {

SearchCategoriesWindow::SearchCategoriesWindow(UnitListWindow *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("FormCZZDDY"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    setWindowIcon(mainWindow->windowIcon());

    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSize(12);
    auto makeList = [&](const char *name) {
        auto *list = new QListWidget(this);
        list->setObjectName(QLatin1String(name));
        list->setFont(listFont);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(150, 220);
        return list;
    };
    offeredList_ = makeList("List1");
    chosenList_ = makeList("List2");
    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    QPushButton *right = button("Command1", QStringLiteral(">"), QStringLiteral("增加到查找分类"));
    QPushButton *left = button("Command2", QStringLiteral("<"), QStringLiteral("从查找分类删除"));
    QPushButton *allRight = button("Command7", QStringLiteral(">>"), QStringLiteral("全部增加到查找分类"));
    QPushButton *allLeft = button("Command6", QStringLiteral("<<"), QStringLiteral("清空查找分类"));
    upButton_ = button("Command3", QStringLiteral("↑"), QStringLiteral("上移"));
    downButton_ = button("Command4", QStringLiteral("↓"), QStringLiteral("下移"));
    QPushButton *ok = button("Command8", QStringLiteral("确定"), QString());
    QPushButton *back = button("Command5", QStringLiteral("返回"), QString());
    setMoveButtonsEnabled(false);

    auto *title = new QLabel(QStringLiteral("查找字段设置"), this);
    auto *moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    for (QPushButton *b : {right, left, allRight, allLeft})
        moveColumn->addWidget(b);
    moveColumn->addStretch();
    auto *orderColumn = new QVBoxLayout;
    orderColumn->addStretch();
    orderColumn->addWidget(upButton_);
    orderColumn->addWidget(downButton_);
    orderColumn->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("其他分类"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("查找分类"), this), 1, 2);
    grid->addWidget(offeredList_, 2, 0);
    grid->addLayout(moveColumn, 2, 1);
    grid->addWidget(chosenList_, 2, 2);
    grid->addLayout(orderColumn, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    grid->addLayout(buttons, 3, 0, 1, 4);

    connect(right, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveRight); });
    connect(left, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveLeft); });
    connect(allRight, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveAllRight); });
    connect(allLeft, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveAllLeft); });
    connect(upButton_, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveUp); });
    connect(downButton_, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveDown); });
    connect(offeredList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveRight); });
    connect(chosenList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveLeft); });
    connect(offeredList_, &QListWidget::itemClicked, this, [this] { setMoveButtonsEnabled(false); });
    connect(chosenList_, &QListWidget::itemClicked, this, [this] { setMoveButtonsEnabled(true); });
    connect(ok, &QPushButton::clicked, this, Guarded(this, &SearchCategoriesWindow::store));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    offeredList_->installEventFilter(this);

    choice_ = TwoListChoice::of(SearchCategories(), ReadSearchCategories());
    showChoice();
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool SearchCategoriesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == offeredList_ && event->type() == QEvent::FocusOut)
        setMoveButtonsEnabled(false);
    return QWidget::eventFilter(watched, event);
}

void SearchCategoriesWindow::setMoveButtonsEnabled(bool enabled)
{
    upButton_->setEnabled(enabled);
    downButton_->setEnabled(enabled);
}

void SearchCategoriesWindow::run(void (TwoListChoice::*step)())
{
    choice_.leftSelected = offeredList_->currentRow();
    if (!offeredList_->currentItem() || !offeredList_->currentItem()->isSelected())
        choice_.leftSelected = -1;
    choice_.rightSelected = chosenList_->currentRow();
    if (!chosenList_->currentItem() || !chosenList_->currentItem()->isSelected())
        choice_.rightSelected = -1;
    (choice_.*step)();
    showChoice();
}

void SearchCategoriesWindow::showChoice()
{
    auto fill = [](QListWidget *list, const QStringList &entries, int selected) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(entries);
        list->setCurrentRow(selected, selected >= 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
        if (selected < 0)
            list->clearSelection();
    };
    fill(offeredList_, choice_.left, choice_.leftSelected);
    fill(chosenList_, choice_.right, choice_.rightSelected);
}

void SearchCategoriesWindow::store()
{
    try {
        StoreSearchCategories(choice_.right);
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("保存查找分类失败！"));
        return;
    }
    mainWindow_->setSearchCategories(choice_.right);
    close();
}

} // namespace rz
