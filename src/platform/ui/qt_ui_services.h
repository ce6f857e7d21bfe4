#pragma once
#include "platform/ui_services.h"

#include <QFileDialog>

#include <memory>

class QMessageBox;
class QWidget;

namespace rz {

// Real dialogs for the running program.
class QtUiServices : public UiServices {
public:
    MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> openFile(const FileDialogRequest &req) override;
    std::optional<QString> saveFile(const FileDialogRequest &req) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;

    // The box message() shows, wide enough that the title bar shows its whole title. It opens over
    // `over` (PlaceBoxOver), which need not outlive it. Each box and dialog here does so.
    static std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, const QString &title, MsgButtons buttons,
                                                       MsgIcon icon, QWidget *over = nullptr);
    // Where the next file dialog opens for a request; the folder of the last chosen file by default.
    QString dialogStartPath(const FileDialogRequest &req) const;
    // The dialog openFile (AcceptOpen) or saveFile (AcceptSave) shows for a request. Qt's own
    // dialog speaks the program's Chinese throughout: sizes and dates in its locale, whatever the
    // session's, and columns wide enough for their texts.
    std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest &req, QFileDialog::AcceptMode mode,
                                                QWidget *over = nullptr) const;

private:
    std::optional<QString> remember(const QString &chosenPath);
    QString lastFolder_;
};

} // namespace rz
