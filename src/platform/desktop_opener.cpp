/*
 * Runs xdg-open on a file without waiting and reports, once and always later, whether a program
 * took it. A shared flag lets the first of three events decide the answer: the process ending, the
 * process failing to start, or the patience timer running out. DesktopFileOpener hands out one
 * static opener that callers use and tests may replace.
 */
#include "platform/desktop_opener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace rz {

FileOpener &DesktopFileOpener()
{
    static FileOpener opener = [](const QString &path, const OpenedReport &report) { OpenWithXdgOpen(path, report); };
    return opener;
}

void OpenWithXdgOpen(const QString &path, const OpenedReport &report, int patienceMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        // Deferred through a zero-delay timer so the report still comes after this call returns,
        // even when xdg-open is missing.
        QTimer::singleShot(0, QCoreApplication::instance(), [report] { report(false); });
        return;
    }
    // The process outlives the window that asked: the program keeps it until it ends.
    auto *opener = new QProcess(QCoreApplication::instance());
    // Shared by all three handlers, so only the first event reports. For example, if the timer
    // reports true at 10 s and xdg-open then exits with 1, nothing more is said.
    auto reported = std::make_shared<bool>(false);
    auto once = [report, reported](bool opened) {
        if (std::exchange(*reported, true))
            return;
        report(opened);
    };
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, [opener, once](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        once(status == QProcess::NormalExit && code == 0);
    });
    // Only FailedToStart means no finished signal will follow; other errors are left to the
    // finished handler.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, once](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        once(false);
    });
    // The opener is the timer's context, so once the process ends and is deleted, the timer never
    // fires.
    QTimer::singleShot(patienceMs, opener, [once] { once(true); });
    opener->start(program, {path});
}

} // namespace rz
