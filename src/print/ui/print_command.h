#pragma once
// 打印 as the windows run it: the job's checks and confirmation through the message services,
// the progress window for a run of several documents, the busy pointer, notes shown as they
// come, and the outcome shown at the end.
#include "print/printer/print_job.h"

class QWidget;

namespace rz {

inline const QString PromptTitle = QStringLiteral("提示");

PrintOutcome RunPrintCommand(PrintJob &job, PrintJobSource &source, PrintRun run);

} // namespace rz
