/*
 * Runs a print job for the windows. It fills in a default confirmation and the event pump,
 * connects the job's signals for the length of the run, and runs the job. Afterwards it undoes the
 * busy pointer and closes the progress window. RunPrintCommand also shows the outcome.
 */
#include "print/ui/print_command.h"

#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "print/ui/print_progress_window.h"

#include <QApplication>
#include <QPointer>

namespace rz {

bool EventsBetweenPages::stopRequested(qint64 record, qint64 recordCount)
{
    Q_UNUSED(record);
    Q_UNUSED(recordCount);
    // 取消 reaches the job itself (PrintJob::cancel) while the events go through.
    QCoreApplication::processEvents();
    // Never asks to stop by itself; cancelling goes through the job.
    return false;
}

PrintOutcome RunPrintWithProgress(PrintJob &job, PrintJobSource &source, PrintRun run)
{
    if (!run.confirm) {
        // The default confirmation goes ahead only on OK.
        run.confirm = [] {
            return ui().message(ConfirmPrintMessage, PromptTitle, MsgButtons::OkCancel, MsgIcon::Information)
                   == MsgResult::Ok;
        };
    }
    EventsBetweenPages events;
    if (!run.observer)
        run.observer = &events;
    // QPointer turns null if the progress window is destroyed during the run, which guards the
    // close below.
    QPointer<PrintProgressWindow> progress;
    bool busyPointer = false;
    QObject guard; // owns this command's connections
    QObject::connect(&job, &PrintJob::runStarted, &guard, [&](qint64 count) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyPointer = true;
        // A single document shows no progress window.
        if (count > 1) {
            progress = new PrintProgressWindow;
            progress->follow(job);
            progress->setProgress(1, count);
            progress->show();
        }
    });
    QObject::connect(&job, &PrintJob::refused, &guard, [](const Notice &n) { ShowNotice(n); });
    QObject::connect(&job, &PrintJob::notice, &guard, [](const QString &text) {
        ui().message(text, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
    });

    const PrintOutcome outcome = job.run(source, run);

    // The cursor is restored only if runStarted arrived, keeping the override push and pop paired.
    if (busyPointer)
        QApplication::restoreOverrideCursor();
    if (progress)
        progress->close();
    return outcome;
}

void ShowPrintOutcome(const PrintOutcome &outcome)
{
    // An empty message shows nothing.
    if (!outcome.message.isEmpty())
        ui().message(outcome.message, PromptTitle, MsgButtons::Ok, outcome.icon);
}

PrintOutcome RunPrintCommand(PrintJob &job, PrintJobSource &source, PrintRun run)
{
    const PrintOutcome outcome = RunPrintWithProgress(job, source, std::move(run));
    ShowPrintOutcome(outcome);
    return outcome;
}

} // namespace rz
