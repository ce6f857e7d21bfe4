#pragma once

namespace rz {

// Puts Qt's own texts (standard buttons, file and colour dialogs) into Chinese by loading
// qtbase_zh_CN from Qt's translations folder. Call once the application object exists; a second
// call changes nothing. False when the translation file is missing.
bool InstallChineseTranslations();

} // namespace rz
