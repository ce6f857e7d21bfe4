#pragma once
// Message boxes, input boxes, common dialogs and the clipboard go through here, so that
// tests can answer every prompt and nothing ever waits on a real modal dialog.
#include "platform/app_error.h"
#include "platform/message_kinds.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace rz {

struct FileDialogRequest {
    QString title;
    QString filter; // "模板文件 (*.vqx)" style, ";;"-separated
    QString initialDir;
    QString initialName;
};

// The folder a file dialog opens in: the requested folder, else the last folder used, else the user's
// documents, else home; a folder that does not exist and the root "/" are passed over.
QString FileDialogStartFolder(const QString &requested, const QString &lastUsed);

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual MsgResult message(const QString &text, const QString &title, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None) = 0;
    // std::nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText = {}) = 0;
    // A cancelled common dialog gives std::nullopt; callers stay silent then.
    virtual std::optional<QString> openFile(const FileDialogRequest &req) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &req) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;
};

// The services in force; a Qt implementation is installed by the program, a scripted one by tests.
UiServices &ui();
void setUi(std::unique_ptr<UiServices> services);

// The standard failure report: "错误" & number & ":" & description & line break & what failed,
// titled 提示, with the exclamation icon unless the command's own report has another.
void showFailure(int number, const QString &description, const QString &whatFailed,
                 MsgIcon icon = MsgIcon::Exclamation);
void showFailure(const AppError &error, const QString &whatFailed, MsgIcon icon = MsgIcon::Exclamation);

// Records every prompt and answers from queues; unanswered prompts take a default
// (OK / Yes for messages, cancel for dialogs and input boxes).
class ScriptedUi : public UiServices {
public:
    struct Prompt {
        QString kind; // "message", "input", "open", "save", "font", "color"
        QString text;
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
    };

    QList<Prompt> prompts;
    QList<MsgResult> messageAnswers;
    QList<std::optional<QString>> inputAnswers;
    QList<std::optional<QString>> fileAnswers;
    QList<std::optional<QFont>> fontAnswers;
    QList<std::optional<QColor>> colorAnswers;
    QString clipboard;

    MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> openFile(const FileDialogRequest &req) override;
    std::optional<QString> saveFile(const FileDialogRequest &req) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString &text) override { clipboard = text; }

    QStringList messageTexts() const;
    QString lastMessage() const;
};

// Installs a fresh ScriptedUi and returns it (owned by the services slot).
ScriptedUi &installScriptedUi();

} // namespace rz
