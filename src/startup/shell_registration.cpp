#include "startup/shell_registration.h"

#include "shared/registry_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace rz {

namespace {

// Each tool run gets up to a minute before it is killed and counted as failed.
constexpr int kToolTimeoutMs = 60000;
const QString kIconName = QStringLiteral("rarizavezev");

// The Icon line appears only when withIcon is true, so an entry names no icon that was not
// written. MimeType ends in ";", the list form of that key.
QByteArray desktopEntry(const QString &title, const QString &exec, const QString &mimeType, bool withIcon)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + title
                   + QStringLiteral("\nExec=") + exec + QLatin1Char('\n');
    if (withIcon)
        text += QStringLiteral("Icon=") + kIconName + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nNoDisplay=true\nMimeType=") + mimeType + QStringLiteral(";\n");
    return text.toUtf8();
}

// Maps *.vqx to kTemplateMimeType; the title is HTML-escaped because it goes into XML text.
QByteArray mimePackage(const QString &title)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>%2</comment>\n"
                          "    <glob pattern=\"*.vqx\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(kTemplateMimeType, title.toHtmlEscaped() + QStringLiteral(" 模板"))
        .toUtf8();
}

// True only when the file was written anew. An existing file of equal size and equal bytes is left
// alone, so repeated starts write nothing; the size check skips reading a file that cannot match.
bool writeIfChanged(const ShellFile &file)
{
    QFile current(file.path);
    if (current.open(QIODevice::ReadOnly) && current.size() == file.content.size() && current.readAll() == file.content)
        return false;
    // The read handle is released whether or not it opened, before QSaveFile replaces the file.
    current.close();
    // Parent folders such as icons/hicolor/48x48/apps may not exist yet.
    QDir().mkpath(QFileInfo(file.path).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old file
    // as it was.
    QSaveFile out(file.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.content) != file.content.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// The first application a [Default Applications] group names for mimeType; "" when none.
QString defaultIn(const QString &listPath, const QString &mimeType)
{
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inDefaults = false;
    while (!file.atEnd()) {
        // Lines are trimmed, so indented headers and keys still match.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the defaults section.
            inDefaults = line == QStringLiteral("[Default Applications]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inDefaults || eq < 0 || line.left(eq).trimmed() != mimeType)
            continue;
        // The value is a ";"-separated list and the first non-blank name wins: "a.desktop;
        // ;b.desktop" gives a.desktop. A matching key with an empty list lets later lines decide.
        for (const QString &app : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!app.trimmed().isEmpty())
                return app.trimmed();
    }
    return {};
}

} // namespace

// Empty strings when Qt finds no writable location; RegisterWithDesktop then writes nothing.
ShellPlaces ShellPlaces::current()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

// Only an absolute path is accepted, and any control character in it rejects the whole path.
std::optional<QString> DesktopExecValue(const QString &programPath, const QString &fieldCode)
{
    if (!programPath.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString argument = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += QLatin1Char('\\');
        else if (c == u'%')
            argument += QLatin1Char('%');
        argument += c;
    }
    // The field code then follows after a blank, and every backslash is doubled once more; so
    // /opt/x$y with %f gives "/opt/x\\$y" %f.
    argument += QLatin1Char('"');
    // The entry's own string escape comes on top of the argument's.
    return QString(argument + QLatin1Char(' ') + fieldCode).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

std::optional<QList<ShellFile>> ShellRegistrationFiles(const QString &programPath, const QString &title,
                                                       const QString &dataHome, const QByteArray &iconPng)
{
    // Both values come from the same path, so they fail together.
    const std::optional<QString> openFile = DesktopExecValue(programPath, QStringLiteral("%f"));
    const std::optional<QString> openUrl = DesktopExecValue(programPath, QStringLiteral("%u"));
    if (!openFile || !openUrl)
        return std::nullopt;
    // The image is decoded only to test it and to read its size; the bytes written are iconPng as
    // given. A PNG that does not decode gives no icon file and no Icon lines.
    const QImage icon = QImage::fromData(iconPng, "PNG");
    QList<ShellFile> files{
        {dataHome + QStringLiteral("/applications/") + kTemplateDesktopFile,
         desktopEntry(title, *openFile, kTemplateMimeType, !icon.isNull())},
        {dataHome + QStringLiteral("/applications/") + kUrlDesktopFile,
         desktopEntry(title, *openUrl, kUrlSchemeMimeType, !icon.isNull())},
        {dataHome + QStringLiteral("/mime/packages/rarizavezev.xml"), mimePackage(title)},
    };
    if (!icon.isNull())
        files.append({dataHome + QStringLiteral("/icons/hicolor/%1x%2/apps/").arg(icon.width()).arg(icon.height())
                          + kIconName + QStringLiteral(".png"),
                      iconPng});
    return files;
}

// First comes one <desktop>-mimeapps.list per lowercased ":"-separated name in
// XDG_CURRENT_DESKTOP, then configHome's mimeapps.list, then the one under dataHome/applications.
// The first file naming an application decides. With ubuntu:GNOME, ubuntu-mimeapps.list is read
// before gnome-mimeapps.list.
QString UserDefaultApplication(const ShellPlaces &places, const QString &mimeType)
{
    QStringList lists;
    for (const QString &desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts))
        lists << places.configHome + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
    lists << places.configHome + QStringLiteral("/mimeapps.list")
          << places.dataHome + QStringLiteral("/applications/mimeapps.list");
    for (const QString &list : std::as_const(lists)) {
        const QString app = defaultIn(list, mimeType);
        if (!app.isEmpty())
            return app;
    }
    return {};
}

// find looks the name up on PATH. run discards the tool's output and succeeds only for a normal
// exit with code 0 within the timeout.
ShellTools ShellTools::system()
{
    return {[](const QString &name) { return QStandardPaths::findExecutable(name); },
            [](const QString &program, const QStringList &args) {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                p.setStandardErrorFile(QProcess::nullDevice());
                p.start(program, args);
                if (!p.waitForFinished(kToolTimeoutMs)) {
                    // A tool past the timeout is killed, then waited for so it has ended before p
                    // is destroyed.
                    p.kill();
                    p.waitForFinished();
                    return false;
                }
                return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            }};
}

QStringList RegisterInstalledProgram(const QString &programPath, const QString &title)
{
    QStringList written;
    // Path and Version are treated alike. A value that already matches is skipped, so an unchanged
    // install writes nothing and returns an empty list.
    for (const auto &[name, data] :
         {std::pair{QStringLiteral("Path"), programPath}, std::pair{QStringLiteral("Version"), title}}) {
        if (ReadRegistryString(RegistryRoot::LocalMachine, kInstalledProgramKey, name) == data)
            continue;
        WriteRegistryString(RegistryRoot::LocalMachine, kInstalledProgramKey, name, data);
        written << name;
    }
    return written;
}

ShellRegistrationReport RegisterWithDesktop(const QString &programPath, const QString &title, const QByteArray &iconPng,
                                            const ShellPlaces &places, const ShellTools &tools)
{
    ShellRegistrationReport report;
    const std::optional<QList<ShellFile>> files = ShellRegistrationFiles(programPath, title, places.dataHome, iconPng);
    // With no usable Exec path or no data folder, nothing is written and no tool runs.
    if (!files || places.dataHome.isEmpty())
        return report;
    bool entriesChanged = false, mimeChanged = false;
    for (const ShellFile &file : *files) {
        // Unchanged and failed writes are both skipped, so only files actually written count
        // towards the rebuilds.
        if (!writeIfChanged(file))
            continue;
        report.written << file.path;
        // A .desktop write rebuilds the desktop database and the .xml package rebuilds the MIME
        // database; an icon written alone triggers neither.
        entriesChanged = entriesChanged || file.path.endsWith(QStringLiteral(".desktop"));
        mimeChanged = mimeChanged || file.path.endsWith(QStringLiteral(".xml"));
    }
    // A tool missing from PATH is skipped silently. A found one is recorded in report.ran before
    // it runs, whatever its result.
    auto runTool = [&](const QString &name, const QStringList &args) {
        const QString program = tools.find(name);
        if (program.isEmpty())
            return;
        report.ran << (QStringList{name} + args).join(QLatin1Char(' '));
        tools.run(program, args);
    };
    if (entriesChanged)
        runTool(QStringLiteral("update-desktop-database"), {places.dataHome + QStringLiteral("/applications")});
    if (mimeChanged)
        runTool(QStringLiteral("update-mime-database"), {places.dataHome + QStringLiteral("/mime")});
    // rarizavezev:// is this program's own; for .vqx files a program the user chose stays.
    if (UserDefaultApplication(places, kUrlSchemeMimeType) != kUrlDesktopFile)
        runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), kUrlDesktopFile, kUrlSchemeMimeType});
    // The template default is set only when no list file names any application for that type.
    if (UserDefaultApplication(places, kTemplateMimeType).isEmpty())
        runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), kTemplateDesktopFile, kTemplateMimeType});
    return report;
}

} // namespace rz
