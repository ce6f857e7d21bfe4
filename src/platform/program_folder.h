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

} // namespace rz
