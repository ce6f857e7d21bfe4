/*
 * The one UiServices in force lives in a function-local static, and ui() fills it with a
 * ScriptedUi on first use if setUi has not run, so early calls never block. ScriptedUi logs each
 * prompt and takes answers from its queues in arrival order, falling back to defaults when a queue
 * is empty. The failure reports build their text with FailureText and go through ui() like any
 * other message.
 */
#include "platform/ui_services.h"

#include "platform/notice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rz {

namespace {
// A function-local static is built on its first call, so it never depends on the order in which
// other files are initialised.
std::unique_ptr<UiServices> &slot()
{
    static std::unique_ptr<UiServices> services;
    return services;
}
} // namespace

QString FileDialogStartFolder(const QString &requested, const QString &lastUsed)
{
    auto usable = [](const QString &folder) {
        // A folder passes only when it is non-empty, exists as a directory and is not a root such
        // as "/".
        return !folder.isEmpty() && QFileInfo(folder).isDir() && !QDir(folder).isRoot();
    };
    for (const QString &folder :
         {requested, lastUsed, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (usable(folder))
            return QDir::cleanPath(folder);
    }
    // Home is used when none of the three folders passes, including an empty documents location.
    return QDir::homePath();
}

UiServices &ui()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<ScriptedUi>(); // headless default: never blocks
    return *s;
}

// The previous services are destroyed here, so a reference taken earlier from ui() must not be
// used afterwards.
void setUi(std::unique_ptr<UiServices> services) { slot() = std::move(services); }

ScriptedUi &installScriptedUi()
{
    auto scripted = std::make_unique<ScriptedUi>();
    // The reference is taken before the move; the object itself stays alive, owned by the slot.
    ScriptedUi &ref = *scripted;
    setUi(std::move(scripted));
    return ref;
}

void showFailure(int number, const QString &description, const QString &whatFailed, MsgIcon icon)
{
    ui().message(FailureText(number, description, whatFailed), QStringLiteral("提示"), MsgButtons::Ok, icon);
}

void showFailure(const AppError &error, const QString &whatFailed, MsgIcon icon)
{
    showFailure(error.number(), error.description(), whatFailed, icon);
}

MsgResult ScriptedUi::message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    prompts.append({QStringLiteral("message"), text, title, buttons, icon});
    // Queued answers are used first, in order: with [No] queued, the first YesNo prompt gets No
    // and the next gets the default Yes.
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    // RetryCancel defaults to Cancel, not Retry.
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
    }
}

std::optional<QString> ScriptedUi::inputBox(const QString &prompt, const QString &title, const QString &)
{
    prompts.append({QStringLiteral("input"), prompt, title});
    // A queued nullopt also cancels, so a test can cancel one input box and answer the next.
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
}

std::optional<QString> ScriptedUi::openFile(const FileDialogRequest &req)
{
    // For file dialogs the filter, not a message text, is kept in the prompt's text field.
    prompts.append({QStringLiteral("open"), req.filter, req.title});
    return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
}

std::optional<QString> ScriptedUi::saveFile(const FileDialogRequest &req)
{
    prompts.append({QStringLiteral("save"), req.filter, req.title});
    return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
}

std::optional<QFont> ScriptedUi::chooseFont(const QFont &initial)
{
    prompts.append({QStringLiteral("font"), initial.family(), {}});
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
}

std::optional<QColor> ScriptedUi::chooseColor(const QColor &initial)
{
    prompts.append({QStringLiteral("color"), initial.name(), {}});
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.takeFirst();
}

// Only message prompts are kept, in the order they were shown.
QStringList ScriptedUi::messageTexts() const
{
    QStringList out;
    for (const auto &p : prompts)
        if (p.kind == QLatin1String("message"))
            out << p.text;
    return out;
}

QString ScriptedUi::lastMessage() const
{
    const QStringList all = messageTexts();
    return all.isEmpty() ? QString() : all.last();
}

} // namespace rz
