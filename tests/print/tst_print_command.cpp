// 打印 as a window runs it: the confirmation and messages through the message services, the
// progress window of a batch with its 取消打印, and the outcome shown at the end.
#include "rz_widget_test.h"
#include "print_job_fixture.h"

#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "print/ui/print_command.h"
#include "print/ui/print_progress_window.h"
#include "rz_widget_test.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

// Runs RunPrintCommand with scripted message answers and a PDF printer seam, and tests the
// progress window on its own.
class TestPrintCommand : public QObject {
    Q_OBJECT
private slots:
    void askedBeforePrinting();
    void batchShowsProgressAndCancels();
    void singleDocumentShowsNoProgressWindow();
    void progressWindowFollowsTheJob();

private:
    // One temporary folder shared by all slots; each test writes its own PDF name in it.
    QTemporaryDir dir_;
};

void TestPrintCommand::askedBeforePrinting()
{
    // Each scenario calls installScriptedUi again and uses the script it returns, so its recorded
    // prompts start empty.
    ScriptedUi &scripted = installScriptedUi();
    scripted.messageAnswers = {MsgResult::Cancel};
    BatchSource source;
    const QString pdf = dir_.filePath(QStringLiteral("asked.pdf"));
    PdfPrinterSeam seam(pdf);
    PrintJob job(seam);
    PrintRun run;
    run.storeRunResults = false;
    const PrintOutcome out = RunPrintCommand(job, source, run);
    QCOMPARE(out.status, PrintOutcome::Status::NotConfirmed);
    QCOMPARE(scripted.messageTexts(), QStringList{ConfirmPrintMessage});
    QCOMPARE(scripted.prompts.at(0).buttons, MsgButtons::OkCancel);
    QVERIFY(!QFile::exists(pdf));

    // Bad copies are refused before the question.
    ScriptedUi &again = installScriptedUi();
    // "0" copies is refused, and the refusal is the only message, so the confirmation is never
    // asked.
    run.copiesText = QStringLiteral("0");
    QCOMPARE(RunPrintCommand(job, source, run).status, PrintOutcome::Status::Refused);
    QCOMPARE(again.messageTexts(), QStringList{CopiesRefusedMessage});
}

void TestPrintCommand::batchShowsProgressAndCancels()
{
    ScriptedUi &scripted = installScriptedUi();
    BatchSource source;
    PdfPrinterSeam seam(dir_.filePath(QStringLiteral("batch.pdf")));
    PrintJob job(seam);
    QPointer<PrintProgressWindow> seen;
    QString labelAtRecord2;
    // Runs inside the job's run after each page and picks the visible progress window out of the
    // top-level widgets.
    connect(&job, &PrintJob::pagePrinted, this, [&](qint64 record) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<PrintProgressWindow *>(w); p && p->isVisible())
                seen = p;
        if (record == 2 && seen) {
            // The label is updated through a queued call, so pending meta-call events are
            // delivered before it is read.
            QCoreApplication::sendPostedEvents(seen, QEvent::MetaCall); // the record shown catches up
            labelAtRecord2 = seen->labelText();
            // The user presses 取消打印 while document 2 prints.
            seen->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        }
    });
    PrintRun run;
    run.recordCount = 5;
    run.storeRunResults = false;
    const PrintOutcome out = RunPrintCommand(job, source, run);
    QVERIFY(seen || labelAtRecord2.size());
    QCOMPARE(labelAtRecord2, QStringLiteral("正在打印: 2/5"));
    QCOMPARE(out.status, PrintOutcome::Status::Cancelled);
    QCOMPARE(out.documentsPrinted, 2);
    QVERIFY(scripted.lastMessage().contains(QStringLiteral("已取消")));
    // The window closes and deletes itself, which clears the QPointer; the override cursor must be
    // gone as well.
    QTRY_VERIFY(!seen); // closed at once and gone
    QVERIFY(!QApplication::overrideCursor());
}

void TestPrintCommand::singleDocumentShowsNoProgressWindow()
{
    ScriptedUi &scripted = installScriptedUi();
    BatchSource source;
    PdfPrinterSeam seam(dir_.filePath(QStringLiteral("single.pdf")));
    PrintJob job(seam);
    // The run sets no record count; the test expects no progress window for it and exactly two
    // messages, the confirmation and then 操作完成！.
    bool progressShown = false;
    connect(&job, &PrintJob::pagePrinted, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            progressShown |= qobject_cast<PrintProgressWindow *>(w) && w->isVisible();
    });
    PrintRun run;
    run.storeRunResults = false;
    QCOMPARE(RunPrintCommand(job, source, run).status, PrintOutcome::Status::Completed);
    QVERIFY(!progressShown);
    QCOMPARE(scripted.messageTexts(), QStringList({ConfirmPrintMessage, QStringLiteral("操作完成！")}));
}

void TestPrintCommand::progressWindowFollowsTheJob()
{
    auto *w = new PrintProgressWindow;
    QPointer<PrintProgressWindow> alive(w);
    // The label and the bar both follow setProgress: 3 of 7 gives the text, a maximum of 7 and a
    // value of 3.
    w->setProgress(3, 7);
    QCOMPARE(w->labelText(), QStringLiteral("正在打印: 3/7"));
    QCOMPARE(w->barMaximum(), 7);
    QCOMPARE(w->barValue(), 3);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    w->show();
    // RZ_PROGRESS_SHOT may name a file for a grab; unlike the preview shot, leaving it unset does
    // not skip the test.
    const QString shot = qEnvironmentVariable("RZ_PROGRESS_SHOT");
    if (!shot.isEmpty())
        w->grab().save(shot);
    // Clicking 取消打印 with no job running still closes the window and deletes it, which clears
    // alive.
    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QTRY_VERIFY(!alive);
}

RZ_WIDGET_TEST_MAIN(TestPrintCommand)
#include "tst_print_command.moc"
