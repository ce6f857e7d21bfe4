#pragma once
#include "platform/ui_services.h"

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
};

} // namespace rz
