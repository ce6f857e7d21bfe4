#include "printing/ui/document_list_editor.h"

#include "platform/ui_services.h"
#include "printing/document_list.h"
#include "printing/ui/printing_window.h"
#include "shared/document_list_table.h"

namespace rz {

DocumentListEditor::DocumentListEditor(PrintingWindow *window)
    : TwoListWindow(window, "FormCYDJSZ",
                    {QStringLiteral("常用单据设置"), QStringLiteral("单据列表"), QStringLiteral("常用单据列表")},
                    QSize(160, 240)),
      window_(window)
{
    showFirstChoice(OpenDocumentListChoice());
}

void DocumentListEditor::store()
{
    try {
        StoreFrequentDocuments(choice().right);
    } catch (const AppError &e) {
        // The former list stays whole, and the editor stays open with the user's choice.
        showFailure(e, QStringLiteral("操作失败！"));
        return;
    }
    if (window_)
        window_->setDocumentList(choice().right);
    close();
}

DocumentListEditor *ShowDocumentListEditor(PrintingWindow &window)
{
    DocumentListEditor *editor = nullptr;
    // A closed editor waits for its deletion hidden; only an open one is brought back.
    for (DocumentListEditor *open : window.findChildren<DocumentListEditor *>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = new DocumentListEditor(&window);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace rz
