#include "print/printer/print_job.h"

#include "print/printer/custom_paper.h"
#include "print/printer/page_setup.h"
#include "print/print_ledger.h"
#include "print/print_surface.h"
#include "print/printer/printer_seam.h"
#include "print/serial_number.h"
#include "document/document_name.h"
#include "document/field_kinds.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTimer>

namespace rz {

namespace {

const QString kCancelledNote = QStringLiteral("打印已取消，已打印 %1/%2 份单据。");
const QString kPaperRefused = QStringLiteral("不能自定义纸张！");

// The observer is asked at most this often: a window serving its progress and 取消 after every
// page costs a run of small documents more than drawing them.
constexpr qint64 kObserverIntervalMs = 40;

QString failureText(const AppError &e) { return QStringLiteral("错误%1:%2").arg(e.number()).arg(e.description()); }

QString standardFailure(int number, const QString &description)
{
    return QStringLiteral("错误") + QString::number(number) + QLatin1Char(':') + description
           + QStringLiteral("\r\n操作失败！");
}

// Clears the running flag however the run ends.
struct RunningFlag {
    bool &flag;
    explicit RunningFlag(bool &f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

PrintJob::PrintJob(PrinterSeam &printers, QObject *parent) : QObject(parent), printers_(printers) {}

PrintJob::~PrintJob() = default;

void PrintJob::whenIdle(std::function<void()> task)
{
    if (running_)
        queued_.append(std::move(task));
    else
        task();
}

void PrintJob::runQueued()
{
    while (!running_ && !queued_.isEmpty())
        queued_.takeFirst()();
}

PrintOutcome PrintJob::run(PrintJobSource &source, const PrintRun &run)
{
    PrintOutcome out;
    if (running_) {
        out.message = RunBusyMessage;
        return out;
    }
    const std::optional<int> copies = ParseCopies(run.copiesText);
    if (!copies) {
        out.message = CopiesRefusedMessage; // information icon and 提示, as every message of the job
        return out;
    }
    if (!source.currentDocument().tmpl) {
        out.message = NoDocumentMessage;
        return out;
    }
    if (run.recordCount < 1) {
        out.message = NothingToPrintMessage;
        return out;
    }
    // From the question on the run is under way: what comes meanwhile (a hand-over, a record to
    // show again, a close) waits for its end, as it does while pages go out, and a series staged
    // meanwhile is the next run's.
    RunningFlag flag(running_);
    const auto idleAfter = qScopeGuard([this] { QTimer::singleShot(0, this, &PrintJob::runQueued); });
    if (run.confirm && !run.confirm()) {
        out.status = PrintOutcome::Status::NotConfirmed;
        return out;
    }
    const QStringList installed = printers_.installedPrinters();
    if (installed.isEmpty()) {
        out.message = NoPrinterMessage;
        return out;
    }
    // The stored printer must be installed; no name means the system's default printer.
    QString device = source.currentDocument().settings.PRTname;
    if (device.isEmpty()) {
        device = printers_.defaultPrinter();
        if (device.isEmpty())
            device = installed.first();
    } else if (!installed.contains(device)) {
        out.message = UnknownPrinterMessage(device);
        out.icon = MsgIcon::Exclamation;
        return out;
    }

    out = runChecked(source, run, *copies, device);
    emit runFinished(out);
    return out;
}

// What one run carries from step to step.
struct PrintJob::RunState {
    RunState(PrintJobSource &src, const PrintRun &r, int c, QString d)
        : source(src), run(r), copies(c), device(std::move(d))
    {
    }
    PrintJobSource &source;
    const PrintRun &run;
    const int copies;
    const QString device;
    std::unique_ptr<QPrinter> printer;
    PageSetup page;
    QString formDevice; // where the custom form was added ("" for a PDF)
    QPainter painter;
    std::unique_ptr<PrintSurface> surface;
    RenderDocument doc;
    QList<int> serialIds; // the template's serial-number fields
    // Fields of the document under way that print a number again, with the template's number
    // they keep.
    QHash<int, QString> keptNumbers;
    std::unique_ptr<PrintLedger> ledger;
    PrintOutcome out;
    bool failed = false;
    bool stopped = false;
    bool partPage = false; // a failed document's page went onto the printer unfinished
    QString failure;
    QElapsedTimer sinceAsked; // since the observer was last asked
    qint64 committing = 0;    // the document whose record's commit is under way, 0 none
    QStringList problems;     // of the run's own steps (a record not kept)
};

PrintOutcome PrintJob::runChecked(PrintJobSource &source, const PrintRun &run, int copies, const QString &device)
{
    cancelled_ = false;
    RunState s(source, run, copies, device);
    try {
        openLedger(s);
    } catch (const AppError &e) {
        // Without the template's numbers nothing is printed, so none is printed twice.
        s.out.status = PrintOutcome::Status::Failed;
        s.out.message = standardFailure(e.number(), e.description());
        return s.out;
    }
    openPrinter(s);
    emit runStarted(run.recordCount);

    source.beginRun();
    if (records_)
        records_->beginRun();
    try {
        for (qint64 i = 1; i <= run.recordCount && !cancelled_ && !s.stopped && !s.failed; ++i)
            printDocument(s, i);
    } catch (const AppError &e) {
        s.failed = true;
        s.failure = standardFailure(e.number(), e.description());
    }
    endRun(s);
    composeOutcome(s);
    return s.out;
}

void PrintJob::openLedger(RunState &s)
{
    s.doc = s.source.currentDocument();
    for (const TemplateField &f : std::as_const(s.doc.tmpl->fields))
        if (f.kind() == FieldKindId::SerialNumber)
            s.serialIds << f.id;
    const bool numbers = s.run.storeRunResults && IsPlainDocumentName(s.run.documentName) && !s.serialIds.isEmpty();
    s.ledger = std::make_unique<PrintLedger>(numbers ? TemplatePathFor(s.run.documentName) : QString(),
                                             numbers ? s.serialIds : QList<int>(), records_);
}

void PrintJob::openPrinter(RunState &s)
{
    s.printer = printers_.open(s.device);
    s.printer->setDocName(s.run.documentName.isEmpty() ? QStringLiteral("RariZavezev") : s.run.documentName);
    s.page = PreparePrinterPage(*s.printer, s.doc.settings, s.doc.tmpl ? s.doc.tmpl->paperWidth() : Twips(),
                                s.doc.tmpl ? s.doc.tmpl->paperHeight() : Twips());
    s.formDevice = s.printer->outputFormat() == QPrinter::PdfFormat ? QString() : s.printer->printerName();
    if (s.page.printerRefusal)
        emit refused(*s.page.printerRefusal);
    if (s.page.paperRefused)
        emit notice(kPaperRefused);
    printers_.applyQuality(*s.printer, s.device, s.page.quality);
}

void PrintJob::printDocument(RunState &s, qint64 i)
{
    const qint64 count = s.run.recordCount;
    emit recordStarted(i, count);
    askObserver(s, i);
    if (cancelled_)
        return;
    if (count > 1 && i > 1)
        s.source.takeDocument(i, s.doc);
    // The record of the document before ends before this one takes numbers or sends its page.
    settleCommit(s);
    if (s.stopped)
        return;
    s.doc.paperTopOffset = s.page.paperTopOffset;
    takeNumbers(s);
    // The record keeps the numbers that printed. A number printed again leaves the template's
    // alone, and so does an empty field, which prints no number: the count after "" would start
    // at 1.
    QHash<int, QString> next;  // what the template stores
    QHash<int, QString> after; // what the fields hold after the document
    for (const int id : std::as_const(s.serialIds)) {
        if (const auto kept = s.keptNumbers.constFind(id); kept != s.keptNumbers.constEnd()) {
            after.insert(id, *kept);
        } else if (const QString printed = s.doc.values.value(id); printed.trimmed().isEmpty()) {
            after.insert(id, printed);
        } else {
            next.insert(id, NextSerialNumber(s.doc.values.value(id)));
            after.insert(id, next.value(id));
        }
    }
    // A page drawn goes out with the job whatever comes after, so the numbers are stored before
    // any of it is drawn: a number the template did not take is never on paper.
    try {
        s.ledger->commitNumbers(next);
    } catch (const AppError &e) {
        s.failed = true;
        s.failure = failureText(e) + QStringLiteral("\r\n第%1份单据的连续编号未能保存，该单据未打印。").arg(i)
                    + QStringLiteral("\r\n操作失败！");
        return;
    }
    // Where it can be taken back, the record is written while the pages are drawn; it ends before
    // the first of them goes out.
    const bool early = s.ledger->recordsBeforeDrawing();
    if (early)
        startCommit(s, i);
    DrawnCopies drawn;
    try {
        for (int c = 1; c <= s.copies; ++c) {
            if (c > 1)
                settleCommit(s);
            newPage(s);
            drawn.partPage = true;
            RenderPrintPage(*s.surface, s.doc);
            drawn.partPage = false;
            ++drawn.whole;
            ++s.out.pagesPrinted;
            emit pagePrinted(i, c);
            askObserver(s, i);
            if (cancelled_)
                break;
        }
    } catch (...) {
        keepFailedDocument(s, i, next, after, early, drawn);
        throw;
    }
    ++s.out.documentsPrinted;
    if (!early)
        startCommit(s, i);
    moveNumbersOn(s, next, after);
}

void PrintJob::keepFailedDocument(RunState &s, qint64 i, const QHash<int, QString> &next,
                                  const QHash<int, QString> &after, bool early, DrawnCopies drawn)
{
    if (drawn.whole == 0 && !drawn.partPage) {
        // Nothing of it was drawn: it leaves nothing behind.
        s.committing = 0;
        s.ledger->withdraw();
        return;
    }
    // A page once begun goes out with the run, whole or not: the numbers on it stay used. A
    // document with a whole copy out keeps its record too.
    s.partPage = s.partPage || drawn.partPage;
    if (drawn.whole > 0) {
        ++s.out.documentsPrinted;
        if (!early)
            startCommit(s, i);
    } else if (early) {
        s.committing = 0;
        s.ledger->withdrawRecord();
    }
    moveNumbersOn(s, next, after);
}

void PrintJob::moveNumbersOn(RunState &s, const QHash<int, QString> &next, const QHash<int, QString> &after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        s.doc.values.insert(it.key(), it.value());
        // The template holds what the field holds now, unless the field printed empty.
        const bool stored = s.ledger->keepsNumbers() && (next.contains(it.key()) || s.keptNumbers.contains(it.key()));
        s.source.serialMovedOn(it.key(), it.value(), stored);
    }
}

void PrintJob::askObserver(RunState &s, qint64 record)
{
    if (!s.run.observer || (s.sinceAsked.isValid() && s.sinceAsked.elapsed() < kObserverIntervalMs))
        return;
    if (s.run.observer->stopRequested(record, s.run.recordCount))
        cancelled_ = true;
    s.sinceAsked.start();
}

void PrintJob::takeNumbers(RunState &s)
{
    s.keptNumbers.clear();
    if (!s.ledger->keepsNumbers())
        return;
    const QHash<int, std::optional<QString>> stored = s.ledger->lock();
    for (const int id : std::as_const(s.serialIds)) {
        const QString shown = s.doc.values.value(id);
        const SerialChoice choice = s.source.serialToPrint(id, shown, stored.value(id));
        if (choice.number != shown)
            s.doc.values.insert(id, choice.number);
        if (choice.kept)
            s.keptNumbers.insert(id, *choice.kept);
    }
}

void PrintJob::newPage(RunState &s)
{
    if (!s.surface) {
        // The printer opens with the first page, so a run cancelled before it sends nothing.
        if (!s.painter.begin(s.printer.get()))
            throw AppError(ErrorNumber::PrinterError, QStringLiteral("打印机“%1”无法开始打印。").arg(s.device));
        s.surface = std::make_unique<PrintSurface>(&s.painter);
        s.page.applyTo(*s.surface);
    } else if (!s.printer->newPage()) {
        throw AppError(ErrorNumber::PrinterError, QStringLiteral("打印机“%1”无法换页。").arg(s.device));
    }
}

void PrintJob::startCommit(RunState &s, qint64 i)
{
    s.ledger->commitRecord(s.doc);
    s.committing = i;
}

void PrintJob::settleCommit(RunState &s)
{
    const qint64 i = std::exchange(s.committing, 0);
    if (i == 0)
        return;
    if (const std::optional<AppError> recordError = s.ledger->settle()) {
        s.problems << QStringLiteral("第%1份单据的打印记录未能保存（%2）").arg(i).arg(failureText(*recordError));
        s.stopped = true;
    }
}

void PrintJob::endRun(RunState &s)
{
    try {
        settleCommit(s); // before the last page goes out
    } catch (const AppError &e) {
        if (!s.failed) {
            s.failed = true;
            s.failure = standardFailure(e.number(), e.description());
        }
    }
    if (records_)
        records_->endRun();
    s.out.serialFieldsWithoutRow = s.ledger->missingRows();
    s.ledger.reset(); // after the records, whose statements may stand on its connection
    s.source.endRun();
    // What the caller stores after the run waits for the disk, and so does the printer finishing
    // the job: the caller may start its stores here, to go on beside it.
    if (s.run.pagesDone)
        s.run.pagesDone(s.out.documentsPrinted);
    if (s.painter.isActive() && !s.painter.end() && !s.failed) {
        s.failed = true;
        s.failure =
            standardFailure(ErrorNumber::PrinterError, QStringLiteral("打印机“%1”未能完成打印。").arg(s.device));
    }
    DeletePaperForm(s.page.formName, s.formDevice);
}

void PrintJob::composeOutcome(RunState &s)
{
    PrintOutcome &out = s.out;
    const qint64 count = s.run.recordCount;
    const QString printed = QString::number(out.documentsPrinted) + QLatin1Char('/') + QString::number(count);
    if (s.failed) {
        out.status = PrintOutcome::Status::Failed;
        out.message = s.failure;
        // Every page begun goes out: the user is told what to look for at the printer. A document
        // counts as printed with one whole copy, so with more copies the whole pages are told too.
        const QString pages = s.copies > 1
                                  ? QStringLiteral("（完整打印 %1/%2 张）").arg(out.pagesPrinted).arg(count * s.copies)
                                  : QString();
        if (s.partPage)
            out.message += QStringLiteral("\r\n已打印 %1 份单据%2，最后一页未打印完整。").arg(printed, pages);
        else if (out.documentsPrinted > 0)
            out.message += QStringLiteral("\r\n已打印 %1 份单据%2。").arg(printed, pages);
    } else if (s.stopped) {
        out.status = PrintOutcome::Status::Stopped;
        out.icon = MsgIcon::Exclamation;
        out.message = QStringLiteral("已打印 %1 份单据，打印记录未能保存，打印已停止。").arg(printed);
    } else if (cancelled_ && (out.documentsPrinted < count || out.pagesPrinted < count * s.copies)) {
        out.status = PrintOutcome::Status::Cancelled;
        out.message = kCancelledNote.arg(out.documentsPrinted).arg(count);
    } else {
        out.status = PrintOutcome::Status::Completed;
        out.message = QStringLiteral("操作完成！");
    }
    out.addProblems(s.problems);
}

} // namespace rz
