#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

namespace rz {

namespace {
QMessageBox::StandardButtons toButtons(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}
// Room the window manager takes beside the title: icon and the close, minimise and maximise buttons.
constexpr int kTitleBarExtras = 140;
} // namespace

std::unique_ptr<QMessageBox> QtUiServices::makeMessageBox(const QString &text, const QString &title, MsgButtons buttons,
                                                          MsgIcon icon, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(toIcon(icon), title, text, toButtons(buttons), parent);
    // A box sizes itself to its text only; with a short text the title bar cut the title ("提…").
    // Title bars often use a bold face, so measure in bold.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarExtras;
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    return box;
}

MsgResult QtUiServices::message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    const auto box = makeMessageBox(text, title, buttons, icon, QApplication::activeWindow());
    switch (box->exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Cancel;
    }
}

std::optional<QString> QtUiServices::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtUiServices::dialogStartPath(const FileDialogRequest &req) const
{
    const QString folder = FileDialogStartFolder(req.initialDir, lastFolder_);
    return req.initialName.isEmpty() ? folder : folder + QLatin1Char('/') + req.initialName;
}

std::optional<QString> QtUiServices::remember(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return std::nullopt;
    lastFolder_ = QFileInfo(chosenPath).absolutePath();
    return chosenPath;
}

std::optional<QString> QtUiServices::openFile(const FileDialogRequest &req)
{
    return remember(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), req.title, dialogStartPath(req), req.filter));
}

std::optional<QString> QtUiServices::saveFile(const FileDialogRequest &req)
{
    return remember(
        QFileDialog::getSaveFileName(QApplication::activeWindow(), req.title, dialogStartPath(req), req.filter));
}

std::optional<QFont> QtUiServices::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<QColor> QtUiServices::chooseColor(const QColor &initial)
{
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString QtUiServices::clipboardText() { return QApplication::clipboard()->text(); }

void QtUiServices::setClipboardText(const QString &text) { QApplication::clipboard()->setText(text); }

} // namespace rz
