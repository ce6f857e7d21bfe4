#pragma once
#include <QString>

namespace rz {

// The folder that holds data/, Template/ and Temp/. Paths always use '/'.
//   1. RARIZAVEZEV_HOME when set;
//   2. the executable's folder when it is writable;
//   3. $XDG_DATA_HOME/rarizavezev for an installed copy, seeded from the shipped files.
class ProgramFolder {
public:
    static QString path();
    // Absolute path of a part below the program folder: rel("data/data.mdb").
    static QString rel(const QString &relative);
    // Tests and tools point the program at a folder of their own.
    static void setOverride(const QString &folder);
    // Where the build put the shipped files (data/, Template/); the executable's folder by default.
    static QString shippedFolder();
    // Copies shipped files that are missing in the program folder; never overwrites.
    static void seedFromShipped();
};

} // namespace rz
