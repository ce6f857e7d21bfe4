/*
 * Builds the dialog in which the user ticks which unit-list columns show and edits their captions.
 * The constructor creates the tick boxes and caption boxes in `ticks_` and `boxes_`. `showForm`
 * writes a `VisibleColumnsForm` into them and `formShown` reads one back, so opening, 恢复默认 and 确定
 * all pass through that one form type. 确定 hands the shown form to `ApplyVisibleColumns`, pushes
 * the widths it returns into the open list, and may offer to quit when the result asks for a
 * restart.
 */
#include "units/ui/visible_columns_window.h"

#include "platform/program_folder.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "units/status_picture.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_columns.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

namespace rz {

VisibleColumnsWindow::VisibleColumnsWindow(UnitListWindow *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("FormXSXM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    setWindowIcon(mainWindow->windowIcon());

    auto *grid = new QGridLayout(this);
    // Eleven entries go down each pair of grid columns. For k=12, row is 11%11=0 and column is
    // 11/11*2=2, so entries 12 to 21 fill columns 2 and 3 from the top.
    constexpr int kRowsPerColumn = 11;
    for (int k = 1; k <= UnitColumnCount; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        ticks_[i] = new QCheckBox(DefaultColumnCaption(k), this);
        ticks_[i]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("Text1_%1").arg(k));
        // A box for which `CaptionBoxEditable(k)` is false is disabled, yet `showForm` still
        // writes its text, so it shows its caption read-only.
        boxes_[i]->setEnabled(CaptionBoxEditable(k));
        const int row = (k - 1) % kRowsPerColumn;
        const int column = (k - 1) / kRowsPerColumn * 2;
        grid->addWidget(ticks_[i], row, column);
        grid->addWidget(boxes_[i], row, column + 1);
    }
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *ok = button("Command1", QStringLiteral("确定"));
    QPushButton *cancel = button("Command2", QStringLiteral("取消"));
    QPushButton *defaults = button("Command3", QStringLiteral("恢复默认"));
    QPushButton *note = button("Command4", QStringLiteral("说明"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(defaults);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The button row takes row 11, below the longer column of ticks, and spans all four grid
    // columns.
    grid->addLayout(buttons, kRowsPerColumn, 0, 1, 4);

    // `apply` and `restoreDefaults` are connected through `Guarded(this, …)`, while cancel and
    // `showNote` are connected directly.
    connect(ok, &QPushButton::clicked, this, Guarded(this, &VisibleColumnsWindow::apply));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(defaults, &QPushButton::clicked, this, Guarded(this, &VisibleColumnsWindow::restoreDefaults));
    connect(note, &QPushButton::clicked, this, &VisibleColumnsWindow::showNote);

    // This runs only after the loop has created every box, because `showForm` indexes each entry
    // of `ticks_` and `boxes_`.
    showForm(OpenVisibleColumns(mainWindow_->columnWidths(), DataIniPath()));
    adjustSize();
    // Without a primary screen the dialog keeps the position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void VisibleColumnsWindow::showForm(const VisibleColumnsForm &form)
{
    // The loop runs over `ticks_.size()`, so the form's `ticked` and `captions` must hold at least
    // that many entries.
    for (size_t i = 0; i < ticks_.size(); ++i) {
        ticks_[i]->setChecked(form.ticked[i]);
        boxes_[i]->setText(form.captions[i]);
    }
}

VisibleColumnsForm VisibleColumnsWindow::formShown() const
{
    VisibleColumnsForm form;
    for (size_t i = 0; i < ticks_.size(); ++i) {
        form.ticked[i] = ticks_[i]->isChecked();
        form.captions[i] = boxes_[i]->text();
    }
    return form;
}

void VisibleColumnsWindow::apply()
{
    // The result comes from the form as shown, the main window's current widths and the session's
    // column captions.
    const VisibleColumnsResult result =
        ApplyVisibleColumns(formShown(), mainWindow_->columnWidths(), Session().columnCaptions, DataIniPath());
    // The widths go to the open list before the restart question, so showing and hiding take
    // effect even when the user declines to quit.
    for (int k = 1; k <= UnitColumnCount; ++k)
        mainWindow_->setColumnWidthTwips(k, result.widths[static_cast<size_t>(k - 1)]);
    // Only with `askRestart` set and OK chosen do both this dialog and the main window close.
    // Cancel falls through and closes only this dialog.
    if (result.askRestart
        && ui().message(QStringLiteral("自定义显示项目需要重新运行后才能生效,确定退出软件吗?"), QStringLiteral("提示"),
                        MsgButtons::OkCancel, MsgIcon::Information)
               == MsgResult::Ok) {
        close();
        mainWindow_->close();
        return;
    }
    close();
}

// This only refills the boxes. Nothing is written until 确定.
void VisibleColumnsWindow::restoreDefaults() { showForm(DefaultVisibleColumns()); }

void VisibleColumnsWindow::showNote()
{
    // The maker's address and number as the about box shows them.
    const MakerContact maker = MakerContact::fromInstallSettings();
    // The text comes from `VisibleColumnsNote`, filled with the maker's home page and contact
    // number.
    ui().message(VisibleColumnsNote(maker.homePage, maker.contactNumber), QStringLiteral("提示"), MsgButtons::Ok,
                 MsgIcon::Information);
}

} // namespace rz
