#include "printing/ui/printing_window_print.h"

#include "platform/app_error.h"
#include "platform/notice.h"
#include "platform/program_folder.h"
#include "platform/ui/input_hold.h"
#include "platform/ui_services.h"
#include "print/printer/print_job.h"
#include "print/print_options.h"
#include "print/printer/printer_seam.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_command.h"
#include "print/ui/print_options_dialog.h"
#include "printing/print_records.h"
#include "printing/ui/document_list_editor.h"
#include "printing/ui/list_items_editor.h"
#include "printing/ui/own_unit_editor.h"
#include "printing/ui/printing_window.h"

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

// The job as the window runs it: the confirmation, the progress window and the busy pointer, the
// application's events let in between pages, and no input to the window meanwhile (no second
// print, template change or edit while pages go out). The outcome is shown once the session has
// stored what the run left.
class WindowPrintRunner final : public PrintRunner {
public:
    WindowPrintRunner(PrintJob &job, QWidget *window) : job_(job), window_(window) {}
    bool isRunning() const override { return job_.isRunning(); }
    void setRecordSink(PrintRecordSink *sink) override { job_.setRecordSink(sink); }
    PrintOutcome run(PrintJobSource &source, const PrintRun &run) override
    {
        InputHold hold(window_);
        return RunPrintWithProgress(job_, source, run);
    }

private:
    PrintJob &job_;
    QWidget *window_;
};

// The hourglass while a sheet is read, back to the default on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

PrintJob &PrintingJob()
{
    static CurrentPrinterSeam current;
    static PrintJob job(current);
    return job;
}

void SetPrintingWindowPrinters(PrinterSeam *seam) { seamSlot() = seam; }

void PrintingWindow::printWithJob()
{
    WindowPrintRunner runner(PrintingJob(), this);
    const PrintPress press{documentName(), copiesText(), minFontSize()};
    QPointer<PrintingWindow> alive(this);
    const PrintOutcome out = session_.print(runner, press);
    ShowPrintOutcome(out);
    if (!alive)
        return;
    if (out.status == PrintOutcome::Status::Refused && !ParseCopies(press.copiesText))
        focusCopies();
    if (out.printedAll() && session_.closesAfterPrint(documentName()))
        close();
}

void PrintingWindow::showPreview()
{
    if (!session_.hasPrintableDocument())
        return;
    // The window's own: it closes with the window, whose 打印 it asks for, and while it is open
    // the window's Esc waits as it does for 选项.
    auto *preview = new PreviewWindow(renderDocument(), PreviewBackgroundPath(), 0, this);
    QPointer<PrintingWindow> owner(this);
    connect(preview, &PreviewWindow::printRequested, this, [owner] {
        if (owner)
            owner->printDocument();
    });
    // Without a window manager a new window does not take the keyboard by itself.
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void PrintingWindow::showOptions()
{
    auto *dialog = new PrintOptionsDialog(session_.options(), documentName(), printers(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PrintingWindow> owner(this);
    // The dialog is modeless: 确定 writes the printer into the document shown then.
    dialog->followDocument([owner] { return owner ? owner->documentName() : QString(); });
    connect(dialog, &PrintOptionsDialog::applied, this, [owner](const PrintOptions &o) {
        if (owner)
            owner->session().applyOptions(o);
    });
    // Without a window manager a new window does not take the keyboard by itself.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void PrintingWindow::saveRecord()
{
    settleFieldEdit(); // the record keeps what would print
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        session_.saveRecord({documentName(), copiesText(), minFontSize()});
        QApplication::restoreOverrideCursor();
        ui().message(QStringLiteral("已保存至打印记录！"), PromptTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const AppError &e) {
        QApplication::restoreOverrideCursor();
        ui().message(QStringLiteral("错误:") + QString::number(e.number()) + QStringLiteral("\r\n操作失败！"),
                     PromptTitle, MsgButtons::Ok, MsgIcon::Information);
    }
}

// 导入EXCEL数据打印: stages the sheet's rows in Temp, shows row 1 and presses 打印, whose run
// prints every row. Until a sheet with documents is read, the staged batch and its count stay.
void PrintingWindow::importSheet()
{
    if (PrintingJob().isRunning()) {
        ui().message(RunBusyMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // Without a template there is nothing to print the rows into; Temp keeps what it holds.
    if (!session_.hasPrintableDocument()) {
        ui().message(NoDocumentMessage, PromptTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // An amount field's edit ends before the menu's file dialog, not after the rows went in.
    settleFieldEdit();
    const std::optional<QString> path = ui().openFile(
        {QStringLiteral("选择打印数据文件"), QStringLiteral("EXCEL打印数据文件 (*.xls *.xlsx *.csv)"), {}, {}});
    if (!path)
        return;
    StagedSheet staged;
    {
        WaitCursor wait;
        staged = session_.importSheet(*path);
    }
    if (staged.failure) {
        const AppError &e = *staged.failure;
        ui().message(FailureText(e.number(), e.description(), QStringLiteral("操作失败")), PromptTitle, MsgButtons::Ok,
                     MsgIcon::Information);
        return;
    }
    if (staged.documents == 0)
        return;
    QPointer<PrintingWindow> alive(this);
    try {
        printDocument();
    } catch (...) {
        if (alive)
            session_.dropUnstartedSeries();
        throw;
    }
    if (alive)
        session_.dropUnstartedSeries();
}

void PrintingWindow::showOwnUnitEditor()
{
    // The editor is the window's own: the window outlives it.
    ShowOwnUnitEditor(this, ownUnitText(),
                      [this](const QStringList &names, const QString &text) { setOwnUnits(names, text); });
}

void PrintingWindow::showDocumentListEditor() { ShowDocumentListEditor(*this); }

void PrintingWindow::showListEditor(int fieldId) { ShowListItemsEditor(*this, fieldId); }

} // namespace rz
