// The print job on the PDF printer seam: copies, batches with copies in page order, cancel after
// a page, refusals before anything prints, the lock against a second run, the page set-up
// (paper, orientation, offsets), quality, and the serial numbers a run stores. What a run leaves
// besides (Data.ini, remembered contents, the usual document) is the printing session's:
// tst_printing_session.
// 999 copies go to a printer that keeps each page's texts instead of writing a PDF: the PDF
// writer's buffers per page made that row cost minutes under the sanitizers on a busy machine.
// The other rows print to PDF.
#include "page_text_printer.h"
#include "print_job_fixture.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "rz_test.h"
#include "shared/ini_settings.h"
#include "document/document_name.h"
#include "document/template_file.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

// One run of a job on the PDF seam: the batch source, a recording sink for the print records,
// and a run that stores nothing unless a test says so.
struct JobFixture {
    explicit JobFixture(QString pdfPath, const QStringList &installed = {QStringLiteral("PDF")})
        : pdf(std::move(pdfPath)), seam(pdf, installed)
    {
        QFile::remove(pdf);
        job.setRecordSink(&sink);
        run.storeRunResults = false;
    }
    PrintOutcome runJob() { return job.run(source, run); }

    BatchSource source;
    QString pdf;
    PdfPrinterSeam seam;
    PrintJob job{seam};
    RecordingSink sink;
    PrintRun run;
};

} // namespace

class TestPrintJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copies_data();
    void copies();
    void documentCount_data();
    void documentCount();
    void batchWithCopiesPrintsInOrder();
    void cancelAfterPage_data();
    void cancelAfterPage();
    void refusedBeforePrinting_data();
    void refusedBeforePrinting();
    void secondRunWaitsForTheFirst();
    void pageSetup_data();
    void pageSetup();
    void qualityGoesToThePrinter_data();
    void qualityGoesToThePrinter();
    void drawingFailureEndsTheRun_data();
    void drawingFailureEndsTheRun();
    void runStoresItsResults();
    void recordFailureKeepsSerialsAndContents();
    void numberNotStoredStopsTheRun_data();
    void numberNotStoredStopsTheRun();

private:
    QString pdfPath(const QString &name) { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestPrintJob::initTestCase()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
}

void TestPrintJob::copies_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pages"); // 0: refused
    QTest::addColumn<bool>("pdf");  // false: the pages' texts only
    QTest::newRow("one") << "1" << 1 << true;
    QTest::newRow("three, blanks around") << " 3 " << 3 << true;
    QTest::newRow("highest") << "999" << 999 << false;
    QTest::newRow("leading zero") << "02" << 2 << true;
    QTest::newRow("zero") << "0" << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("letters") << "abc" << 0 << true;
    QTest::newRow("negative") << "-2" << 0 << true;
    QTest::newRow("fraction") << "0.5" << 0 << true;
    QTest::newRow("two and a half") << "2.5" << 0 << true;
    QTest::newRow("above 999") << "1000" << 0 << true;
    // clang-format on
}

void TestPrintJob::copies()
{
    QFETCH(QString, text);
    QFETCH(int, pages);
    QFETCH(bool, pdf);
    JobFixture f(pdfPath(QStringLiteral("copies.pdf")));
    PageTextPrinterSeam pageTexts;
    PrintJob textJob(pageTexts);
    textJob.setRecordSink(&f.sink);
    bool asked = false;
    f.run.copiesText = text;
    f.run.confirm = [&] { return asked = true; };
    const PrintOutcome out = pdf ? f.runJob() : textJob.run(f.source, f.run);
    if (pages == 0) {
        QCOMPARE(out.status, PrintOutcome::Status::Refused);
        QCOMPARE(out.message, CopiesRefusedMessage);
        QVERIFY(!asked); // refused before the question
        QVERIFY(!QFile::exists(f.pdf));
        return;
    }
    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QCOMPARE(out.pagesPrinted, pages);
    if (pdf) {
        QCOMPARE(pdfPageCount(f.pdf), pages);
    } else {
        // Every copy is the same page, with the document's name and its one serial number.
        const QList<QStringList> sent = pageTexts.pages();
        QCOMPARE(sent.size(), pages);
        QVERIFY2(sent.first().contains(QStringLiteral("ALPHA")), qPrintable(sent.first().join(u'|')));
        QVERIFY(sent.first().contains(QStringLiteral("0009")));
        QCOMPARE(sent.count(sent.first()), pages);
    }
    QCOMPARE(f.source.current.value(2), QStringLiteral("0010")); // one document, one serial step
}

// A batch hand-over with no ticked unit leaves a count of 0: that run prints nothing and says so,
// instead of printing the document on screen as one.
void TestPrintJob::documentCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("pages"); // 0: refused
    QTest::newRow("empty batch") << qint64(0) << 0;
    QTest::newRow("one unit") << qint64(1) << 1;
    QTest::newRow("batch of three") << qint64(3) << 3;
}

void TestPrintJob::documentCount()
{
    QFETCH(qint64, count);
    QFETCH(int, pages);
    JobFixture f(pdfPath(QStringLiteral("count.pdf")));
    QSignalSpy started(&f.job, &PrintJob::runStarted);
    bool asked = false;
    f.run.recordCount = count;
    f.run.confirm = [&] { return asked = true; };
    const PrintOutcome out = f.runJob();
    if (pages == 0) {
        QCOMPARE(out.status, PrintOutcome::Status::Refused);
        QCOMPARE(out.message, NothingToPrintMessage);
        QVERIFY(!asked);
        QCOMPARE(started.size(), 0);
        QCOMPARE(out.documentsPrinted, 0);
        QVERIFY(!QFile::exists(f.pdf));
        QVERIFY(f.sink.saved.isEmpty());
        QCOMPARE(f.source.current.value(2), QStringLiteral("0009")); // no number was used up
        return;
    }
    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QCOMPARE(out.message, QStringLiteral("操作完成！"));
    QCOMPARE(out.documentsPrinted, count);
    QCOMPARE(pdfPageCount(f.pdf), pages);
    QCOMPARE(f.sink.saved, f.source.names.mid(0, pages));
}

void TestPrintJob::batchWithCopiesPrintsInOrder()
{
    JobFixture f(pdfPath(QStringLiteral("batch.pdf")));
    QSignalSpy progress(&f.job, &PrintJob::recordStarted);
    f.run.copiesText = QStringLiteral("2");
    f.run.recordCount = 3;
    const PrintOutcome out = f.runJob();

    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QCOMPARE(out.message, QStringLiteral("操作完成！"));
    QCOMPARE(pdfPageCount(f.pdf), 6);
    const QStringList order = pageNames(pdfWords(f.pdf), f.source.names);
    QCOMPARE(order, QStringList({"ALPHA", "ALPHA", "BRAVO", "BRAVO", "CHARLIE", "CHARLIE"}));
    // One record per document with the number it printed; the serial goes up once per document.
    QCOMPARE(f.sink.saved, QStringList({"ALPHA", "BRAVO", "CHARLIE"}));
    QCOMPARE(f.sink.serials, QStringList({"0009", "0010", "0011"}));
    QCOMPARE(f.source.current.value(2), QStringLiteral("0012"));
    // Rows 2 and 3 before their documents and nothing after (the session shows row 1 again); the
    // row source opened once.
    QCOMPARE(f.source.loads, QList<qint64>({2, 3}));
    QCOMPARE(f.source.runsBegun, 1);
    QCOMPARE(f.source.runsEnded, 1);
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.at(1).at(0).toLongLong(), 2);
    QCOMPARE(progress.at(1).at(1).toLongLong(), 3);
}

void TestPrintJob::cancelAfterPage_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("afterPage"); // 0: cancelled as the first document starts
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QList<qint64>>("loads");
    QTest::newRow("before the first page") << 0 << 0 << QStringList() << "0009" << QList<qint64>{};
    QTest::newRow("between copies of document 1") << 1 << 1 << QStringList{"ALPHA"} << "0010" << QList<qint64>{};
    QTest::newRow("during document 2") << 3 << 3 << QStringList{"ALPHA", "BRAVO"} << "0011" << QList<qint64>{2};
    QTest::newRow("after document 2") << 4 << 4 << QStringList{"ALPHA", "BRAVO"} << "0011" << QList<qint64>{2};
    // clang-format on
}

void TestPrintJob::cancelAfterPage()
{
    QFETCH(int, afterPage);
    QFETCH(int, pages);
    QFETCH(QStringList, records);
    QFETCH(QString, serial);
    QFETCH(QList<qint64>, loads);
    JobFixture f(pdfPath(QStringLiteral("cancel.pdf")));
    PrintJob &job = f.job;
    int seen = 0;
    if (afterPage == 0)
        connect(&job, &PrintJob::recordStarted, &job, &PrintJob::cancel);
    connect(&job, &PrintJob::pagePrinted, &job, [&] {
        if (++seen == afterPage)
            job.cancel();
    });
    f.run.copiesText = QStringLiteral("2");
    f.run.recordCount = 3;
    const PrintOutcome out = f.runJob();

    QCOMPARE(out.status, PrintOutcome::Status::Cancelled);
    QVERIFY2(out.message.contains(QStringLiteral("已取消")), qPrintable(out.message));
    QVERIFY(!out.message.contains(QStringLiteral("操作完成")));
    QCOMPARE(out.pagesPrinted, pages);
    if (pages == 0)
        QVERIFY(!QFile::exists(f.pdf)); // nothing was sent
    else
        QCOMPARE(pdfPageCount(f.pdf), pages);
    QCOMPARE(f.sink.saved, records);
    QCOMPARE(f.source.current.value(2), serial);
    QCOMPARE(f.source.loads, loads);
}

void TestPrintJob::refusedBeforePrinting_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    using S = PrintOutcome::Status;
    QTest::newRow("printer not installed") << QStringList{"PDF"} << "财务部激光" << true << int(S::Refused)
                                           << UnknownPrinterMessage(QStringLiteral("财务部激光"));
    // A template's printer name is quoted by its start only.
    QTest::newRow("printer of a long name") << QStringList{"PDF"} << QString(100000, u'打') << true << int(S::Refused)
                                            << QStringLiteral("打印机“") + QString(40, u'打') + QStringLiteral("…”没有安装，未打印。\r\n请在“选项”里选择已安装的打印机。");
    QTest::newRow("no printer at all") << QStringList() << "" << true << int(S::Refused) << NoPrinterMessage;
    QTest::newRow("not confirmed") << QStringList{"PDF"} << "PDF" << false << int(S::NotConfirmed) << "";
    // clang-format on
}

void TestPrintJob::refusedBeforePrinting()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, printer);
    QFETCH(bool, confirmed);
    QFETCH(int, status);
    QFETCH(QString, message);
    JobFixture f(pdfPath(QStringLiteral("refused.pdf")), installed);
    f.source.settings.PRTname = printer;
    f.run.confirm = [&] { return confirmed; };
    const PrintOutcome out = f.runJob();
    QCOMPARE(int(out.status), status);
    QCOMPARE(out.message, message);
    if (!printer.isEmpty() && !installed.contains(printer))
        QVERIFY(out.message.contains(printer.left(40)));
    QVERIFY(!QFile::exists(f.pdf));
    QVERIFY(f.sink.saved.isEmpty());
    QCOMPARE(f.source.current.value(2), QStringLiteral("0009"));
}

void TestPrintJob::secondRunWaitsForTheFirst()
{
    JobFixture f(pdfPath(QStringLiteral("lock.pdf")));
    PrintJob &job = f.job;
    const PrintRun &run = f.run;
    f.run.recordCount = 3;
    PrintOutcome inner;
    QStringList order;
    connect(&job, &PrintJob::pagePrinted, &job, [&](qint64 record) {
        if (record != 1)
            return;
        // A second 打印 or a request arriving while pages go out.
        BatchSource other;
        inner = job.run(other, run);
        job.whenIdle([&] { order << QStringLiteral("request"); });
        order << QStringLiteral("page");
    });
    QVERIFY(!job.isRunning());
    const PrintOutcome out = f.runJob();
    order << QStringLiteral("run ended");
    QCOMPARE(inner.status, PrintOutcome::Status::Refused);
    QCOMPARE(inner.message, RunBusyMessage);
    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QVERIFY(!job.isRunning());
    QTRY_COMPARE(order, QStringList({"page", "run ended", "request"}));
    // Idle: a request runs at once.
    job.whenIdle([&] { order << QStringLiteral("now"); });
    QCOMPARE(order.last(), QStringLiteral("now"));
}

void TestPrintJob::pageSetup_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPointF>("offsetH"); // rightward, downward with 横向打印
    QTest::addColumn<QPointF>("offsetZ"); // rightward, downward with 纵向打印
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<QPointF>("nameAt");
    QTest::newRow("custom paper, 横向打印")
        << papers::Custom << 1 << QPointF() << QPointF() << QSizeF(230, 127) << QPointF(kNameX, kNameY);
    QTest::newRow("custom paper, offsets right 5 and up 3") << papers::Custom << 1 << QPointF(5, -3) << QPointF(9, 9)
                                                            << QSizeF(230, 127) << QPointF(kNameX + 5, kNameY - 3);
    QTest::newRow("A4, 横向打印: no paper offset")
        << papers::A4 << 1 << QPointF() << QPointF() << QSizeF(210, 297) << QPointF(kNameX, kNameY);
    // 纵向打印 on A4: landscape, and the document pushed down to the lower edge: 210 - 127 mm.
    QTest::newRow("A4, 纵向打印 with its offsets") << papers::A4 << 2 << QPointF(9, 9) << QPointF(2, 4)
                                                   << QSizeF(297, 210) << QPointF(kNameX + 2, kNameY + 83 + 4);
    QTest::newRow("A3, 横向打印") << papers::A3 << 1 << QPointF() << QPointF() << QSizeF(297, 420)
                                  << QPointF(kNameX, kNameY);
}

void TestPrintJob::pageSetup()
{
    QFETCH(QString, paper);
    QFETCH(int, orientation);
    QFETCH(QPointF, offsetH);
    QFETCH(QPointF, offsetZ);
    QFETCH(QSizeF, pageMm);
    QFETCH(QPointF, nameAt);
    JobFixture f(pdfPath(QStringLiteral("setup.pdf")));
    PrintSettings &settings = f.source.settings;
    settings.PRTPaperSize = paper;
    settings.PRTotn = orientation;
    settings.PRThpx = SingleMillimetres(float(offsetH.x()));
    settings.PRThpy = SingleMillimetres(float(offsetH.y()));
    settings.PRTzpx = SingleMillimetres(float(offsetZ.x()));
    settings.PRTzpy = SingleMillimetres(float(offsetZ.y()));
    QCOMPARE(f.runJob().status, PrintOutcome::Status::Completed);

    const QSizeF page = pdfPageSizeMm(f.pdf);
    QVERIFY2(std::abs(page.width() - pageMm.width()) < 0.2 && std::abs(page.height() - pageMm.height()) < 0.2,
             qPrintable(QStringLiteral("page %1 x %2 mm").arg(page.width()).arg(page.height())));
    const QList<PdfWord> words = pdfWords(f.pdf);
    const auto name = std::find_if(words.begin(), words.end(), [](const PdfWord &w) { return w.text == u"ALPHA"; });
    QVERIFY(name != words.end());
    const QString where = QStringLiteral("name at %1, %2").arg(name->topLeftMm.x()).arg(name->topLeftMm.y());
    QVERIFY2(std::abs(name->topLeftMm.x() - nameAt.x()) < 0.3, qPrintable(where));
    // pdftotext's box starts at the font's ascent above the glyph origin: within a millimetre.
    QVERIFY2(std::abs(name->topLeftMm.y() - nameAt.y()) < 1.0, qPrintable(where));
}

void TestPrintJob::qualityGoesToThePrinter_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("差") << "差" << QStringList{"print-quality", "3"};
    QTest::newRow("一般") << "一般" << QStringList{"print-quality", "4"};
    QTest::newRow("最好") << "最好" << QStringList{"print-quality", "5"};
    QTest::newRow("typed text leaves the printer's quality") << "超高" << QStringList();
    // clang-format on
}

void TestPrintJob::qualityGoesToThePrinter()
{
    QFETCH(QString, quality);
    QFETCH(QStringList, options);
    JobFixture f(pdfPath(QStringLiteral("quality.pdf")));
    f.source.settings.PRTmod = quality;
    QCOMPARE(f.runJob().status, PrintOutcome::Status::Completed);
    QCOMPARE(f.seam.lastQualityOptions, options);
}

void TestPrintJob::drawingFailureEndsTheRun_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<qint64>("failingDocument");
    QTest::addColumn<int>("failingCopy");
    QTest::addColumn<int>("pages");           // in the PDF: the unfinished one too
    QTest::addColumn<QString>("serialAfter"); // the number the source holds after the run
    QTest::addColumn<QString>("printed");     // what the message says went out
    // With more than one copy a document counts as printed with one whole copy: the whole pages
    // are told beside it.
    QTest::newRow("document 2's first copy") << 2 << qint64(2) << 1 << 3 << "0011"
                                             << "已打印 1/3 份单据（完整打印 2/6 张），最后一页未打印完整。";
    QTest::newRow("document 1's second copy") << 2 << qint64(1) << 2 << 2 << "0010"
                                              << "已打印 1/3 份单据（完整打印 1/6 张），最后一页未打印完整。";
    QTest::newRow("document 2, one copy") << 1 << qint64(2) << 1 << 2 << "0011"
                                          << "已打印 1/3 份单据，最后一页未打印完整。";
}

void TestPrintJob::drawingFailureEndsTheRun()
{
    QFETCH(int, copies);
    QFETCH(qint64, failingDocument);
    QFETCH(int, failingCopy);
    QFETCH(int, pages);
    QFETCH(QString, serialAfter);
    QFETCH(QString, printed);
    JobFixture f(pdfPath(QStringLiteral("failure.pdf")));
    BatchSource &source = f.source;
    // From the failing copy on, a spacing pitch that is no number: the renderer refuses it.
    const auto spoil = [&source] { source.tmpl.fields[3].JJ = QStringLiteral("1x"); };
    if (failingCopy == 1)
        source.onLoad = [&](qint64 i) {
            if (i == failingDocument)
                spoil();
        };
    else
        QObject::connect(&f.job, &PrintJob::pagePrinted, &f.job, [&](qint64 record, int copy) {
            if (record == failingDocument && copy == failingCopy - 1)
                spoil();
        });
    f.run.copiesText = QString::number(copies);
    f.run.recordCount = 3;
    const PrintOutcome out = f.runJob();
    QCOMPARE(out.status, PrintOutcome::Status::Failed);
    QVERIFY2(out.message.startsWith(QStringLiteral("错误13:")), qPrintable(out.message));
    QVERIFY(out.message.contains(QStringLiteral("操作失败！")));
    QVERIFY2(out.message.endsWith(QStringLiteral("\r\n") + printed), qPrintable(out.message));
    // Document 1 went out whole and keeps its record. The page begun for the failing copy goes
    // out as far as it was drawn, with its number: the count goes on after it.
    QCOMPARE(pdfPageCount(f.pdf), pages);
    QCOMPARE(pageNames(pdfWords(f.pdf), source.names).mid(0, copies), QStringList(copies, QStringLiteral("ALPHA")));
    QCOMPARE(f.sink.saved, QStringList{"ALPHA"});
    QCOMPARE(source.current.value(2), serialAfter);
    QCOMPARE(source.loads, failingDocument == 2 ? QList<qint64>({2}) : QList<qint64>());
}

namespace {

// A template file "运单" in the program folder with the source's fields.
void writeTemplate(const BatchSource &source, const QString &name)
{
    const QString path = TemplatePathFor(name);
    QVERIFY(QFile::copy(BlankTemplatePath(), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    WriteTemplateFile(path, source.tmpl);
}

QString storedInitialize(const QString &name, int id)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(name));
    SqlStatement st(*conn, QStringLiteral("SELECT initialize FROM List WHERE Id = ?"));
    st.bind({QString::number(id)});
    return st.step() ? st.text(0) : QStringLiteral("<no row>");
}

} // namespace

void TestPrintJob::runStoresItsResults()
{
    TempProgramFolder folder;
    JobFixture f(pdfPath(QStringLiteral("results.pdf")));
    const QString name = QStringLiteral("运单");
    writeTemplate(f.source, name);
    f.run.copiesText = QStringLiteral("2");
    f.run.recordCount = 2;
    f.run.documentName = name;
    f.run.storeRunResults = true;
    const PrintOutcome out = f.runJob();
    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QCOMPARE(out.message, QStringLiteral("操作完成！"));

    // The next number to print; the other results are the session's to store.
    QCOMPARE(storedInitialize(name, 2), QStringLiteral("0011"));
    QCOMPARE(storedInitialize(name, 1), QString());
    QVERIFY(!QFile::exists(DataIniPath())
            || ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")).isEmpty());
}

void TestPrintJob::recordFailureKeepsSerialsAndContents()
{
    TempProgramFolder folder;
    JobFixture f(pdfPath(QStringLiteral("record-failure.pdf")));
    const QString name = QStringLiteral("运单");
    writeTemplate(f.source, name);
    f.sink.failAt = 2;
    f.run.recordCount = 3;
    f.run.documentName = name;
    f.run.storeRunResults = true;
    const PrintOutcome out = f.runJob();

    QCOMPARE(out.status, PrintOutcome::Status::Stopped);
    QVERIFY(!out.message.contains(QStringLiteral("操作失败")));
    QVERIFY2(out.message.contains(QStringLiteral("打印记录")), qPrintable(out.message));
    QCOMPARE(out.documentsPrinted, 2);
    QCOMPARE(pdfPageCount(f.pdf), 2);
    QCOMPARE(f.sink.saved, QStringList{"ALPHA"});
    // Document 2 printed: its number is used and the next run starts after it.
    QCOMPARE(f.source.current.value(2), QStringLiteral("0011"));
    QCOMPARE(storedInitialize(name, 2), QStringLiteral("0011"));
}

// Where the records are saved on their own, the numbers are still stored before a document is
// drawn: one whose next number the template refuses (as a full disk would) is not drawn, and the
// run fails saying why. The documents before it keep their numbers and records.
void TestPrintJob::numberNotStoredStopsTheRun_data()
{
    QTest::addColumn<qint64>("documents");
    QTest::addColumn<qint64>("refused");      // the document whose next number is refused
    QTest::addColumn<QStringList>("pages");   // their names
    QTest::addColumn<QString>("stored");      // in the template, which starts with none
    QTest::addColumn<QString>("serialAfter"); // the number the source holds after the run
    QTest::addColumn<QString>("printed");     // the message's line on what went out, "" none
    // clang-format off
    QTest::newRow("document 1 of 1") << qint64(1) << qint64(1) << QStringList() << "" << "0009" << "";
    QTest::newRow("document 2 of 3") << qint64(3) << qint64(2) << QStringList{"ALPHA", "ALPHA"} << "0010" << "0010"
                                     << "已打印 1/3 份单据（完整打印 2/6 张）。";
    // clang-format on
}

void TestPrintJob::numberNotStoredStopsTheRun()
{
    QFETCH(qint64, documents);
    QFETCH(qint64, refused);
    QFETCH(QStringList, pages);
    QFETCH(QString, stored);
    QFETCH(QString, serialAfter);
    QFETCH(QString, printed);
    TempProgramFolder folder;
    JobFixture f(pdfPath(QStringLiteral("number-refused.pdf")));
    const QString name = QStringLiteral("运单");
    writeTemplate(f.source, name);
    const QString refusedNumber = refused == 1 ? QStringLiteral("0010") : QStringLiteral("0011");
    SqlConnection::open(TemplatePathFor(name))
        ->execute(QStringLiteral("CREATE TRIGGER refuse_number BEFORE UPDATE OF initialize ON List "
                                 "WHEN NEW.initialize = '%1' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                      .arg(refusedNumber));
    f.run.copiesText = QStringLiteral("2");
    f.run.recordCount = documents;
    f.run.documentName = name;
    f.run.storeRunResults = true;
    const PrintOutcome out = f.runJob();

    QCOMPARE(out.status, PrintOutcome::Status::Failed);
    const QString refusal =
        QStringLiteral("\r\n第%1份单据的连续编号未能保存，该单据未打印。\r\n操作失败！").arg(refused);
    QVERIFY2(out.message.startsWith(QStringLiteral("错误")) && out.message.contains(refusal), qPrintable(out.message));
    QVERIFY2(out.message.endsWith(printed.isEmpty() ? refusal : QStringLiteral("\r\n") + printed),
             qPrintable(out.message));
    const QList<PdfWord> words = pdfWords(f.pdf);
    QCOMPARE(pageNames(words, f.source.names), pages);
    QStringList numbers;
    for (const PdfWord &w : words)
        if (w.text.startsWith(QLatin1String("00")))
            numbers << w.text;
    QCOMPARE(numbers, QStringList(pages.size(), QStringLiteral("0009")));
    QStringList recorded = pages;
    recorded.removeDuplicates();
    QCOMPARE(f.sink.saved, recorded);
    QCOMPARE(storedInitialize(name, 2), stored);
    QCOMPARE(f.source.current.value(2), serialAfter);
}

RZ_TEST_MAIN(TestPrintJob)
#include "tst_print_job.moc"
