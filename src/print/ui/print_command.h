#pragma once
// 打印 as the windows run it: the job's checks and confirmation through the message services,
// the progress window for a run of several documents, the busy pointer, notes shown as they
// come, the application's events let in between pages, and the outcome shown at the end.
#include "print/print_job.h"

class QWidget;

namespace rz {

inline const QString PromptTitle = QStringLiteral("提示");

// Lets the application's events in between pages (the progress window, 取消, other windows);
// the run stops when 取消 has cancelled the job.
class EventsBetweenPages final : public PrintRunObserver {
public:
    bool stopRequested(qint64 record, qint64 recordCount) override;
};

PrintOutcome RunPrintCommand(PrintJob &job, PrintJobSource &source, PrintRun run);

// RunPrintCommand up to its outcome, which it does not show: for a caller that stores what the
// run leaves first and then shows it (ShowPrintOutcome).
PrintOutcome RunPrintWithProgress(PrintJob &job, PrintJobSource &source, PrintRun run);
void ShowPrintOutcome(const PrintOutcome &outcome);

} // namespace rz
