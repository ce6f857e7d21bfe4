/*
 * Wraps each template store call in the questions, file dialogs and notice boxes the user meets. A
 * command first checks the name or boxes, then asks for confirmation, gets a path when it needs
 * one, runs the store function and shows the notices it hands back. Save and import go through
 * runAskingOverwrite, which may run the same store call twice: first without the overwrite
 * confirmed, then with it.
 */
#include "designer/ui/template_commands.h"

#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"

#include <functional>

namespace rz {

namespace {

// Only an OK answer counts as yes; any other result of the box ends the command.
bool confirmed(const QString &question)
{
    return ui().message(question, StorePromptTitle, MsgButtons::OkCancel, MsgIcon::Information) == MsgResult::Ok;
}

// Runs a store command; when it stops before replacing a template, asks and, on OK, runs it again
// with the overwrite confirmed. Then shows what it handed back.
void runAskingOverwrite(const std::function<StoreOutcome(bool overwriteConfirmed)> &command)
{
    // The first run never has the overwrite confirmed. When it comes back with a question, its
    // notices are never shown, whether the user goes on or stops.
    StoreOutcome outcome = command(false);
    if (outcome.overwriteQuestion) {
        if (!confirmed(*outcome.overwriteQuestion))
            return;
        outcome = command(true);
    }
    ShowNotices(outcome.notices);
}

} // namespace

void NewTemplateCommand(DesignerStoreView &view) { ShowNotice(ResetDesignerDocument(view)); }

void SaveTemplateCommand(DesignerStoreView &view)
{
    if (std::optional<Notice> refusal = CheckSaveBoxes(view)) {
        ShowNotice(*refusal);
        return;
    }
    view.runBannerGuard();
    if (!confirmed(ConfirmSaveQuestion))
        return;
    runAskingOverwrite([&view](bool overwrite) { return SaveDesignerTemplate(view, overwrite); });
}

void ImportTemplateCommand(DesignerStoreView &view)
{
    // A template already handed to the designer is imported without a file dialog. Otherwise a
    // cancelled or empty choice ends the command silently.
    std::optional<QString> source = TakeHandedInTemplate(view.designerState());
    if (!source) {
        FileDialogRequest req;
        req.title = QStringLiteral("选择单据格式数据文件");
        req.filter = QStringLiteral("单据格式数据文件(*.vqx)");
        source = ui().openFile(req);
        if (!source || source->isEmpty())
            return;
    }
    // The lambda captures source and view by reference and is called only inside
    // runAskingOverwrite, while both still live.
    runAskingOverwrite([&](bool overwrite) { return ImportDesignerTemplate(view, *source, overwrite); });
}

void ExportTemplateCommand(DesignerStoreView &view)
{
    const QString name = view.nameText();
    // The name is checked before any question, and the same text becomes the suggested file name
    // (运单 gives 运单.vqx).
    if (std::optional<Notice> refusal = BadNameRefusal(name)) {
        ShowNotice(*refusal);
        return;
    }
    if (!confirmed(ConfirmExportQuestion))
        return;
    FileDialogRequest req;
    req.title = QStringLiteral("导出单据格式数据文件");
    req.filter = QStringLiteral("票据格式数据文件(*.vqx)");
    req.initialName = name + QStringLiteral(".vqx");
    const std::optional<QString> target = ui().saveFile(req);
    if (!target || target->isEmpty())
        return;
    ShowNotices(ExportDesignerTemplate(view, *target).notices);
}

void DeleteTemplateCommand(DesignerStoreView &view)
{
    if (std::optional<Notice> refusal = BadNameRefusal(view.nameText())) {
        ShowNotice(*refusal);
        return;
    }
    if (!confirmed(ConfirmDeleteQuestion))
        return;
    ShowNotices(DeleteDesignerTemplate(view).notices);
}

void LoadListedTemplateCommand(DesignerStoreView &view, const QString &itemText, bool listEmpty)
{
    ShowNotice(LoadTemplateFromList(view, itemText, listEmpty));
}

} // namespace rz
