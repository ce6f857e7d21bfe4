#include "printing/ui/printing_window.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/date_pattern.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/session_state.h"
#include "printing/printing_template_load.h"
#include "shared/ui/banner_strip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// The window's menus, commands and key and mouse handling of its boxes, and the one instance.
namespace rz {
namespace {

const QString kCommandPrompt = QStringLiteral("提示");

QPointer<PrintingWindow> &theWindow()
{
    static QPointer<PrintingWindow> w;
    return w;
}

} // namespace

void PrintingWindow::buildMenus()
{
    auto action = [this](QMenu *menu, const char *name, const QString &text, auto handler) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, Guarded(this, handler));
        return a;
    };
    auto command = [this](std::function<void(PrintingWindow &)> PrintingCommands::*member) {
        return [this, member] { runCommand(PrintingWindowCommands().*member); };
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("LM_FILE"));
    commandItems_.push_back(
        {action(file, "LMDJDYEXCEL", QStringLiteral("导入EXCEL数据打印"), command(&PrintingCommands::importSheet)),
         &PrintingCommands::importSheet});
    file->addSeparator();
    commandItems_.push_back(
        {action(file, "LM_DYJL", QStringLiteral("打印记录(&R)"), command(&PrintingCommands::recordsBrowser)),
         &PrintingCommands::recordsBrowser});
    file->addSeparator();
    action(file, "LM_EXIT", QStringLiteral("退出(&X)"), [this] { exitButton_->click(); });
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("LM_DJDYXT"));
    action(edit, "LMCLEAR", QStringLiteral("清除记忆内容(&C)"), [this] { doc_.clearRemembered(); });
    edit->addSeparator();
    action(edit, "LMBC", QStringLiteral("保存至打印记录(&S)"), command(&PrintingCommands::saveRecord));
    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settings->setObjectName(QStringLiteral("LM_SET"));
    action(settings, "LM_SHEZHI", QStringLiteral("选项(&O)"), command(&PrintingCommands::printOptions));

    popup_ = new QMenu(QStringLiteral("系统"), this);
    popup_->setObjectName(QStringLiteral("LMDJDYXT"));
    commandItems_.push_back({action(popup_, "LMXZDFDW", QStringLiteral("选择对方单位"),
                                    [this] {
                                        members_.SelectCompany = true;
                                        runCommand(PrintingWindowCommands().chooseCounterparty);
                                    }),
                             &PrintingCommands::chooseCounterparty});
    popup_->addSeparator();
    action(popup_, "LMDYYL", QStringLiteral("打印预览"), [this] { previewDocument(); });
    action(popup_, "LMDY", QStringLiteral("打印…"), [this] { printDocument(); });
    popup_->addSeparator();
    shortNameAsFull_ = action(popup_, "LMDJDYJCTMC", QStringLiteral("简称同名称"),
                              [this] { doc_.setShortNameAsFull(shortNameAsFull_->isChecked(), counterparty()); });
    popup_->addSeparator();
    sameAmount_ = action(popup_, "LMJELD", QStringLiteral("金额一致"), [this] { toggleSameAmount(); });
    samePurpose_ = action(popup_, "LMDJDYKXYTYZ", QStringLiteral("款项用途一致"),
                          [this] { doc_.switches.samePurpose = samePurpose_->isChecked(); });
    popup_->addSeparator();
    popup_->addSeparator();
    action(popup_, "LMEXIT", QStringLiteral("退出"), [this] { close(); });
    for (QAction *a : {shortNameAsFull_, sameAmount_, samePurpose_})
        a->setCheckable(true);
    // Items whose command is not installed yet show disabled, and come alive once it is.
    for (QMenu *menu : {file, popup_})
        connect(menu, &QMenu::aboutToShow, this, &PrintingWindow::enableInstalledCommands);
    enableInstalledCommands();
}

void PrintingWindow::enableInstalledCommands()
{
    for (const auto &[item, member] : commandItems_)
        item->setEnabled(static_cast<bool>(PrintingWindowCommands().*member));
}

void PrintingWindow::runCommand(const std::function<void(PrintingWindow &)> &command)
{
    if (command)
        RunGuarded([&] { command(*this); });
}

// ---- commands ----

void PrintingWindow::printDocument() { runCommand(PrintingWindowCommands().print); }

void PrintingWindow::previewDocument()
{
    BannerRefreshGuard(banner_);
    runCommand(PrintingWindowCommands().preview);
}

void PrintingWindow::chooseMinFontSize()
{
    QFont preset = font();
    if (!minFontSizeBox_->text().isEmpty()) {
        if (!IsNumberText(minFontSizeBox_->text())) {
            showFailure(ErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"), QStringLiteral("操作失败"));
            return;
        }
        preset.setPointSizeF(static_cast<float>(LeadingNumber(minFontSizeBox_->text())));
    }
    const std::optional<QFont> chosen = ui().chooseFont(preset);
    if (!chosen)
        return;
    minFontSizeBox_->setText(QString::number(chosen->pointSizeF()));
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MinFontSize"), minFontSizeBox_->text());
}

bool PrintingWindow::amountKeyFilter(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\b') || c.isDigit())
        return false;
    if (c == QLatin1Char('.') && !amountBox_->text().contains(QLatin1Char('.')))
        return false;
    if (c == QLatin1Char(' '))
        amountBox_->del();
    QApplication::beep();
    return true;
}

bool PrintingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == amountBox_) {
        if (event->type() == QEvent::KeyPress)
            return amountKeyFilter(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(amountBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                printDocument();
                return false;
            }
            if (key->modifiers() == Qt::ControlModifier) {
                const QString clip = ui().clipboardText();
                const std::optional<DecimalNumber> n = ReadNumberText(clip);
                if (n && !n->isZero() && !n->negative)
                    amountBox_->setText(clip);
            }
            doc_.moneyChange();
        }
    } else if (watched == dateBox_) {
        if (event->type() == QEvent::KeyRelease && IsDateText(dateBox_->text()))
            doc_.dateChange();
        if (event->type() == QEvent::FocusOut && !IsDateText(dateBox_->text()) && isVisible() && !cleanedUp_) {
            ui().message(QStringLiteral("请输入正确日期格式数据!"), kCommandPrompt, MsgButtons::Ok,
                         MsgIcon::Information);
            QTimer::singleShot(0, dateBox_, [box = dateBox_] { box->setFocus(); });
        }
    } else if (watched == minFontSizeBox_) {
        if (event->type() == QEvent::MouseButtonDblClick)
            chooseMinFontSize();
        else if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            ui().setClipboardText(QString());
    }
    return QMainWindow::eventFilter(watched, event);
}

void PrintingWindow::closeEvent(QCloseEvent *event)
{
    // 退出, the menus and the close box all end here: the window's clean-up runs first, and a
    // window opened by another program's request then ends the program.
    DeletePrintingPictures();
    cleanedUp_ = true;
    event->accept();
    if (Session().counterparty.customerNumber == QStringLiteral("-1"))
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---- the one window ----

PrintingWindow *OpenPrintingWindow() { return theWindow().data(); }

PrintingWindow *ShowPrintingWindow()
{
    PrintingWindow *w = theWindow().data();
    if (!w) {
        w = new PrintingWindow;
        theWindow() = w;
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

PrintingWindow *ShowPrintingWindowForHandOver()
{
    PrintingWindow *w = ShowPrintingWindow();
    w->forgetRequest();
    if (w->members().SelectCompany) {
        w->startRequestFill();
        w->members().SelectCompany = false;
    }
    return w;
}

} // namespace rz
