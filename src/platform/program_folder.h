#pragma once
#include <QString>

namespace rz {

// The folder that holds data/, Template/ and Temp/ (the user's data). Paths always use '/'.
//   1. RARIZAVEZEV_HOME when set;
//   2. otherwise $XDG_DATA_HOME/rarizavezev (~/.local/share/rarizavezev), seeded from the shipped files.
// The shipped files live apart, in a folder the build writes and the program only reads.
class ProgramFolder {
public:
    static QString path();
    // The folder path() resolves to without an override, from the environment as it is now.
    static QString defaultPath();
    // Absolute path of a part below the program folder: rel("data/data.mdb").
    static QString rel(const QString &relative);
    // Tests and tools point the program at a folder of their own.
    static void setOverride(const QString &folder);
    // Where the build put the shipped files (data/, Template/): RARIZAVEZEV_SHIPPED when set,
    // else ../share/rarizavezev beside the executable's folder.
    static QString shippedFolder();
    // Copies shipped files that are missing in the program folder; never overwrites.
    static void seedFromShipped();
};

// The program folder's files and folders, each named here and nowhere else.
QString MainDatabasePath();   // data/data.mdb: units, own units, users, documents, purposes, categories
QString RecordDatabasePath(); // data/Record.mdb: the print records
QString TempDatabasePath();   // data/temp.mdb: the series of documents staged for a print run
QString DataIniPath();        // data/Data.ini: the program's settings
QString InstallIniPath();     // data/Install.ini: the installation's settings
QString TemplateFolderPath(); // Template/: one .vqx file per document
QString BlankTemplatePath();  // Template/initialize/initialize.vqx: every new template's start
QString ScratchFolderPath();  // Temp/: pictures being worked on
// data.mdb at the top of the folder: a restore writes the new data file there, then renames it
// over MainDatabasePath() (the two are on one file system).
QString RestoreStagingPath();
QString HelpFilePath();       // RARIzavezev_help.chm
QString UpdaterProgramPath(); // Update: the updater
QString StatusPicturePath();  // QQ.gif: the chat status picture the about box shows

} // namespace rz
