#include "printing/ui/list_editor_commands.h"

#include "platform/ui/guarded_handler.h"
#include "printing/ui/document_list_editor.h"
#include "printing/ui/list_items_editor.h"
#include "printing/ui/own_unit_editor.h"
#include "printing/ui/printing_window.h"

namespace rz {

void InstallPrintingWindowListEditors()
{
    PrintingCommands &c = PrintingWindowCommands();
    c.ownUnitEditor = [](PrintingWindow &w) {
        // The editor is the window's own: the window outlives it.
        ShowOwnUnitEditor(&w, w.ownUnitText(),
                          [&w](const QStringList &names, const QString &text) { w.setOwnUnits(names, text); });
    };
    c.documentListEditor = [](PrintingWindow &w) { ShowDocumentListEditor(w); };
    // The window calls this one straight from the field's button.
    c.listEditor = [](PrintingWindow &w, int fieldId) { RunGuarded([&] { ShowListItemsEditor(w, fieldId); }); };
}

} // namespace rz
