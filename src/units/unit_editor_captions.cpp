#include "units/unit_editor_captions.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/session_state.h"
#include "units/unit_list_settings.h"

namespace rz {

EditorCaptions CurrentEditorCaptions()
{
    // The captions the main window read at its load, so that the editor and the list agree
    // until the restart a caption change asks for; read here only without a main window.
    ColumnCaptionTable captions = Session().columnCaptions;
    if (captions.at(4).isEmpty())
        captions = ReadColumnCaptions(DataIniPath());
    EditorCaptions out;
    out.texts = captions.texts;
    return out;
}

} // namespace rz
