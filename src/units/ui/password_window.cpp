/*
 * Builds the password change window and applies the change through ChangePassword. The constructor
 * lays the four boxes out in a captioned grid. It fills the disabled user box from the session and
 * masks and caps the three password boxes. 确定 runs confirm through Guarded and 取消 closes. confirm
 * turns each PasswordChange outcome into a message plus the clearing and focus that outcome needs,
 * and an unknown user ends the session. OpenPasswordWindow keeps at most one window through a
 * QPointer, which empties when the window deletes itself on close.
 */
#include "units/ui/password_window.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/session_state.h"
#include "units/ui/session_end.h"
#include "units/ui/window_frame.h"
#include "units/user_accounts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz {

namespace {

QLineEdit *makePasswordBox(const QString &name, const QString &tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(kPasswordMaxLength);
    // Masked with "*", as the program always did.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return box;
}

} // namespace

// The window is top-level, with no parent; mainWindow only reaches SetUpSmallWindow.
PasswordWindow::PasswordWindow(QWidget *mainWindow) : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FormMMXG"));
    // Deleting on close is what empties the QPointer in OpenPasswordWindow, so the next open
    // builds a fresh window with empty boxes.
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpSmallWindow(this, mainWindow);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 10);
    top->addWidget(MakeHeaderStrip(QStringLiteral("密码修改"), this));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 10, 24, 4);
    userBox_ = new QLineEdit(Session().user.name, this);
    userBox_->setObjectName(QStringLiteral("Text1"));
    userBox_->setEnabled(false);
    oldPasswordBox_ = makePasswordBox(QStringLiteral("Text2"), QStringLiteral("输入旧密码！"), this);
    newPasswordBox_ = makePasswordBox(QStringLiteral("Text3"), QStringLiteral("输入新密码！"), this);
    repeatBox_ = makePasswordBox(QStringLiteral("Text4"), QStringLiteral("重复输入新密码！"), this);
    const QString captions[] = {QStringLiteral("用户名"), QStringLiteral("旧密码"), QStringLiteral("新密码"),
                                QStringLiteral("重  复")};
    QLineEdit *boxes[] = {userBox_, oldPasswordBox_, newPasswordBox_, repeatBox_};
    // Row i pairs captions[i] with boxes[i], so both arrays must keep the same order and exactly
    // four entries.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(captions[i], this), i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    top->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // Enter in any box presses 确定, and 取消 never becomes the default.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, Guarded(this, &PasswordWindow::confirm));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // The window is at least 320 pixels wide and as tall as the layout needs, then fixed so it
    // cannot be resized.
    resize(sizeHint().expandedTo(QSize(320, 0)));
    setFixedSize(size());
    CentreOnScreen(this);
    oldPasswordBox_->setFocus();
}

void PasswordWindow::confirm()
{
    // This is only a starting value: the catch returns, so the switch always sees ChangePassword's
    // answer.
    PasswordChange result = PasswordChange::Changed;
    try {
        result =
            ChangePassword(Session().user.name, oldPasswordBox_->text(), newPasswordBox_->text(), repeatBox_->text());
    } catch (const AppError &e) {
        // The window stays open with every box as typed.
        showFailure(e, QStringLiteral("操作失败！"));
        return;
    }
    switch (result) {
    case PasswordChange::UnknownUser:
        ui().message(QStringLiteral("非法用户进入，系统即将关闭！"), QStringLiteral("警告"), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        // EndSession only schedules the closing, so this handler returns first and the window
        // closes along with the rest.
        EndSession();
        return;
    case PasswordChange::WrongOldPassword:
        ui().message(QStringLiteral("您输入的密码不正确！请重新输入！"), QStringLiteral("提示"), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        oldPasswordBox_->clear();
        oldPasswordBox_->setFocus();
        return;
    case PasswordChange::RepeatDiffers:
        ui().message(QStringLiteral("两次输入的密码不一致！请重新输入！"), QStringLiteral("提示"), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        // The old password was accepted, so only the two new boxes are retyped.
        newPasswordBox_->clear();
        repeatBox_->clear();
        newPasswordBox_->setFocus();
        return;
    case PasswordChange::Changed:
        ui().message(QStringLiteral("密码修改成功！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Exclamation);
        close();
        return;
    }
}

PasswordWindow *OpenPasswordWindow(QWidget *mainWindow)
{
    static QPointer<PasswordWindow> open;
    // mainWindow counts only when a window is built; an open window is just brought to the front.
    if (!open)
        open = new PasswordWindow(mainWindow);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace rz
