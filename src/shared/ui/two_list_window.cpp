/*
 * Builds a dialog of two single-selection lists around a TwoListChoice, with move buttons between
 * them and order buttons beside the right one. Every button or double-click reads the lists'
 * selected rows into the choice, runs one of its move methods, and refills both lists from it. The
 * choice is therefore the only source of truth, and the lists are redrawn after each step. The up
 * and down buttons are enabled by a click in the right list and disabled by a click in the left
 * list or when the left list loses focus. 确定 runs store through Guarded, and 返回 closes the window,
 * which deletes itself on close.
 */
#include "shared/ui/two_list_window.h"

#include "platform/ui/guarded_handler.h"
#include "shared/product.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rz {

TwoListWindow::TwoListWindow(QWidget *caller, const char *objectName, const TwoListCaptions &captions,
                             QSize listMinimum)
    : QWidget(caller, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QLatin1String(objectName));
    // The window deletes itself when closed, so callers must not keep the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());

    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSize(12);
    auto makeList = [&](const char *name) {
        auto *list = new QListWidget(this);
        list->setObjectName(QLatin1String(name));
        list->setFont(listFont);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(listMinimum);
        return list;
    };
    leftList_ = makeList("List1");
    rightList_ = makeList("List2");
    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // Not auto-default, so Enter does not press whichever button has focus.
        b->setAutoDefault(false);
        return b;
    };
    const QString &chosen = captions.chosen;
    QPushButton *right = button("Command1", QStringLiteral(">"), QStringLiteral("增加到") + chosen);
    QPushButton *left = button("Command2", QStringLiteral("<"), QStringLiteral("从") + chosen + QStringLiteral("删除"));
    QPushButton *allRight = button("Command7", QStringLiteral(">>"), QStringLiteral("全部增加到") + chosen);
    QPushButton *allLeft = button("Command6", QStringLiteral("<<"), QStringLiteral("清空") + chosen);
    upButton_ = button("Command3", QStringLiteral("↑"), QStringLiteral("上移"));
    downButton_ = button("Command4", QStringLiteral("↓"), QStringLiteral("下移"));
    QPushButton *ok = button("Command8", QStringLiteral("确定"), QString());
    QPushButton *back = button("Command5", QStringLiteral("返回"), QString());
    // Nothing is selected on the right yet, so ordering starts disabled.
    setOrderButtonsEnabled(false);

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
    grid->addWidget(new QLabel(captions.title, this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(captions.left, this), 1, 0);
    grid->addWidget(new QLabel(chosen, this), 1, 2);
    grid->addWidget(leftList_, 2, 0);
    grid->addLayout(moveColumn, 2, 1);
    grid->addWidget(rightList_, 2, 2);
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
    // The double-clicked item is already current, so run reads it as the selected row.
    connect(leftList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveRight); });
    connect(rightList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveLeft); });
    connect(leftList_, &QListWidget::itemClicked, this, [this] { setOrderButtonsEnabled(false); });
    connect(rightList_, &QListWidget::itemClicked, this, [this] { setOrderButtonsEnabled(true); });
    // store runs only through Guarded.
    connect(ok, &QPushButton::clicked, this, Guarded(this, &TwoListWindow::store));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    // The filter is used only for the left list's focus-out.
    leftList_->installEventFilter(this);
}

void TwoListWindow::showFirstChoice(TwoListChoice choice)
{
    choice_ = std::move(choice);
    showChoice();
    adjustSize();
    // Centres on the primary screen's free area after adjustSize, so the final size is known.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TwoListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == leftList_ && event->type() == QEvent::FocusOut)
        setOrderButtonsEnabled(false);
    // Never consumes an event; it only watches.
    return QWidget::eventFilter(watched, event);
}

void TwoListWindow::setOrderButtonsEnabled(bool enabled)
{
    upButton_->setEnabled(enabled);
    downButton_->setEnabled(enabled);
}

void TwoListWindow::run(void (TwoListChoice::*step)())
{
    auto selectedRow = [](const QListWidget *list) {
        const QListWidgetItem *item = list->currentItem();
        // A current item that is not selected counts as no selection (-1).
        return item && item->isSelected() ? list->row(item) : -1;
    };
    choice_.leftSelected = selectedRow(leftList_);
    choice_.rightSelected = selectedRow(rightList_);
    (choice_.*step)();
    showChoice();
}

void TwoListWindow::showChoice()
{
    auto fill = [](QListWidget *list, const QStringList &entries, int selected) {
        // Blocks the list's signals while it is cleared and refilled.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(entries);
        // Restores the choice's row or clears the current one. For example, right list a, b, c
        // with row 2 selected and ↑ becomes a, c, b with row 1 still selected.
        list->setCurrentRow(selected, selected >= 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
        if (selected < 0)
            list->clearSelection();
    };
    fill(leftList_, choice_.left, choice_.leftSelected);
    fill(rightList_, choice_.right, choice_.rightSelected);
}

} // namespace rz
