#pragma once
// The program speaks Chinese whatever the session's language: its own texts are Chinese, and so
// are Qt's (standard buttons, file and colour dialogs), the dates and sizes of the file dialog
// and the type names of files.

namespace rz {

// Before the application object exists. Qt reads the session's locale once, while the
// application object is made, and formats the dates and sizes of its file dialog with it: for
// that moment the locale it reads is Chinese. InstallChineseLocale() puts the session's own
// setting back for the programs this one starts.
void PrepareChineseSystemLocale();

// Once the application object exists: the default locale Chinese (type names of files, numbers),
// the session's setting back, and Qt's own texts in Chinese. False when Qt's translation file is
// missing.
bool InstallChineseLocale();

// Puts Qt's own texts (standard buttons, file and colour dialogs) into Chinese by loading
// qtbase_zh_CN from Qt's translations folder, with the file dialog's type names of folders and
// drives, which it lacks. Call once the application object exists; a second call changes
// nothing. False when the translation file is missing.
bool InstallChineseTranslations();

} // namespace rz
