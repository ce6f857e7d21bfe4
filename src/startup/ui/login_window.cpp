/*
 * The login window builds its banner, user list, password box and buttons, and offers the login
 * request topic. load fills the user list and runs the start-up steps that read the data file.
 * Every login, whether by button, Enter or a received request, goes through checkAndSetUser, which
 * stores the user in the session. A manual login opens the main window at once. A received request
 * waits in pendingRequest_ until the one-second timer hands it to the printing window, or to the
 * designer after the main window opens. Any AppError from the data file ends the program through
 * endAfterFailure.
 */
#include "startup/ui/login_window.h"

#include "platform/app_error.h"
#include "platform/program_folder.h"
#include "platform/request_topics.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/password_store.h"
#include "shared/product.h"
#include "shared/session_state.h"
#include "shared/ui/banner_strip.h"
#include "shared/unit_table.h"
#include "shared/user_table.h"
#include "startup/login_logic.h"
#include "startup/ui/request_reception.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace rz {

namespace {
const QString kErrorTitle = QStringLiteral("错误提示");
} // namespace

LoginWindow::LoginWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Formlogin"));
    // Each close() below also destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户登录"));
    resize(400, 250);

    banner_ = new BannerStrip(BannerWindow::Login, this);

    loginGroup_ = new QGroupBox(QStringLiteral("登陆信息"), this);
    loginGroup_->setObjectName(QStringLiteral("Frame1"));
    userBox_ = new QComboBox(loginGroup_);
    userBox_->setObjectName(QStringLiteral("Combo1"));
    passwordBox_ = new QLineEdit(loginGroup_);
    passwordBox_->setObjectName(QStringLiteral("txtMM"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    passwordBox_->setMaxLength(PasswordMaxLength);
    passwordBox_->setToolTip(QStringLiteral("初始密码为空"));
    auto *grid = new QGridLayout(loginGroup_);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), loginGroup_), 0, 0);
    grid->addWidget(userBox_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码"), loginGroup_), 1, 0);
    grid->addWidget(passwordBox_, 1, 1);
    grid->setColumnStretch(1, 1);
    loginGroup_->resize(280, 100);

    buttonRow_ = new QFrame(this);
    buttonRow_->setObjectName(QStringLiteral("Frame2"));
    okButton_ = new QPushButton(QStringLiteral("确定(&O)"), buttonRow_);
    okButton_->setObjectName(QStringLiteral("Command1"));
    quitButton_ = new QPushButton(QStringLiteral("退出(&C)"), buttonRow_);
    quitButton_->setObjectName(QStringLiteral("Command2"));
    auto *row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(okButton_);
    row->addWidget(quitButton_);
    buttonRow_->resize(280, 32);

    connect(okButton_, &QPushButton::clicked, this, Guarded(this, &LoginWindow::logIn));
    connect(passwordBox_, &QLineEdit::returnPressed, this, Guarded(this, &LoginWindow::logIn));
    // Ends the event loop with exit code 0.
    connect(quitButton_, &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });

    handOffTimer_ = new QTimer(this);
    handOffTimer_->setObjectName(QStringLiteral("Timer2"));
    // The request is handed on one second after the automatic login, not at once.
    handOffTimer_->setSingleShot(true);
    handOffTimer_->setInterval(1000);
    connect(handOffTimer_, &QTimer::timeout, this, Guarded(this, &LoginWindow::handOff));
    // Whether the topic is taken is tied to this window being visible.
    OfferRequestTopic(kLoginTopic, this, [this] { return isVisible(); });

    // Centres the window on the primary screen's free area; with no screen it stays where Qt
    // placed it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    placeControls();
}

bool LoginWindow::load()
{
    setWindowTitle(GetProductTitle());
    try {
        const QStringList users = ReadUserNames();
        userBox_->clear();
        userBox_->addItems(users);
        // Selects the first user, or none for an empty list, in which case checkAndSetUser refuses
        // to log in.
        userBox_->setCurrentIndex(users.isEmpty() ? -1 : 0);
        Session().user.category.clear();
        Session().ownUnitList = BuildOwnUnitList();
        // mkpath also succeeds when the folder already exists.
        QDir().mkpath(ScratchFolderPath());
        UpgradeCustomerSchema();
    } catch (const AppError &e) {
        endAfterFailure(e.description());
        return false;
    }
    banner_->start();
    return true;
}

bool LoginWindow::checkAndSetUser()
{
    // With no selected user, the check stops here before the database is read.
    if (userBox_->currentIndex() < 0) {
        ui().message(QStringLiteral("请选择登陆用户！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    LoginOutcome outcome;
    try {
        // An AppError from the lookup ends the program; it does not count as a wrong password.
        outcome = CheckLogin(userBox_->currentText(), passwordBox_->text());
    } catch (const AppError &e) {
        endAfterFailure(e.description());
        return false;
    }
    // An unknown name and a wrong password show the same message, and the session keeps its
    // earlier user.
    if (outcome.result != LoginOutcome::LoggedIn) {
        ui().message(QStringLiteral("密码错误！"), kErrorTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    Session().user = outcome.user;
    return true;
}

// The wait cursor is restored on every path: after showing on success, or before rethrowing on any
// exception. The unique_ptr deletes a half-built window when construction or load throws.
UnitListWindow *OpenMainWindow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<UnitListWindow> main;
    try {
        main = std::make_unique<UnitListWindow>();
        main->load();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    main->showMaximized();
    QApplication::restoreOverrideCursor();
    // Ownership is released only after the window is shown. It is then offered on the main topic,
    // which is taken only while it is visible.
    UnitListWindow *shown = main.release();
    OfferRequestTopic(kMainTopic, shown, [shown] { return shown->isVisible(); });
    return shown;
}

UnitListWindow *LoginWindow::openMainWindow()
{
    UnitListWindow *main = nullptr;
    try {
        main = OpenMainWindow();
    } catch (const AppError &e) {
        endAfterFailure(e.description());
        return nullptr;
    }
    // Emitted before the caller closes this window.
    emit mainWindowOpened(main);
    return main;
}

void LoginWindow::logIn()
{
    // close() runs only when both steps succeed. A data failure inside either step has already
    // ended the program through endAfterFailure.
    if (checkAndSetUser() && openMainWindow())
        close();
}

void LoginWindow::receiveRequest(const ReceivedText &received)
{
    // Show and Dropped texts are ignored here.
    if (received.kind != ReceivedText::Kind::Print && received.kind != ReceivedText::Kind::TemplateFile)
        return;
    // A failed automatic login drops the request; a later manual login opens the main window.
    if (!checkAndSetUser())
        return;
    // A newer request arriving before the timer fires replaces the pending one and restarts the
    // one-second wait.
    pendingRequest_ = received;
    setCursor(Qt::WaitCursor);
    handOffTimer_->start();
}

void LoginWindow::handOff()
{
    handOffTimer_->stop();
    // Taking the request clears pendingRequest_, so each request is handled once.
    const ReceivedText request = std::exchange(pendingRequest_, ReceivedText());
    if (request.kind == ReceivedText::Kind::Print) {
        // The printing window alone; closing it ends the program.
        ShowPrintingWindowForRequest(request.request);
    } else if (request.kind == ReceivedText::Kind::TemplateFile) {
        // When the main window fails, the program is already ending, so the cursor, the signal and
        // close are skipped.
        if (!openMainWindow())
            return;
        ShowDesignerForImport(request.templatePath);
    }
    // This window closes after either kind of hand-over.
    unsetCursor();
    emit requestHandedOff();
    close();
}

void LoginWindow::endAfterFailure(const QString &description)
{
    // Reports the failure, closes this window and ends the event loop with code 1; every caller
    // returns right after.
    ui().message(QStringLiteral("无法读取数据文件 data/data.mdb，程序将退出。\n") + description, GetProductTitle(),
                 MsgButtons::Ok, MsgIcon::Critical);
    close();
    QCoreApplication::exit(1);
}

void LoginWindow::placeControls()
{
    // The banner is placed first because the group box sits below it. With a banner 60 high, the
    // group's top is at 80; with a group 100 high, its bottom is 179, so the button row, aligned
    // with the group's left edge, goes to y 190.
    const int bannerHeight = banner_->placeAlongTop();
    const int frameTop = bannerHeight + 20; // 300 twips
    loginGroup_->move((width() - loginGroup_->width()) / 2, frameTop);
    buttonRow_->move(loginGroup_->x(), loginGroup_->geometry().bottom() + 1 + 10);
}

void LoginWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimised window keeps its layout; its controls are placed again on the next resize that
    // is not a minimise.
    if (!isMinimized())
        placeControls();
}

} // namespace rz
