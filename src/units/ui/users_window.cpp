/*
 * Manages the program's user accounts in a window of its own: a list of every user, a group of
 * boxes for the user being edited, and the 新增, 保存, 删除 and 退出 buttons. Picking a row copies it into
 * the boxes and records its id in editedUserId_; saving and deleting hand the boxes to SaveUser or
 * DeleteUser, whose UserChange tells what was refused and whether the logged-in user's session
 * must end. showChange turns that into messages, a reloaded list and fresh boxes. users_ holds the
 * rows last loaded, from which the last administrator is found; database steps run through
 * guarded, and OpenUsersWindow lets only administrators open the window, one at a time.
 */
#include "units/ui/users_window.h"

#include "platform/pixels.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "printing/ui/own_unit_editor.h"
#include "shared/own_unit_table.h"
#include "shared/session_state.h"
#include "units/ui/session_end.h"
#include "units/ui/window_frame.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rz {

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");

// Twips of the list's columns as the window was laid out.
int columnPixels(int twips) { return ToPixels(Twips(twips), DesignTwipsPerPixel); }

// Runs a database step; a failure shows the standard failure message and gives false.
template <typename Step>
bool guarded(Step step)
{
    // Only AppError is caught, and any other exception leaves the function; a step that throws
    // partway skips the rest of its statements.
    try {
        step();
        return true;
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败！"));
        return false;
    }
}

QPushButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Built with no parent, so it is a window of its own; parent is passed only to SetUpSmallWindow.
UsersWindow::UsersWindow(QWidget *parent) : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FormYHGL"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpSmallWindow(this, parent);
    buildControls();

    // The box offers the administrator and clerk categories, clerk by default.
    categoryBox_->addItems({kAdministratorCategory, kClerkCategory});
    categoryBox_->setCurrentText(kClerkCategory);
    // A failing step skips the steps after it in this lambda and shows one message; the window
    // still opens.
    guarded([this] {
        idBox_->setText(AllocateUserId());
        loadOwnUnits();
        loadUserList();
    });
    // startNewUser allocates the id again and sets the boxes up for a new user.
    startNewUser();
    // At least 560 × 420 pixels, larger if the layout asks for more.
    resize(sizeHint().expandedTo(QSize(560, 420)));
    CentreOnScreen(this);
}

void UsersWindow::buildControls()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 8);
    top->addWidget(MakeHeaderStrip(QStringLiteral("用户管理"), this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    top->addLayout(body, 1);

    userList_ = new QTreeWidget(this);
    userList_->setObjectName(QStringLiteral("ListView1"));
    userList_->setRootIsDecorated(false);
    userList_->setUniformRowHeights(true);
    userList_->setAllColumnsShowFocus(true);
    userList_->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("用户名"), QStringLiteral("对应单位"),
                                QStringLiteral("用户类别"), QStringLiteral("创建日期")});
    // Twips for the first four columns, each converted and widened by 20 pixels; 创建日期 keeps the
    // default width.
    const int widths[] = {700, 800, 1000, 1000};
    for (int i = 0; i < 4; ++i)
        userList_->setColumnWidth(i, columnPixels(widths[i]) + 20);
    body->addWidget(userList_, 1);
    connect(userList_, &QTreeWidget::itemDoubleClicked, this,
            Guarded(this, [this](QTreeWidgetItem *item) { editUser(item); }));

    auto *boxes = new QGroupBox(this);
    auto *form = new QGridLayout(boxes);
    idBox_ = new QLineEdit(boxes);
    idBox_->setObjectName(QStringLiteral("txtYID"));
    idBox_->setReadOnly(true);
    nameBox_ = new QLineEdit(boxes);
    nameBox_->setObjectName(QStringLiteral("txtYHM"));
    ownUnitBox_ = new QComboBox(boxes);
    ownUnitBox_->setObjectName(QStringLiteral("Combo2"));
    ownUnitBox_->setEditable(true);
    ownUnitBox_->setInsertPolicy(QComboBox::NoInsert);
    ownUnitEditButton_ = makeButton(QStringLiteral("…"), QStringLiteral("Command2"), boxes);
    ownUnitEditButton_->setToolTip(QStringLiteral("编辑自己单位列表"));
    ownUnitEditButton_->setFixedWidth(28);
    categoryBox_ = new QComboBox(boxes);
    categoryBox_->setObjectName(QStringLiteral("Combo1"));
    categoryBox_->setEditable(true);
    categoryBox_->setInsertPolicy(QComboBox::NoInsert);
    // The filter is on both the combo box and its line edit, as the focus can leave through
    // either; eventFilter runs checkCategory on that.
    categoryBox_->installEventFilter(this);
    if (categoryBox_->lineEdit())
        categoryBox_->lineEdit()->installEventFilter(this);

    form->addWidget(new QLabel(QStringLiteral("用户编号"), boxes), 0, 0);
    form->addWidget(idBox_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("用 户 名"), boxes), 0, 3);
    form->addWidget(nameBox_, 0, 4);
    form->addWidget(new QLabel(QStringLiteral("对应单位"), boxes), 1, 0);
    auto *unitRow = new QHBoxLayout;
    unitRow->setSpacing(2);
    unitRow->addWidget(ownUnitBox_, 1);
    unitRow->addWidget(ownUnitEditButton_);
    form->addLayout(unitRow, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("用户类别"), boxes), 1, 3);
    form->addWidget(categoryBox_, 1, 4);
    form->setColumnStretch(1, 1);
    // Column 2 is an empty spacer of at least 12 pixels between the two pairs of label and box.
    form->setColumnMinimumWidth(2, 12);
    form->setColumnStretch(4, 1);
    body->addWidget(boxes);

    auto *buttons = new QHBoxLayout;
    auto *newButton = makeButton(QStringLiteral("新增"), QStringLiteral("cmdXZ"), this);
    auto *saveButton = makeButton(QStringLiteral("保存"), QStringLiteral("CmdSAVE"), this);
    auto *deleteButton = makeButton(QStringLiteral("删除"), QStringLiteral("cmdDEL"), this);
    auto *exitButton = makeButton(QStringLiteral("退出"), QStringLiteral("Command1"), this);
    buttons->addStretch();
    for (QPushButton *b : {newButton, saveButton, deleteButton, exitButton})
        buttons->addWidget(b);
    body->addLayout(buttons);

    connect(ownUnitEditButton_, &QPushButton::clicked, this, Guarded(this, &UsersWindow::editOwnUnits));
    connect(newButton, &QPushButton::clicked, this, Guarded(this, &UsersWindow::startNewUser));
    connect(saveButton, &QPushButton::clicked, this, Guarded(this, &UsersWindow::saveUser));
    connect(deleteButton, &QPushButton::clicked, this, Guarded(this, &UsersWindow::deleteUser));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void UsersWindow::loadOwnUnits()
{
    // The typed or chosen text is kept across the reload, even when the new names no longer hold
    // it; the session's own unit list is refreshed from the same names.
    const QString kept = ownUnitBox_->currentText();
    const QStringList names = ReadOwnUnitNames();
    Session().ownUnitList = OwnUnitListText(names);
    ownUnitBox_->clear();
    ownUnitBox_->addItems(names);
    ownUnitBox_->setCurrentText(kept);
}

void UsersWindow::editOwnUnits()
{
    // The editor reports the new names and the text to show, and the box is refilled from them
    // rather than read again.
    ShowOwnUnitEditor(this, ownUnitBox_->currentText(), [this](const QStringList &names, const QString &text) {
        ownUnitBox_->clear();
        ownUnitBox_->addItems(names);
        ownUnitBox_->setCurrentText(text);
        // A renamed own unit is renamed for its users as well.
        guarded([this] { loadUserList(); });
    });
}

void UsersWindow::loadUserList()
{
    // The tree is cleared before LoadUsers runs, so a failed load leaves it empty while users_
    // keeps the rows it had.
    userList_->clear();
    users_ = LoadUsers();
    for (const UserRecord &u : users_)
        userList_->addTopLevelItem(new QTreeWidgetItem({u.id, u.name, u.ownUnit, u.category, u.createdOn}));
}

void UsersWindow::startNewUser()
{
    // If no id can be allocated, the id box keeps its old text and the other boxes are still
    // reset.
    guarded([this] { idBox_->setText(AllocateUserId()); });
    nameBox_->clear();
    categoryBox_->setCurrentText(kClerkCategory);
    categoryBox_->setEnabled(true);
    // An empty editedUserId_ is what SaveUser gets when no row was picked.
    editedUserId_.clear();
}

void UsersWindow::editUser(QTreeWidgetItem *item)
{
    // A null item means the current row; with no current row the boxes are left as they are.
    if (!item)
        item = userList_->currentItem();
    if (!item)
        return;
    editedUserId_ = item->text(0);
    idBox_->setText(item->text(0));
    nameBox_->setText(item->text(1));
    ownUnitBox_->setCurrentText(item->text(2));
    categoryBox_->setCurrentText(item->text(3));
    // The only administrator keeps the category, whatever the box would show.
    categoryBox_->setEnabled(!IsLastAdministrator(users_, editedUserId_));
}

// Reloads the list, then clears the boxes and lets startNewUser give a fresh id, leaving the form
// set for a new, unsaved user.
void UsersWindow::resetBoxes()
{
    guarded([this] { loadUserList(); });
    idBox_->clear();
    nameBox_->clear();
    categoryBox_->setCurrentText(kClerkCategory);
    startNewUser();
}

void UsersWindow::saveUser()
{
    // The draft holds the boxes as they are; SaveUser also gets the logged-in user's name, and its
    // change carries endsSession.
    const UserDraft draft{nameBox_->text(), categoryBox_->currentText(), ownUnitBox_->currentText()};
    UserChange change;
    if (!guarded([&] { change = SaveUser(draft, editedUserId_, Session().user.name); }))
        return;
    // A refusal for an empty box leaves every box as it is and puts the focus in the one to fill.
    switch (change.refusal) {
    case UserRefusal::NameEmpty:
        ui().message(QStringLiteral("登陆用户名不能为空！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        nameBox_->setFocus();
        return;
    case UserRefusal::CategoryEmpty:
        ui().message(QStringLiteral("请选择用户类别！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        categoryBox_->setFocus();
        return;
    case UserRefusal::OwnUnitEmpty:
        ui().message(QStringLiteral("请选择用户对应单位！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        ownUnitBox_->setFocus();
        return;
    default: break;
    }
    showChange(change, false);
}

void UsersWindow::deleteUser()
{
    if (ui().message(QStringLiteral("确定删除该用户吗？"), QStringLiteral("提示"), MsgButtons::OkCancel,
                     MsgIcon::Information)
        != MsgResult::Ok)
        return;
    // The user of the selected row, not whoever the name box names.
    const QTreeWidgetItem *selected = userList_->currentItem();
    // A current row that is not selected counts as none: the form is reset and nothing is deleted.
    if (!selected || !selected->isSelected()) {
        resetBoxes();
        return;
    }
    UserChange change;
    if (!guarded([&] { change = DeleteUser(selected->text(0), Session().user.name); }))
        return;
    showChange(change, true);
}

void UsersWindow::showChange(const UserChange &change, bool deleting)
{
    // deleting tells the two last-administrator refusals apart: on saving, the category goes back
    // to administrator and is locked, and the boxes are not reset.
    if (change.refusal == UserRefusal::LastAdministrator && !deleting) {
        // Only reachable when the box was changed behind the disabled state; the user stays.
        ui().message(QStringLiteral("不能更改最后一个管理员的用户类别！"), kErrorTitle, MsgButtons::Ok,
                     MsgIcon::Exclamation);
        categoryBox_->setCurrentText(kAdministratorCategory);
        categoryBox_->setEnabled(false);
        return;
    }
    if (change.refusal == UserRefusal::LastAdministrator)
        ui().message(QStringLiteral("不能删除全部管理员！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    else if (change.refusal == UserRefusal::NotFound)
        ui().message(QStringLiteral("未找到该用户！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    // Every other outcome, refused or not, reloads the list and resets the boxes before a possible
    // session end.
    resetBoxes();
    if (change.endsSession) {
        ui().message(QStringLiteral("当前登录的用户已被修改或删除，系统即将关闭，请重新登录！"), QStringLiteral("提示"),
                     MsgButtons::Ok, MsgIcon::Information);
        EndSession();
    }
}

void UsersWindow::checkCategory()
{
    // checkingCategory_ stops the check from running again while its own message box takes the
    // focus, which sends another FocusOut.
    if (checkingCategory_ || IsUserCategory(categoryBox_->currentText()))
        return;
    checkingCategory_ = true;
    ui().message(QStringLiteral("用户类别错误！请从列表中选取"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    // The text is replaced by what UserCategoryOf gives for it.
    categoryBox_->setCurrentText(UserCategoryOf(categoryBox_->currentText()));
    checkingCategory_ = false;
}

bool UsersWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == categoryBox_ || watched == categoryBox_->lineEdit()))
        checkCategory();
    // The event is passed on, so the boxes still handle their own loss of focus.
    return QWidget::eventFilter(watched, event);
}

UsersWindow *OpenUsersWindow(QWidget *mainWindow)
{
    // Checked here, not only by hiding the menu item.
    if (!Session().user.isAdministrator()) {
        ui().message(QStringLiteral("只有管理员才能进行用户管理！"), QStringLiteral("提示"), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        return nullptr;
    }
    // The static QPointer becomes null once the window is deleted on close, so the next call
    // builds a new one; while the window lives it is only shown and raised.
    static QPointer<UsersWindow> open;
    if (!open)
        open = new UsersWindow(mainWindow);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace rz
