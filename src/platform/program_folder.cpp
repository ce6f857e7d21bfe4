/*
 * Resolves the folder that holds the user's data and builds every path below it. path() prefers an
 * override set by setOverride, else a default read from the environment once and kept; rel() joins
 * a relative part onto it, and the named path functions at the end all go through rel().
 * seedFromShipped copies the shipped data/ and Template/ files that are missing into that folder
 * and then makes the scratch folder, so it needs path() to already point where it should.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace rz {

namespace {
QString &overrideSlot()
{
    // Empty means no override is set.
    static QString folder;
    return folder;
}

QString cleaned(const QString &p) { return QDir::cleanPath(QDir::fromNativeSeparators(p)); }

} // namespace

QString ProgramFolder::defaultPath()
{
    const QByteArray env = qgetenv("RARIZAVEZEV_HOME");
    if (!env.isEmpty())
        return cleaned(QString::fromLocal8Bit(env));
    // Never the executable's folder: the build writes beside it, and the user's data must outlive builds.
    QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return cleaned(xdg + QStringLiteral("/rarizavezev"));
}

QString ProgramFolder::path()
{
    if (!overrideSlot().isEmpty())
        return overrideSlot();
    // Computed on the first call made without an override and kept, so later changes to
    // RARIZAVEZEV_HOME or XDG_DATA_HOME do not move path(); defaultPath() still reads them afresh.
    static const QString computed = defaultPath();
    return computed;
}

QString ProgramFolder::rel(const QString &relative)
{
    // Callers may still spell paths the Windows way ("\\data\\data.mdb").
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // All leading separators go, so rel("\\data\\data.mdb") yields path() + "/data/data.mdb"
    // rather than a path with a doubled slash.
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return path() + QLatin1Char('/') + r;
}

void ProgramFolder::setOverride(const QString &folder)
{
    // An empty folder clears the override, and path() falls back to the kept default.
    overrideSlot() = folder.isEmpty() ? QString() : cleaned(folder);
}

QString ProgramFolder::shippedFolder()
{
    const QByteArray env = qgetenv("RARIZAVEZEV_SHIPPED");
    if (!env.isEmpty())
        return cleaned(QString::fromLocal8Bit(env));
    // The build tree and an installed copy alike keep them in ../share/rarizavezev beside bin/.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return cleaned(exeDir + QStringLiteral("/../share/rarizavezev"));
}

void ProgramFolder::seedFromShipped()
{
    const QString from = shippedFolder();
    const QString to = path();
    // The shipped folder is read-only at run time: a program folder pointed at it is not seeded.
    if (QDir(from).canonicalPath() == QDir(to).canonicalPath())
        return;
    for (const QString &sub : {QStringLiteral("data"), QStringLiteral("Template")}) {
        QDirIterator it(from + QLatin1Char('/') + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            // The iterator's paths begin with from, so cutting that prefix maps from +
            // "/data/Data.ini" to to + "/data/Data.ini".
            const QString target = to + src.mid(from.size());
            if (QFileInfo::exists(target))
                continue;
            QDir().mkpath(QFileInfo(target).path());
            // The copy is given owner read and write only, whatever mode the shipped file had.
            if (QFile::copy(src, target))
                QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QDir().mkpath(ScratchFolderPath());
}

QString MainDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

QString RecordDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/Record.mdb")); }

QString TempDatabasePath() { return ProgramFolder::rel(QStringLiteral("data/temp.mdb")); }

QString DataIniPath() { return ProgramFolder::rel(QStringLiteral("data/Data.ini")); }

QString InstallIniPath() { return ProgramFolder::rel(QStringLiteral("data/Install.ini")); }

QString TemplateFolderPath() { return ProgramFolder::rel(QStringLiteral("Template")); }

QString BlankTemplatePath() { return ProgramFolder::rel(QStringLiteral("Template/initialize/initialize.vqx")); }

QString ScratchFolderPath() { return ProgramFolder::rel(QStringLiteral("Temp")); }

QString RestoreStagingPath() { return ProgramFolder::rel(QStringLiteral("data.mdb")); }

QString HelpFilePath() { return ProgramFolder::rel(QStringLiteral("RARIzavezev_help.chm")); }

QString UpdaterProgramPath() { return ProgramFolder::rel(QStringLiteral("Update")); }

QString StatusPicturePath() { return ProgramFolder::rel(QStringLiteral("QQ.gif")); }

} // namespace rz
