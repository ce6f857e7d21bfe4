#include "printing/ui/printing_window.h"

#include "platform/program_folder.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/date_pattern.h"
#include "shared/ini_settings.h"
#include "shared/key_filters.h"
#include "shared/number_text.h"
#include "print/printer/print_job.h"
#include "printing/ui/printing_page.h"
#include "printing/ui/print_records_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/ui/banner_strip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <utility>

// The window's menus, commands and key and mouse handling of its boxes, and the one instance.
namespace rz {
namespace {

const QString kCommandPrompt = QStringLiteral("提示");

bool IsEnterKey(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// A focus that moves between the window's own controls; not the window losing or regaining the
// activation (a message box, another window) nor a menu or list popping up.
bool LeavesForAControl(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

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
    PrintingDocument &doc = session_.document();
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("LM_FILE"));
    action(file, "LMDJDYEXCEL", QStringLiteral("导入EXCEL数据打印"), [this] { importSheet(); });
    file->addSeparator();
    action(file, "LM_DYJL", QStringLiteral("打印记录(&R)"), [] { ShowPrintRecordsBrowser(); });
    file->addSeparator();
    action(file, "LM_EXIT", QStringLiteral("退出(&X)"), [this] { exitButton_->click(); });
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("LM_DJDYXT"));
    action(edit, "LMCLEAR", QStringLiteral("清除记忆内容(&C)"), [&doc] { doc.clearRemembered(); });
    edit->addSeparator();
    action(edit, "LMBC", QStringLiteral("保存至打印记录(&S)"), [this] { saveRecord(); });
    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settings->setObjectName(QStringLiteral("LM_SET"));
    action(settings, "LM_SHEZHI", QStringLiteral("选项(&O)"), [this] { showOptions(); });

    popup_ = new QMenu(QStringLiteral("系统"), this);
    popup_->setObjectName(QStringLiteral("LMDJDYXT"));
    chooseCounterparty_ = action(popup_, "LMXZDFDW", QStringLiteral("选择对方单位"), [this] { chooseCounterparty(); });
    popup_->addSeparator();
    action(popup_, "LMDYYL", QStringLiteral("打印预览"), [this] { previewDocument(); });
    action(popup_, "LMDY", QStringLiteral("打印…"), [this] { printDocument(); });
    popup_->addSeparator();
    shortNameAsFull_ = action(popup_, "LMDJDYJCTMC", QStringLiteral("简称同名称"),
                              [this] { session_.setShortNameAsFull(shortNameAsFull_->isChecked(), documentName()); });
    popup_->addSeparator();
    sameAmount_ = action(popup_, "LMJELD", QStringLiteral("金额一致"), [this] { toggleSameAmount(); });
    samePurpose_ = action(popup_, "LMDJDYKXYTYZ", QStringLiteral("款项用途一致"),
                          [this, &doc] { doc.switches.samePurpose = samePurpose_->isChecked(); });
    popup_->addSeparator();
    popup_->addSeparator();
    action(popup_, "LMEXIT", QStringLiteral("退出"), [this] { close(); });
    for (QAction *a : {shortNameAsFull_, sameAmount_, samePurpose_})
        a->setCheckable(true);
    // A command installed after the window opened counts from its menu's next opening.
    connect(popup_, &QMenu::aboutToShow, this, &PrintingWindow::syncCommandAvailability);
    syncCommandAvailability();
}

void PrintingWindow::syncCommandAvailability()
{
    chooseCounterparty_->setEnabled(bool(PrintingWindowCommands().chooseCounterparty));
}

bool PrintingWindow::event(QEvent *event)
{
    // Commands are installed at start-up; one installed later counts from the next showing.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        syncCommandAvailability();
    return QMainWindow::event(event);
}

void PrintingWindow::chooseCounterparty()
{
    session_.awaitCounterparty();
    if (const auto &command = PrintingWindowCommands().chooseCounterparty)
        RunGuarded([&] { command(*this); });
}

void PrintingWindow::takeHandOver(const PrintingHandOver &handOver, HandOverFill fill)
{
    // The run prints from the document as it stood when it began; what comes meanwhile follows it.
    if (PrintingJob().isRunning()) {
        PrintingJob().whenIdle([window = QPointer<PrintingWindow>(this), handOver, fill] {
            if (window)
                window->takeHandOver(handOver, fill);
        });
        return;
    }
    followHandOver(session_.takeHandOver(handOver, fill, documentName()));
}

// ---- commands ----

void PrintingWindow::settleFieldEdit()
{
    // From the pop-up menu the field being edited keeps the focus: it is left first, so that
    // an amount field prints in its form and not as the raw amount being typed.
    if (QWidget *focused = QApplication::focusWidget(); focused && page_->isAncestorOf(focused))
        focused->clearFocus();
    PrintingDocument &doc = session_.document();
    doc.endAmountEdit(doc.amountEditField());
}

void PrintingWindow::printDocument()
{
    settleFieldEdit();
    BannerRefreshGuard(banner_);
    RunGuarded([this] { printWithJob(); });
}

void PrintingWindow::previewDocument()
{
    settleFieldEdit();
    BannerRefreshGuard(banner_);
    RunGuarded([this] { showPreview(); });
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

bool PrintingWindow::pasteAmount()
{
    // Only a positive number replaces the amount, with the caret at its end.
    const QString clip = ui().clipboardText();
    const std::optional<DecimalNumber> n = ReadNumberText(clip);
    if (!n || n->isZero() || n->negative)
        return false;
    amountBox_->setText(clip);
    return true;
}

bool PrintingWindow::amountKeyFilter(QKeyEvent *event)
{
    // Ctrl+V is refused here and pastes on its release; another paste key (Shift+Insert) pastes
    // by the same rule at once, so that no other text gets into the box.
    if (event->matches(QKeySequence::Paste)) {
        if (event->modifiers() == Qt::ControlModifier || !pasteAmount())
            QApplication::beep();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    switch (FilterAmountBoxKey(text.at(0), amountBox_->text())) {
    case AmountKey::Take: return false;
    case AmountKey::Swallow: return true;
    case AmountKey::RefuseDeletingSelection:
        if (amountBox_->hasSelectedText())
            amountBox_->del(); // deletes the selection only
        break;
    case AmountKey::Refuse: break;
    }
    QApplication::beep();
    return true;
}

bool PrintingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == amountBox_) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (IsEnterKey(key) && !key->isAutoRepeat())
                enterPressedInAmountBox_ = true;
            return amountKeyFilter(key);
        }
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(amountBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        if (event->type() == QEvent::FocusOut)
            enterPressedInAmountBox_ = false;
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (IsEnterKey(key)) {
                if (!key->isAutoRepeat() && std::exchange(enterPressedInAmountBox_, false))
                    printDocument();
                return false;
            }
            if (key->modifiers() == Qt::ControlModifier)
                pasteAmount();
            session_.moneyChange();
        }
    } else if (watched == dateBox_) {
        if (event->type() == QEvent::KeyRelease && IsDateText(dateBox_->text()))
            session_.document().dateChange();
        if (event->type() == QEvent::FocusOut && LeavesForAControl(event) && !IsDateText(dateBox_->text())
            && isVisible() && !cleanedUp_) {
            ui().message(QStringLiteral("请输入正确日期格式数据!"), kCommandPrompt, MsgButtons::Ok,
                         MsgIcon::Information);
            QTimer::singleShot(0, dateBox_, [box = dateBox_] { box->setFocus(); });
        }
    } else if (watched == minFontSizeBox_) {
        // The box is locked; it leaves the clipboard as it is.
        if (event->type() == QEvent::MouseButtonDblClick)
            chooseMinFontSize();
    } else if (watched == ownUnitBox_ || watched == ownUnitBox_->lineEdit()) {
        if (event->type() == QEvent::FocusOut && LeavesForAControl(event) && !ownUnitBox_->hasFocus()) {
            const auto way = ownUnitEdited_ ? OwnUnitChoice::Way::Chosen : OwnUnitChoice::Way::Left;
            RunGuarded([this, way] { fillOwnUnitFields(false, way); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PrintingWindow::closeEvent(QCloseEvent *event)
{
    // The run prints from this window's document: the window closes once its last page is out.
    if (PrintingJob().isRunning()) {
        event->ignore();
        PrintingJob().whenIdle([window = QPointer<PrintingWindow>(this)] {
            if (window)
                window->close();
        });
        return;
    }
    // 退出, the menus and the close box all end here: the window's clean-up runs first, and a
    // window opened by another program's request then ends the program.
    DeletePrintingPictures();
    cleanedUp_ = true;
    event->accept();
    if (session_.openedByRequest())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---- the one window ----

PrintingWindow *OpenPrintingWindow() { return theWindow().data(); }

PrintingWindow *ShowPrintingWindowFor(const PrintingHandOver &handOver, HandOverFill fill)
{
    PrintingWindow *w = theWindow().data();
    const bool opened = w;
    // A request and a reprint reach an open window once it is in front, a unit before.
    const bool inFront =
        handOver.origin == HandOverOrigin::OutsideRequest || handOver.origin == HandOverOrigin::RecordReprint;
    if (!opened) {
        w = new PrintingWindow(handOver);
        theWindow() = w;
    } else if (!inFront) {
        w->takeHandOver(handOver, fill);
    }
    w->show();
    w->raise();
    w->activateWindow();
    if (opened && inFront)
        w->takeHandOver(handOver, fill);
    return w;
}

PrintingWindow *ShowPrintingWindowForReprint(const PrintRecordReprint &reprint)
{
    return ShowPrintingWindowFor(ReprintHandOver(reprint));
}

} // namespace rz
