// The print job through the real CUPS queue RZ-PDF (cups-pdf, set up by scripts/setup_cups.sh):
// a batch of 3 documents with 2 copies arrives as one PDF of 6 pages of the document's size
// with the name field where it belongs on every page; a run cancelled mid-way sends only the
// pages printed before the cancel.
#include "print_job_fixture.h"

#include "print/printer/paper_forms.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "rz_test.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace rz;
using namespace rz::test;

namespace {

const QString kQueue = QStringLiteral("RZ-PDF");

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void batchWithCopiesArrives();
    void cancelledRunSendsWhatPrinted();

private:
    QString outDir_;
};

void TestPrintQueue::initTestCase()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    if (QPrinterInfo::printerInfo(kQueue).isNull())
        QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
    outDir_ = cupsPdfOutDir();
    if (!QFileInfo(outDir_).isDir())
        QSKIP(qPrintable("cups-pdf output folder missing: " + outDir_));
    PaperForms::reset();
}

namespace {

// The name field's ink on every page of a PDF.
QList<QRectF> nameInk(const QString &pdf, int pages, const QString &scratch)
{
    QList<QRectF> boxes;
    for (int page = 1; page <= pages; ++page)
        boxes << inkBox(pdf, page, QRectF(kNameX - 3, kNameY - 3, 100, 12), 300, scratch);
    return boxes;
}

} // namespace

void TestPrintQueue::batchWithCopiesArrives()
{
    BatchSource source;
    source.settings.PRTname = kQueue;
    source.settings.PRTmod = QStringLiteral("好");
    CupsPrinterSeam cups;
    PrintJob job(cups);
    RecordingSink sink;
    job.setRecordSink(&sink);
    PrintRun run;
    run.copiesText = QStringLiteral("2");
    run.recordCount = 3;
    run.documentName = uniqueTag("batch");
    run.storeRunResults = false;
    const PrintOutcome out = job.run(source, run);
    QCOMPARE(out.status, PrintOutcome::Status::Completed);
    QCOMPARE(sink.saved.size(), 3);

    const QString pdf = waitForJob(outDir_, run.documentName);
    QVERIFY2(!pdf.isEmpty(), qPrintable("no output for " + run.documentName + " in " + outDir_));
    QCOMPARE(pdfPageCount(pdf), 6);
    // The same run printed straight to PDF is the reference: the queue's pages must carry the
    // same names in the same order at the same place.
    QTemporaryDir scratch;
    const QString direct = scratch.filePath(QStringLiteral("direct.pdf"));
    {
        BatchSource again;
        again.settings.PRTmod = source.settings.PRTmod;
        PdfPrinterSeam seam(direct);
        PrintJob reference(seam);
        PrintRun directRun = run;
        QCOMPARE(reference.run(again, directRun).status, PrintOutcome::Status::Completed);
        QCOMPARE(pageNames(pdfWords(direct), again.names),
                 QStringList({"ALPHA", "ALPHA", "BRAVO", "BRAVO", "CHARLIE", "CHARLIE"}));
    }
    const QList<QRectF> queued = nameInk(pdf, 6, scratch.path());
    const QList<QRectF> expected = nameInk(direct, 6, scratch.path());
    for (int page = 1; page <= 6; ++page) {
        // cups-pdf cuts a custom width to whole points: 230 mm arrives as 651 pt.
        const QSizeF size = pdfPageSizeMm(pdf, page);
        QVERIFY2(std::abs(size.width() - 230) < 0.5 && std::abs(size.height() - 127) < 0.5,
                 qPrintable(QStringLiteral("page %1: %2 x %3 mm").arg(page).arg(size.width()).arg(size.height())));
        const QRectF got = queued.at(page - 1), want = expected.at(page - 1);
        const QString where =
            QStringLiteral("page %1: name ink %2, straight to PDF %3").arg(page).arg(inkText(got), inkText(want));
        qInfo("%s", qPrintable(where));
        QVERIFY2(!got.isEmpty() && !want.isEmpty(), qPrintable(where));
        QVERIFY2(std::abs(got.left() - kNameX) < 0.5, qPrintable(where));
        QVERIFY2(std::abs(got.left() - want.left()) < 0.3 && std::abs(got.top() - want.top()) < 0.3, qPrintable(where));
        // The width tells the names apart: the order is the reference's.
        QVERIFY2(std::abs(got.right() - want.right()) < 0.3 && std::abs(got.bottom() - want.bottom()) < 0.3,
                 qPrintable(where));
    }
    QFile::remove(pdf);
}

void TestPrintQueue::cancelledRunSendsWhatPrinted()
{
    BatchSource source;
    source.settings.PRTname = kQueue;
    CupsPrinterSeam cups;
    PrintJob job(cups);
    int pages = 0;
    connect(&job, &PrintJob::pagePrinted, &job, [&] {
        if (++pages == 3)
            job.cancel();
    });
    PrintRun run;
    run.copiesText = QStringLiteral("2");
    run.recordCount = 3;
    run.documentName = uniqueTag("cancel");
    run.storeRunResults = false;
    const PrintOutcome out = job.run(source, run);
    QCOMPARE(out.status, PrintOutcome::Status::Cancelled);
    QVERIFY(out.message.contains(QStringLiteral("已取消")));
    QCOMPARE(out.documentsPrinted, 2);

    const QString pdf = waitForJob(outDir_, run.documentName);
    QVERIFY2(!pdf.isEmpty(), qPrintable("no output for " + run.documentName));
    QCOMPARE(pdfPageCount(pdf), 3);
    // Pages 1 and 2 carry the first name, page 3 the second (other ink).
    QTemporaryDir scratch;
    const QList<QRectF> ink = nameInk(pdf, 3, scratch.path());
    QVERIFY(std::abs(ink.at(0).width() - ink.at(1).width()) < 0.1);
    QVERIFY(std::abs(ink.at(2).left() - ink.at(0).left()) > 0.2
            || std::abs(ink.at(2).right() - ink.at(0).right()) > 0.2);
    QFile::remove(pdf);
}

RZ_TEST_MAIN(TestPrintQueue)
#include "tst_print_queue.moc"
