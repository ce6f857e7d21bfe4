#include "platform/ui/qt_ui_services.h"

#include "platform/ui/box_placement.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <limits>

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

// The columns of Qt's own file dialog's detail view.
enum FileDialogColumn { kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

// Sizes and dates in the file dialog as the program writes them (its own locale): Qt writes them
// in the locale it read from the session, which may not be Chinese.
class ProgramLocaleFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        if (files->isDir(file))
            return QIdentityProxyModel::data(index, role); // no size
        return QLocale().formattedDataSize(files->size(file));
    }
};

// Widens the size, type and date columns to their texts as the folder's entries and their
// details come in (Qt sizes them for short English texts), and the dialog with them as far as
// the screen allows. Each entry is measured once it comes or changes, not the folder each time.
class FileColumnsFitter : public QObject {
public:
    FileColumnsFitter(QFileDialog *dialog, QTreeView *view) : QObject(dialog), dialog_(dialog), view_(view)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0); // once the entries that came together are in
        connect(&timer_, &QTimer::timeout, this, &FileColumnsFitter::fit);
        const QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) { measure(parent, first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    measure(topLeft.parent(), topLeft.row(), bottomRight.row());
                });
        connect(model, &QAbstractItemModel::layoutChanged, this, &FileColumnsFitter::measureAll);
        connect(model, &QAbstractItemModel::modelReset, this, &FileColumnsFitter::measureAll);
        connect(dialog, &QFileDialog::directoryEntered, this, &FileColumnsFitter::measureAll);
        measureAll();
    }

private:
    void measureAll() { measure(view_->rootIndex(), 0, std::numeric_limits<int>::max()); }
    void measure(const QModelIndex &folder, int first, int last)
    {
        if (folder != view_->rootIndex())
            return;
        first_ = std::min(first_, first);
        last_ = std::max(last_, last);
        timer_.start();
    }
    void fit()
    {
        const QAbstractItemModel *model = view_->model();
        QHeaderView *header = view_->header();
        const QModelIndex folder = view_->rootIndex();
        const int last = std::min(last_, model->rowCount(folder) - 1);
        int wider = 0;
        for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
            int needed = header->sectionSizeHint(column);
            for (int row = std::max(first_, 0); row <= last; ++row)
                needed = std::max(needed, view_->sizeHintForIndex(model->index(row, column, folder)).width());
            if (needed > header->sectionSize(column)) {
                wider += needed - header->sectionSize(column);
                header->resizeSection(column, needed);
            }
        }
        first_ = std::numeric_limits<int>::max();
        last_ = -1;
        const int overflow = header->length() - view_->viewport()->width();
        const QScreen *screen = dialog_->screen();
        if (wider <= 0 || overflow <= 0 || !screen)
            return;
        const int room = screen->availableGeometry().width() - dialog_->frameGeometry().width();
        if (room > 0)
            dialog_->resize(dialog_->width() + std::min(overflow, room), dialog_->height());
    }

    QFileDialog *dialog_;
    QTreeView *view_;
    QTimer timer_;
    int first_ = std::numeric_limits<int>::max(); // rows of the shown folder still to measure
    int last_ = -1;
};

// Qt's own dialog (not a platform's, which keeps its own ways) in the program's Chinese.
void makeFileDialogChinese(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !dialog->findChild<QFileSystemModel *>())
        return;
    dialog->setProxyModel(new ProgramLocaleFileTexts(dialog));
    new FileColumnsFitter(dialog, view);
}

// The file the user chose in the dialog, none when cancelled.
QString chosenFile(const std::unique_ptr<QFileDialog> &dialog)
{
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}
} // namespace

std::unique_ptr<QMessageBox> QtUiServices::makeMessageBox(const QString &text, const QString &title, MsgButtons buttons,
                                                          MsgIcon icon, QWidget *over)
{
    auto box = std::make_unique<QMessageBox>(toIcon(icon), title, text, toButtons(buttons));
    PlaceBoxOver(box.get(), over);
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
    const auto box = makeMessageBox(text, title, buttons, icon, WindowForBox());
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
    // As QInputDialog::getText makes its dialog, over the window rather than its child.
    QInputDialog dialog;
    PlaceBoxOver(&dialog, WindowForBox());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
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

std::unique_ptr<QFileDialog> QtUiServices::makeFileDialog(const FileDialogRequest &req, QFileDialog::AcceptMode mode,
                                                          QWidget *over) const
{
    // As QFileDialog::getOpenFileName and getSaveFileName make theirs, over the window rather than its child.
    auto dialog = std::make_unique<QFileDialog>(nullptr, req.title, dialogStartPath(req), req.filter);
    PlaceBoxOver(dialog.get(), over);
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    makeFileDialogChinese(dialog.get());
    return dialog;
}

std::optional<QString> QtUiServices::openFile(const FileDialogRequest &req)
{
    return remember(chosenFile(makeFileDialog(req, QFileDialog::AcceptOpen, WindowForBox())));
}

std::optional<QString> QtUiServices::saveFile(const FileDialogRequest &req)
{
    return remember(chosenFile(makeFileDialog(req, QFileDialog::AcceptSave, WindowForBox())));
}

std::optional<QFont> QtUiServices::chooseFont(const QFont &initial)
{
    // As QFontDialog::getFont and QColorDialog::getColor make theirs, over the window rather than its child.
    QFontDialog dialog;
    PlaceBoxOver(&dialog, WindowForBox());
    dialog.setCurrentFont(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QColor> QtUiServices::chooseColor(const QColor &initial)
{
    QColorDialog dialog;
    PlaceBoxOver(&dialog, WindowForBox());
    dialog.setCurrentColor(initial);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

QString QtUiServices::clipboardText() { return QApplication::clipboard()->text(); }

void QtUiServices::setClipboardText(const QString &text) { QApplication::clipboard()->setText(text); }

} // namespace rz
