#pragma once
// LibreOffice as the real spreadsheet application in tests: converts files with
// `soffice --headless --convert-to`. Runs are slow, so a test converts all its files in few runs.
// Tests that need it skip when it is not installed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace rz::test {

// The soffice program; "" when LibreOffice is not installed.
inline QString OfficeProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// The CSV export of LibreOffice: comma, double quote and the character set (76 UTF-8, 85 GB18030).
inline QString OfficeCsvFormat(int characterSet)
{
    return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,%1").arg(characterSet);
}

// Converts the files in one run of soffice into outDir, with a profile folder of the caller's own
// (so runs of other tests never share one). True when every converted file is there.
inline bool OfficeConvert(const QStringList &files, const QString &format, const QString &outDir,
                          const QString &profileDir)
{
    QDir().mkpath(outDir);
    // LibreOffice runs its graphics self-tests at the first start of every new version, and a
    // headless start never records that it has had one: each run spent most of its time (some 10
    // CPU-seconds, half a minute on a busy machine) drawing test pictures. A last version above
    // any installed one tells it this start is not the first.
    const QString settings = profileDir + QStringLiteral("/user/registrymodifications.xcu");
    if (!QFileInfo::exists(settings)) {
        QDir().mkpath(profileDir + QStringLiteral("/user"));
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.9</value></prop></item>
</oor:items>
)");
    }
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + QDir(profileDir).absolutePath(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--convert-to"),
                     format,
                     QStringLiteral("--outdir"),
                     outDir};
    args += files;
    office.start(OfficeProgram(), args);
    if (!office.waitForFinished(240000)) {
        office.kill();
        office.waitForFinished();
        return false;
    }
    const QString extension = format.section(u':', 0, 0);
    for (const QString &file : files)
        if (!QFileInfo::exists(outDir + u'/' + QFileInfo(file).completeBaseName() + u'.' + extension)) {
            qWarning("soffice did not convert %s: %s", qPrintable(file), office.readAll().constData());
            return false;
        }
    return true;
}

} // namespace rz::test
