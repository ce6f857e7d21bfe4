#pragma once
// A small per-user registry: keys under the three roots the program uses, each holding typed
// values (REG_SZ, REG_EXPAND_SZ, REG_DWORD) as raw bytes, kept in one file under
// $XDG_CONFIG_HOME/rarizavezev/registry.json.
#include <QByteArray>
#include <QString>

#include <optional>

namespace rz {

enum class RegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

enum RegistryType : int { RegSz = 1, RegExpandSz = 2, RegDword = 4 };

struct RegistryValue {
    int type = RegSz;
    QByteArray data; // as stored: REG_SZ text in GBK with its terminating NUL
};

class RegistryStore {
public:
    static QString filePath();
    static bool keyExists(RegistryRoot root, const QString &subKey);
    // Creates the key and any missing keys along the path.
    static bool createKey(RegistryRoot root, const QString &subKey);
    static std::optional<RegistryValue> queryValue(RegistryRoot root, const QString &subKey, const QString &valueName);
    static bool setValue(RegistryRoot root, const QString &subKey, const QString &valueName,
                         const RegistryValue &value);
    static bool deleteKey(RegistryRoot root, const QString &subKey);
    // Writers take "<file>.lock" and replace the file in one step. A file that does not parse is
    // renamed aside, never written over; this returns the message saying where it went (once),
    // or "" when nothing was set aside since the last call.
    static QString takeSetAsideNotice();
    // Reads the store once, so that an unreadable file is set aside at start-up, where the user
    // can be told, rather than at its first use.
    static void checkFile();
};

} // namespace rz
