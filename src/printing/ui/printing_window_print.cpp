#include "printing/ui/printing_window_print.h"

#include "platform/app_error.h"
#include "platform/notice.h"
#include "platform/program_folder.h"
#include "platform/ui/input_hold.h"
#include "platform/ui_services.h"
#include "print/print_job.h"
#include "print/print_options.h"
#include "print/printer_seam.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_command.h"
#include "print/ui/print_options_dialog.h"
#include "printing/print_data_import.h"
#include "printing/print_records.h"
#include "printing/ui/print_records_window.h"
#include "printing/ui/printing_window.h"
#include "shared/number_text.h"
#include "shared/session_state.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>

#include <optional>

namespace rz {

namespace {

PrinterSeam *&seamSlot()
{
    static PrinterSeam *seam = nullptr;
    return seam;
}

PrinterSeam &printers()
{
    static CupsPrinterSeam cups;
    return seamSlot() ? *seamSlot() : cups;
}

// The one job outlives any seam a caller installs, so it asks for the current seam on every call
// instead of keeping the first one.
class CurrentPrinterSeam final : public PrinterSeam {
public:
    QStringList installedPrinters() const override { return printers().installedPrinters(); }
    QString defaultPrinter() const override { return printers().defaultPrinter(); }
    std::unique_ptr<QPrinter> open(const QString &device) override { return printers().open(device); }
    QStringList applyQuality(QPrinter &printer, const QString &device, int quality) override
    {
        return printers().applyQuality(printer, device, quality);
    }
};

void printWindow(PrintingWindow &window)
{
    PrintJob &job = PrintingJob();
    if (job.isRunning()) {
        ui().message(RunBusyMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // After a template that is missing or failed to load there is nothing to confirm or print,
    // and its name is not kept as the document to open next time.
    if (!window.hasPrintableDocument()) {
        ui().message(NoDocumentMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    PrintingHandOver &handOver = window.handOver();
    PrintRun run;
    run.recordCount = TakeRunDocumentCount(handOver, window.series());
    run.copiesText = window.copiesText();
    run.documentName = window.documentName();
    run.customerNumber = handOver.customerNumber;
    RunRecordSink records(run.documentName, [amount = window.amountText()] { return amount; });
    job.setRecordSink(window.options().Record == 1 ? &records : nullptr);

    // The series' rows pass through the document and the hand-over's slots; the window is not asked.
    DocumentBatchSource source(window.document(), window.renderDocument(), TempDatabasePath(), window.tempRowRules(),
                               handOver.counterparty);
    QPointer<PrintingWindow> alive(&window);
    std::optional<InputHold> hold(&window); // no second print, template change or edit while pages go out
    const PrintOutcome out = RunPrintCommand(job, source, run);
    hold.reset();
    job.setRecordSink(nullptr);
    if (!alive)
        return;
    if (out.status == PrintOutcome::Status::Refused && !ParseCopies(run.copiesText))
        window.focusCopies();
    EndImportedSeries(handOver, window.series());
    if (out.printedAll() && window.closesAfterPrint())
        window.close();
}

void previewWindow(PrintingWindow &window)
{
    if (!window.hasPrintableDocument())
        return;
    auto *preview = new PreviewWindow(window.renderDocument(), PreviewBackgroundPath());
    QPointer<PrintingWindow> owner(&window);
    QObject::connect(preview, &PreviewWindow::printRequested, &window, [owner] {
        if (owner)
            owner->printDocument();
    });
    preview->show();
}

void optionsDialog(PrintingWindow &window)
{
    auto *dialog = new PrintOptionsDialog(window.options(), window.documentName(), printers(), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PrintingWindow> owner(&window);
    // The dialog is modeless: 确定 writes the printer into the document shown then.
    dialog->followDocument([owner] { return owner ? owner->documentName() : QString(); });
    QObject::connect(dialog, &PrintOptionsDialog::applied, &window, [owner](const PrintOptions &o) {
        if (owner)
            owner->applyOptions(o);
    });
    // Without a window manager a new window does not take the keyboard by itself.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void saveRecord(PrintingWindow &window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SavePrintRecord(MakePrintRecordRow(window.renderDocument(), window.documentName(), window.amountText()));
        QApplication::restoreOverrideCursor();
        ui().message(QStringLiteral("已保存至打印记录！"), PromptTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const AppError &e) {
        QApplication::restoreOverrideCursor();
        ui().message(QStringLiteral("错误:") + QString::number(e.number()) + QStringLiteral("\r\n操作失败！"),
                     PromptTitle, MsgButtons::Ok, MsgIcon::Information);
    }
}

// The hourglass while a sheet is read, back to the default on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// 导入EXCEL数据打印: stages the sheet's rows in Temp, shows row 1 and presses 打印, whose run
// prints every row. Until a sheet with documents is read, the staged batch and its count stay.
void importSheet(PrintingWindow &window)
{
    if (PrintingJob().isRunning()) {
        ui().message(RunBusyMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // Without a template there is nothing to print the rows into; Temp keeps what it holds.
    if (!window.hasPrintableDocument()) {
        ui().message(NoDocumentMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const std::optional<QString> path = ui().openFile(
        {QStringLiteral("选择打印数据文件"), QStringLiteral("EXCEL打印数据文件 (*.xls *.xlsx *.csv)"), {}, {}});
    if (!path)
        return;
    qint64 documents = 0;
    try {
        WaitCursor wait;
        documents = ImportPrintDataSheet(*path, window.document().tmpl.fields.keys(), TempDatabasePath());
    } catch (const AppError &e) {
        ui().message(FailureText(e.number(), e.description(), QStringLiteral("操作失败")), PromptTitle, MsgButtons::Ok,
                     MsgIcon::Information);
        return;
    }
    PrintingHandOver &handOver = window.handOver();
    SeriesState &series = window.series();
    if (documents == 0) {
        // An earlier import not printed yet is over too: its rows no longer make up a series.
        EndImportedSeries(handOver, series);
        return;
    }
    handOver.printCount = documents;
    series.ImportBatchMode = true;
    series.ImportAutoPrint = true;
    QPointer<PrintingWindow> alive(&window);
    auto dropUnstartedRun = [&] {
        // A press that started no run (busy job, no template, a failure) leaves no import
        // behind for the user's next 打印 or a later batch of units.
        if (!alive || !series.ImportAutoPrint)
            return;
        series.ImportAutoPrint = false;
        EndImportedSeries(handOver, series);
    };
    try {
        window.fillFieldsFromTempRow(1);
        window.printDocument();
    } catch (...) {
        dropUnstartedRun();
        throw;
    }
    dropUnstartedRun();
}

} // namespace

PrintJob &PrintingJob()
{
    static CurrentPrinterSeam current;
    static PrintJob job(current);
    return job;
}

void InstallPrintingWindowPrintCommands(PrinterSeam *seam)
{
    seamSlot() = seam;
    PrintingCommands &c = PrintingWindowCommands();
    c.print = printWindow;
    c.preview = previewWindow;
    c.printOptions = optionsDialog;
    c.saveRecord = saveRecord;
    c.recordsBrowser = [](PrintingWindow &) { ShowPrintRecordsBrowser(); };
    c.importSheet = importSheet;
}

} // namespace rz
