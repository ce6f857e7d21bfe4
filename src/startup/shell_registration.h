#pragma once
// Making the desktop know the program: rarizavezev:// addresses and .vqx template files open it
// (freedesktop.org desktop entries, a shared-mime-info package and the default applications).
// Every start of the first instance checks the entries and writes only what differs; the
// desktop's databases are rebuilt only after a write. The user's own choice of program for
// .vqx files is never replaced. Failures are silent: the next start tries again.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace rz {

inline const QString kTemplateMimeType = QStringLiteral("application/x-rarizavezev-template");
inline const QString kUrlSchemeMimeType = QStringLiteral("x-scheme-handler/rarizavezev");
inline const QString kTemplateDesktopFile = QStringLiteral("rarizavezev.desktop");
inline const QString kUrlDesktopFile = QStringLiteral("rarizavezev-url.desktop");

// The user's folders the entries go to ($XDG_DATA_HOME, $XDG_CONFIG_HOME).
struct ShellPlaces {
    QString dataHome;
    QString configHome;
    static ShellPlaces current();
};

// The Exec value of a desktop entry that starts programPath with its field code (%u, %f):
// the path quoted and escaped as desktop entries require. nullopt for a path no entry can hold.
std::optional<QString> DesktopExecValue(const QString &programPath, const QString &fieldCode);

struct ShellFile {
    QString path;
    QByteArray content;
};

// The files that register programPath under dataHome: the two desktop entries, the MIME
// package and, when iconPng is not empty, the icon. nullopt for a path no entry can hold.
std::optional<QList<ShellFile>> ShellRegistrationFiles(const QString &programPath, const QString &title,
                                                       const QString &dataHome, const QByteArray &iconPng);

// The user's own default application for a MIME type, from the mimeapps.list files; "" for none.
QString UserDefaultApplication(const ShellPlaces &places, const QString &mimeType);

// The desktop's tools, replaceable by tests.
struct ShellTools {
    std::function<QString(const QString &name)> find;                         // absolute path, "" when missing
    std::function<bool(const QString &program, const QStringList &args)> run; // true when it succeeded
    static ShellTools system();
};

struct ShellRegistrationReport {
    QStringList written; // files written
    QStringList ran;     // tool runs, as "name arg …"
};

// The program's installed path and version under Software\RariZavezev of the per-user registry
// store: Path (the program file) and Version (the whole product title). Each is read first and
// written only when it differs; the names of the values written. Failures are silent.
QStringList RegisterInstalledProgram(const QString &programPath, const QString &title);
inline const QString kInstalledProgramKey = QStringLiteral("Software\\RariZavezev");

// Registers programPath with the desktop (see the top of this file).
ShellRegistrationReport RegisterWithDesktop(const QString &programPath, const QString &title, const QByteArray &iconPng,
                                            const ShellPlaces &places, const ShellTools &tools);

} // namespace rz
