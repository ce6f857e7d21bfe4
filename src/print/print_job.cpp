/*
 * Prints a document's records. run() checks the copies, the document, the record count, the
 * confirmation and the printer before it hands over to runChecked(). runChecked() opens the
 * printer, draws each record's copies, saves print records and advances serial numbers. While a
 * run is active the running flag makes run() refuse and whenIdle() queue its tasks, and
 * runQueued() drains them later. Every end comes back as a PrintOutcome, including caught printer
 * or render failures.
 */
#include "print/print_job.h"

#include "print/custom_paper.h"
#include "print/page_setup.h"
#include "print/print_surface.h"
#include "print/printer_seam.h"
#include "print/run_results.h"
#include "shared/unit_table.h"
#include "print/serial_number.h"
#include "document/document_name.h"
#include "document/field_kinds.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

namespace rz {

namespace {

const QString kCancelledNote = QStringLiteral("打印已取消，已打印 %1/%2 份单据。");
const QString kPaperRefused = QStringLiteral("不能自定义纸张！");

// Formats an error as 错误<number>:<description> for the secondary problems appended to the
// outcome's message.
QString failureText(const AppError &e) { return QStringLiteral("错误%1:%2").arg(e.number()).arg(e.description()); }

QString standardFailure(int number, const QString &description)
{
    return QStringLiteral("错误") + QString::number(number) + QLatin1Char(':') + description
           + QStringLiteral("\r\n操作失败！");
}

// Clears the running flag however the run ends.
struct RunningFlag {
    bool &flag;
    // It keeps a reference to the flag and sets it for the object's lifetime, so run() answers any
    // call made meanwhile with the busy message.
    explicit RunningFlag(bool &f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

// Accepts only one to six ASCII digits after trimming, with a value from 1 to 999. So " 12 " gives
// 12 and "007" gives 7, while "0", "1000", "+5" or "1.0" give no value.
std::optional<int> ParseCopies(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = t.toInt();
    if (n < 1 || n > 999)
        return std::nullopt;
    return n;
}

QString UnknownPrinterMessage(const QString &printer)
{
    return QStringLiteral("打印机“%1”没有安装，未打印。\r\n请在“选项”里选择已安装的打印机。").arg(printer);
}

PrintJob::PrintJob(PrinterSeam &printers, QObject *parent) : QObject(parent), printers_(printers) {}

PrintJob::~PrintJob() = default;

// Runs the task at once when no run is active; otherwise the task waits in the queue for
// runQueued().
void PrintJob::whenIdle(std::function<void()> task)
{
    if (running_)
        queued_.append(std::move(task));
    else
        task();
}

void PrintJob::runQueued()
{
    // The running_ check leaves tasks queued when this fires during another run, for example from
    // that run's processEvents calls. That run schedules its own runQueued() when it ends.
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
        out.message = QStringLiteral("没有可打印的单据！");
        return out;
    }
    if (run.recordCount < 1) {
        out.message = NothingToPrintMessage;
        return out;
    }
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
    // When the system reports no default printer either, the first installed printer is taken.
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
    QTimer::singleShot(0, this, &PrintJob::runQueued);
    return out;
}

PrintOutcome PrintJob::runChecked(PrintJobSource &source, const PrintRun &run, int copies, const QString &device)
{
    // It is set for the whole body, so whenIdle() queues and run() refuses while pages are drawn
    // and events are processed.
    RunningFlag flag(running_);
    cancelled_ = false;
    PrintOutcome out;
    const qint64 count = run.recordCount;

    std::unique_ptr<QPrinter> printer = printers_.open(device);
    printer->setDocName(run.documentName.isEmpty() ? QStringLiteral("RariZavezev") : run.documentName);
    RenderDocument doc = source.currentDocument();
    const PageSetup page = PreparePrinterPage(*printer, doc.settings, doc.tmpl ? doc.tmpl->paperWidth() : Twips(),
                                              doc.tmpl ? doc.tmpl->paperHeight() : Twips());
    // Taken before drawing because DeletePaperForm at the end needs the device name; for PDF
    // output the name is left empty.
    const QString formDevice = printer->outputFormat() == QPrinter::PdfFormat ? QString() : printer->printerName();
    if (page.printerRefusal)
        emit refused(*page.printerRefusal);
    if (page.paperRefused)
        emit notice(kPaperRefused);
    printers_.applyQuality(*printer, device, page.quality);

    emit runStarted(count);
    QPainter painter;
    std::unique_ptr<PrintSurface> surface;
    bool failed = false;
    bool stopped = false;
    QString failure;

    source.beginRun();
    if (records_)
        records_->beginRun();
    try {
        // Records are numbered from 1. Record 1 is what the source already holds, and each later
        // record is loaded before its copies. For 3 records of 2 copies, the pages go 1-1, 1-2,
        // 2-1, 2-2, 3-1, 3-2.
        for (qint64 i = 1; i <= count && !cancelled_; ++i) {
            emit recordStarted(i, count);
            QCoreApplication::processEvents();
            if (cancelled_)
                break;
            if (count > 1 && i > 1) {
                source.loadRecord(i);
                doc = source.currentDocument();
            }
            doc.paperTopOffset = page.paperTopOffset;
            for (int c = 1; c <= copies; ++c) {
                if (!surface) {
                    // The printer opens with the first page, so a run cancelled before it sends nothing.
                    if (!painter.begin(printer.get()))
                        throw AppError(ErrorNumber::PrinterError,
                                       QStringLiteral("打印机“%1”无法开始打印。").arg(device));
                    surface = std::make_unique<PrintSurface>(&painter);
                    page.applyTo(*surface);
                } else if (!printer->newPage()) {
                    throw AppError(ErrorNumber::PrinterError, QStringLiteral("打印机“%1”无法换页。").arg(device));
                }
                RenderPrintPage(*surface, doc);
                ++out.pagesPrinted;
                emit pagePrinted(i, c);
                QCoreApplication::processEvents();
                if (cancelled_)
                    break;
            }
            // The record is counted even when a cancel broke the copies loop part way. The final
            // status check therefore also compares pagesPrinted.
            ++out.documentsPrinted;
            // The record keeps the numbers that printed; the serials go up even when it fails,
            // so a printed number is never issued again.
            if (records_) {
                try {
                    records_->save(doc);
                } catch (const AppError &e) {
                    out.problems << QStringLiteral("第%1份单据的打印记录未能保存（%2）").arg(i).arg(failureText(e));
                    stopped = true;
                }
            }
            // Each serial-number field gets the successor of its value, both in doc and in the
            // source's window text.
            for (const TemplateField &f : std::as_const(doc.tmpl->fields)) {
                if (f.kind() != FieldKindId::SerialNumber)
                    continue;
                const QString next = NextSerialNumber(doc.values.value(f.id));
                doc.values.insert(f.id, next);
                source.setFieldText(f.id, next);
            }
            if (stopped)
                break;
        }
    } catch (const AppError &e) {
        failed = true;
        failure = standardFailure(e.number(), e.description());
    }

    // End of the run, for what printed.
    if (painter.isActive() && !painter.end() && !failed) {
        failed = true;
        failure = standardFailure(ErrorNumber::PrinterError, QStringLiteral("打印机“%1”未能完成打印。").arg(device));
    }
    if (records_)
        records_->endRun();
    source.endRun();
    // The last print settings and the remembered field contents are stored only when something
    // printed. Their failures are added as problems and do not change the status.
    if (run.storeRunResults && out.documentsPrinted > 0) {
        auto attempt = [&](const QString &what, const std::function<void()> &step) {
            try {
                step();
            } catch (const AppError &e) {
                out.problems << what + QStringLiteral("（") + failureText(e) + QStringLiteral("）");
            }
        };
        attempt(QStringLiteral("打印设置未能保存"), [&] { StoreLastPrint(run.documentName, run.copiesText); });
        if (IsPlainDocumentName(run.documentName))
            attempt(QStringLiteral("单据内容未能记忆"),
                    [&] { RememberFieldContents(TemplatePathFor(run.documentName), doc); });
    }
    DeletePaperForm(page.formName, formDevice);
    // A multi-record run moved the source through later records, so loading record 1 brings it
    // back to where the run began.
    if (count > 1) {
        try {
            source.loadRecord(1);
        } catch (const AppError &e) {
            out.problems << QStringLiteral("第1份单据未能重新载入（") + failureText(e) + QStringLiteral("）");
        }
    }
    if (run.storeRunResults && out.documentsPrinted > 0) {
        try {
            StoreUsualDocument(run.customerNumber, run.documentName);
        } catch (const AppError &e) {
            out.problems << QStringLiteral("客户常用单据未能保存（") + failureText(e) + QStringLiteral("）");
        }
    }

    const QString printed = QString::number(out.documentsPrinted) + QLatin1Char('/') + QString::number(count);
    if (failed) {
        out.status = PrintOutcome::Status::Failed;
        out.message = failure;
        if (out.documentsPrinted > 0)
            out.message += QStringLiteral("\r\n已打印 %1 份单据。").arg(printed);
    } else if (stopped) {
        out.status = PrintOutcome::Status::Stopped;
        out.icon = MsgIcon::Exclamation;
        out.message = QStringLiteral("已打印 %1 份单据，打印记录未能保存，打印已停止。").arg(printed);
    } else if (cancelled_ && (out.documentsPrinted < count || out.pagesPrinted < count * copies)) {
        out.status = PrintOutcome::Status::Cancelled;
        out.message = kCancelledNote.arg(out.documentsPrinted).arg(count);
    } else {
        out.status = PrintOutcome::Status::Completed;
        out.message = QStringLiteral("操作完成！");
    }
    // Problems never change a Failed, Stopped or Cancelled status; they are appended after its
    // message. Only a completed run gets the new heading and the warning icon.
    if (!out.problems.isEmpty()) {
        if (out.status == PrintOutcome::Status::Completed) {
            out.message = QStringLiteral("打印完成，但有以下问题：");
            out.icon = MsgIcon::Exclamation;
        }
        out.message += QStringLiteral("\r\n") + out.problems.join(QStringLiteral("\r\n"));
    }
    return out;
}

} // namespace rz
