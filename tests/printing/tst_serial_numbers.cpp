// Serial numbers are never printed twice: each printed document stores the next number with its
// print record, under the template's lock. A run killed part way keeps the numbers of what it
// printed, two programs printing one template at once print distinct numbers, a window whose
// number another program has used prints the next one, and a reprint prints the record's number
// without taking the template's back. The second program is this test program started again on
// the same program folder (its childRun slot).
#include "journal_only_templates.h"
#include "printing_fixture.h"

#include "../print/pdf_reading.h"
#include "platform/program_folder.h"

#include "platform/sql_connection.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "printing/print_records.h"
#include "printing/printing_hand_over.h"
#include "printing/printing_session.h"
#include "print/serial_number.h"
#include "document/scratch_pictures.h"

#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <optional>

using namespace rz;
using namespace rz::test;

namespace {

const QString kDocument = QStringLiteral("运单");
enum : int { Name = 1, Serial = 2, Picture = 3 };

void writeWaybill()
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    addKind(doc, Name, QStringLiteral("单位名称_对方"));
    addKind(doc, Serial, QStringLiteral("连续编号"));
    remember(writeTemplate(kDocument, doc), Serial, QStringLiteral("0009"));
}

// The picture field's file made unreadable for the renderer: a JPEG's head and nothing after.
void spoilPicture()
{
    QFile file(PrintingScratch().fieldPicturePath(Picture));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the picture");
    file.write(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(64, 'x'));
}

// The serial-number texts of the print records, in the order they were kept.
QStringList recordedNumbers()
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(RecordDatabasePath());
    SqlStatement rows(*conn, QStringLiteral("SELECT TX2 FROM Record ORDER BY xh"));
    QStringList numbers;
    while (rows.step())
        numbers << rows.value(0).toString();
    return numbers;
}

int recordCount()
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(RecordDatabasePath());
    SqlStatement rows(*conn, QStringLiteral("SELECT COUNT(*) FROM Record"));
    return rows.step() ? rows.value(0).toInt() : -1;
}

// The xh of the print records, in the order they were kept.
QList<qint64> recordIds()
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(RecordDatabasePath());
    SqlStatement rows(*conn, QStringLiteral("SELECT xh FROM Record ORDER BY xh"));
    QList<qint64> ids;
    while (rows.step())
        ids << rows.value(0).toLongLong();
    return ids;
}

// The numbers in a PDF, page by page: its words that start with a figure.
QStringList numbersOnPaper(const QString &pdf)
{
    QStringList numbers;
    for (const PdfWord &w : pdfWords(pdf))
        if (!w.text.isEmpty() && w.text.at(0).isDigit())
            numbers << w.text;
    return numbers;
}

QString storedNumber()
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(kDocument));
    SqlStatement st(*conn, QStringLiteral("SELECT initialize FROM List WHERE Id = '2'"));
    return st.step() ? st.value(0).toString() : QStringLiteral("<no row>");
}

// A printing session on the template as it is in the file now, keeping print records.
struct OpenDocument {
    PrintingSession session;

    OpenDocument()
    {
        PrintingHandOver h;
        h.counterparty.name = QStringLiteral("远方");
        session.handOver() = h;
        session.options().keepsRecords = true;
        if (session.loadDocument(kDocument, QTime(9, 7)).status != TemplateLoadStatus::Loaded)
            qFatal("template not loaded");
    }
    PrintingDocument &doc() { return session.document(); }
    // The print record `xh` taken back into the window, which loads its document again.
    void reprint(qint64 xh)
    {
        if (!session.takeHandOver(ReprintHandOver({kDocument, xh}), HandOverFill::KeepFields, kDocument).reprintPending
            || session.loadDocument(kDocument, QTime(9, 7)).status != TemplateLoadStatus::Loaded
            || !session.applyPendingReprint(kDocument).applied)
            qFatal("the record did not go back into the window");
    }
    // 0009 to 0011 printed, then a double click on the record of 0009: it waits for its document.
    bool printThreeThenChooseTheFirst(const QTemporaryDir &dir)
    {
        return print(3, dir.filePath(QStringLiteral("first.pdf"))).status == PrintOutcome::Status::Completed
               && session
                      .takeHandOver(ReprintHandOver({kDocument, recordIds().first()}), HandOverFill::KeepFields,
                                    kDocument)
                      .reprintPending;
    }
    // 打印 of `count` documents with print records through `job`.
    PrintOutcome print(PrintJob &job, qint64 count)
    {
        session.handOver().printCount = count;
        return session.print(job, {kDocument, QStringLiteral("1"), QStringLiteral("8.5")});
    }
    // 打印 of `count` documents into `pdf`; once document `dieAt` is drawn, the program is killed.
    PrintOutcome print(qint64 count, const QString &pdf, qint64 dieAt = 0)
    {
        PdfPrinterSeam seam(pdf);
        PrintJob job(seam);
        // Once document `dieAt` is drawn, the pages before it have gone out.
        QObject::connect(&job, &PrintJob::pagePrinted, &job, [dieAt](qint64 record) {
            if (record == dieAt)
                std::raise(SIGKILL); // no clean-up of any kind, as a killed program
        });
        return print(job, count);
    }
    // 打印 of `count` documents into `pdf` on files where the template keeps its journal; the
    // program is killed at `killAt` of the template's commit that stores document `dieAt`'s numbers.
    PrintOutcome print(qint64 count, const QString &pdf, qint64 dieAt, TemplateFileEvent killAt)
    {
        PdfPrinterSeam seam(pdf);
        PrintJob job(seam);
        // 1: document `dieAt` began; 2: its lock on the template is taken, so the template's next
        // commit is the one of its numbers.
        static std::atomic<int> stage = 0;
        UseJournalOnlyTemplates([killAt](TemplateFileEvent e) {
            int began = 1;
            if (e == TemplateFileEvent::WriteLocked)
                stage.compare_exchange_strong(began, 2);
            else if (e == killAt && stage == 2)
                std::raise(SIGKILL);
        });
        QObject::connect(&job, &PrintJob::recordStarted, &job, [dieAt](qint64 record) {
            if (record == dieAt)
                stage = 1;
        });
        return print(job, count);
    }
};

// A print job on a PDF in a folder of its own.
struct RecordingJob {
    QTemporaryDir dir;
    PdfPrinterSeam seam{dir.filePath(QStringLiteral("out.pdf"))};
    PrintJob job{seam};
};

// This program started again as a second program on `folder`, printing `count` documents.
// `killAt`, when given, puts the template on journal-only files and kills the program at that
// event of the commit of document `dieAt`'s numbers (else once document `dieAt` is drawn).
std::unique_ptr<QProcess> startSecondProgram(const QString &folder, qint64 count, qint64 dieAt, const QString &pdf,
                                             std::optional<TemplateFileEvent> killAt = std::nullopt)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RZ_CHILD_FOLDER"), folder);
    env.insert(QStringLiteral("RZ_CHILD_DOCUMENTS"), QString::number(count));
    env.insert(QStringLiteral("RZ_CHILD_DIE_AT"), QString::number(dieAt));
    env.insert(QStringLiteral("RZ_CHILD_PDF"), pdf);
    if (killAt)
        env.insert(QStringLiteral("RZ_CHILD_KILL_AT_COMMIT"), QString::number(int(*killAt)));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
    return p;
}

} // namespace

class TestSerialNumbers : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<TempProgramFolder>();
        writeWaybill();
    }
    void cleanup() { folder_.reset(); }

    // What a second program does when the others start it.
    void childRun()
    {
        const QString folder = qEnvironmentVariable("RZ_CHILD_FOLDER");
        if (folder.isEmpty())
            QSKIP("the second program of the other cases");
        folder_.reset();
        ProgramFolder::setOverride(folder);
        OpenDocument window;
        const qint64 count = qEnvironmentVariableIntValue("RZ_CHILD_DOCUMENTS");
        const QString pdf = qEnvironmentVariable("RZ_CHILD_PDF");
        const qint64 dieAt = qEnvironmentVariableIntValue("RZ_CHILD_DIE_AT");
        PrintOutcome out;
        if (qEnvironmentVariableIsSet("RZ_CHILD_KILL_AT_COMMIT"))
            out = window.print(count, pdf, dieAt,
                               TemplateFileEvent(qEnvironmentVariableIntValue("RZ_CHILD_KILL_AT_COMMIT")));
        else
            out = window.print(count, pdf, dieAt);
        QVERIFY2(out.status == PrintOutcome::Status::Completed, qPrintable(out.message));
    }

    // Killed while document 4's page is not yet out: documents 1 to 3 keep their records and their
    // numbers. Document 4's commits, under way while its page was drawn, have ended or not, or
    // ended in the template only: the template commits first, whether the files keep a write-ahead
    // log or their journal, so a kill between the two leaves document 4's number taken without its
    // record (it never printed), never a record whose number could print again. The next run goes
    // on after the stored number. Where the template cannot keep a log and Record.mdb can, the kill
    // comes as the template commits document 4's numbers, or just after.
    void killedRunKeepsWhatItPrinted_data()
    {
        QTest::addColumn<int>("killAt");   // a TemplateFileEvent; -1: once document 4 is drawn
        QTest::addColumn<QString>("left"); // the number stored after the kill, "" for either
        QTest::newRow("both files keep a log") << -1 << QString();
        QTest::newRow("template keeps its journal, killed as it commits")
            << int(TemplateFileEvent::JournalGoing) << "0012";
        QTest::newRow("template keeps its journal, killed once it committed")
            << int(TemplateFileEvent::JournalGone) << "0013";
    }
    void killedRunKeepsWhatItPrinted()
    {
        QFETCH(int, killAt);
        QFETCH(QString, left);
        QTemporaryDir dir;
        std::unique_ptr<QProcess> killed =
            startSecondProgram(folder_->path(), 6, 4, dir.filePath("killed.pdf"),
                               killAt < 0 ? std::nullopt : std::optional(TemplateFileEvent(killAt)));
        QVERIFY(killed->waitForFinished(60000));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        if (killAt >= 0) {
            // The killed run kept the template on its journal and Record.mdb on its log.
            QVERIFY(!QFile::exists(TemplatePathFor(kDocument) + QStringLiteral("-wal")));
            QVERIFY(QFile::exists(RecordDatabasePath() + QStringLiteral("-wal")));
        }
        QStringList numbers{"0009", "0010", "0011"};
        if (recordedNumbers().size() == 4)
            numbers << "0012";
        QCOMPARE(recordedNumbers(), numbers);
        const QString stored = storedNumber();
        QVERIFY2(stored == NextSerialNumber(numbers.last()) || (numbers.size() == 3 && stored == "0013"),
                 qPrintable(stored));
        if (!left.isEmpty())
            QCOMPARE(stored, left);

        OpenDocument window;
        QCOMPARE(window.print(2, dir.filePath("next.pdf")).status, PrintOutcome::Status::Completed);
        numbers << stored << NextSerialNumber(stored);
        QCOMPARE(recordedNumbers(), numbers);
        QCOMPARE(storedNumber(), NextSerialNumber(numbers.last()));
        // The files are back on their journal, which the killed run had left for its log.
        for (const QString &file : {TemplatePathFor(kDocument), RecordDatabasePath()}) {
            QVERIFY2(!QFile::exists(file + QStringLiteral("-wal")), qPrintable(file));
            std::unique_ptr<SqlConnection> conn = SqlConnection::open(file);
            SqlStatement mode(*conn, QStringLiteral("PRAGMA journal_mode"));
            QVERIFY(mode.step());
            QCOMPARE(mode.value(0).toString(), QStringLiteral("delete"));
        }
    }

    // Two programs printing the same template at the same time never print the same number.
    void twoProgramsPrintDistinctNumbers()
    {
        QTemporaryDir dir;
        constexpr int kEach = 25;
        std::unique_ptr<QProcess> first = startSecondProgram(folder_->path(), kEach, 0, dir.filePath("1.pdf"));
        std::unique_ptr<QProcess> second = startSecondProgram(folder_->path(), kEach, 0, dir.filePath("2.pdf"));
        QVERIFY(first->waitForFinished(120000) && second->waitForFinished(120000));
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(second->exitCode(), 0);
        QStringList numbers = recordedNumbers();
        QCOMPARE(numbers.size(), 2 * kEach);
        numbers.sort();
        numbers.removeDuplicates();
        QCOMPARE(numbers.size(), 2 * kEach);
        QCOMPARE(numbers.first(), QStringLiteral("0009"));
        QCOMPARE(numbers.last(), QStringLiteral("0058"));
        QCOMPARE(storedNumber(), QStringLiteral("0059"));
        // Each program's PDF holds the numbers of its own records.
        const QList<PdfWord> words = pdfWords(dir.filePath("1.pdf")) + pdfWords(dir.filePath("2.pdf"));
        QStringList printed;
        for (const PdfWord &w : words)
            if (w.text.startsWith(QLatin1String("00")))
                printed << w.text;
        printed.sort();
        QCOMPARE(printed, numbers);
    }

    // A document that fails while it is drawn has a page on the printer already, whole or not,
    // and it goes out with the run: the numbers on it stay used, whether its commit goes with
    // serial numbers or holds the record alone. A document with a whole copy out keeps its
    // record; the message says how many went out (and with more copies, how many whole pages) and
    // that the last page is unfinished.
    void failedDocumentKeepsWhatWentOut_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<qint64>("documents");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<qint64>("failingDocument");
        QTest::addColumn<int>("failingCopy");
        QTest::addColumn<QStringList>("records"); // their numbers ("-" without a serial field)
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed"); // the message's last line
        // clang-format off
        QTest::newRow("document 2 of 3") << true << qint64(3) << "1" << qint64(2) << 1
                                         << QStringList{"0009"} << "0011" << "已打印 1/3 份单据，最后一页未打印完整。";
        // A document counts as printed with one whole copy: the whole pages are told beside it.
        QTest::newRow("copy 2 of 2") << true << qint64(1) << "2" << qint64(1) << 2 << QStringList{"0009"} << "0010"
                                     << "已打印 1/1 份单据（完整打印 1/2 张），最后一页未打印完整。";
        QTest::newRow("copy 2 of 3") << true << qint64(1) << "3" << qint64(1) << 2 << QStringList{"0009"} << "0010"
                                     << "已打印 1/1 份单据（完整打印 1/3 张），最后一页未打印完整。";
        QTest::newRow("document 2 of 3, copy 1 of 2") << true << qint64(3) << "2" << qint64(2) << 1
                                                      << QStringList{"0009"} << "0011"
                                                      << "已打印 1/3 份单据（完整打印 2/6 张），最后一页未打印完整。";
        QTest::newRow("the first page") << true << qint64(2) << "1" << qint64(1) << 1
                                        << QStringList{} << "0010" << "已打印 0/2 份单据，最后一页未打印完整。";
        QTest::newRow("record alone, document 2 of 3") << false << qint64(3) << "1" << qint64(2) << 1
                                                       << QStringList{"-"} << "" << "已打印 1/3 份单据，最后一页未打印完整。";
        // clang-format on
    }
    void failedDocumentKeepsWhatWentOut()
    {
        QFETCH(bool, numbered);
        QFETCH(qint64, documents);
        QFETCH(QString, copies);
        QFETCH(qint64, failingDocument);
        QFETCH(int, failingCopy);
        QFETCH(QStringList, records);
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        addKind(doc, Name, QStringLiteral("单位名称_对方"));
        if (numbered)
            addKind(doc, Serial, QStringLiteral("连续编号"));
        addKind(doc, Picture, QStringLiteral("图片")).Pic = formPictureJpeg(40, 20);
        const QString path = writeTemplate(kDocument, doc);
        if (numbered)
            remember(path, Serial, QStringLiteral("0009"));
        OpenDocument window;
        RecordingJob job;
        // The picture can no longer be read from the failing copy on: the renderer refuses it,
        // with the name and the number drawn already.
        if (failingCopy > 1)
            QObject::connect(&job.job, &PrintJob::pagePrinted, &job.job, [&](qint64 record, int copy) {
                if (record == failingDocument && copy == failingCopy - 1)
                    spoilPicture();
            });
        else
            QObject::connect(&job.job, &PrintJob::recordStarted, &job.job, [&](qint64 record) {
                if (record == failingDocument)
                    spoilPicture();
            });
        window.session.handOver().printCount = documents;
        const PrintOutcome out = window.session.print(job.job, {kDocument, copies, QStringLiteral("8.5")});
        QCOMPARE(out.status, PrintOutcome::Status::Failed);
        QVERIFY2(out.message.endsWith(QStringLiteral("\r\n") + printed), qPrintable(out.message));
        if (!numbered) {
            QCOMPARE(recordCount(), records.size());
            return;
        }
        QCOMPARE(recordedNumbers(), records);
        // Every number on paper, the unfinished page's too, is used: the count goes on after them.
        QStringList onPaper;
        for (const PdfWord &w : pdfWords(job.dir.filePath(QStringLiteral("out.pdf"))))
            if (w.text.startsWith(QLatin1String("00")))
                onPaper << w.text;
        onPaper.removeDuplicates();
        QCOMPARE(NextSerialNumber(onPaper.last()), stored);
        QCOMPARE(storedNumber(), stored);
        QCOMPARE(window.doc().field(Serial)->value, stored);
        QFile::remove(PrintingScratch().fieldPicturePath(Picture)); // no picture draws nothing
        QCOMPARE(window.print(1, job.dir.filePath(QStringLiteral("next.pdf"))).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers(), records + QStringList{stored});
    }

    // The template refuses to store a document's next number (as a full disk or an I/O error
    // would): that document is not drawn, since a page once drawn goes out with the job, and the
    // run fails saying why. The documents before it went out with their numbers stored and their
    // records kept; no number on paper is one the next 打印 prints again.
    void numberNotStoredStopsTheRun_data()
    {
        QTest::addColumn<qint64>("documents");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("records");        // 打印记录
        QTest::addColumn<qint64>("refused");      // the document whose next number is refused
        QTest::addColumn<QStringList>("onPaper"); // page by page
        QTest::addColumn<QString>("printed");     // the message's line on what went out, "" none
        // clang-format off
        QTest::newRow("document 1 of 1") << qint64(1) << "1" << true << qint64(1) << QStringList{} << "";
        QTest::newRow("document 2 of 3") << qint64(3) << "1" << true << qint64(2) << QStringList{"0009"}
                                         << "已打印 1/3 份单据。";
        QTest::newRow("document 2 of 3, no records") << qint64(3) << "1" << false << qint64(2) << QStringList{"0009"}
                                                     << "已打印 1/3 份单据。";
        QTest::newRow("document 2 of 3, copies 2") << qint64(3) << "2" << true << qint64(2)
                                                   << QStringList{"0009", "0009"} << "已打印 1/3 份单据（完整打印 2/6 张）。";
        QTest::newRow("document 1 of 1, copies 2, no records") << qint64(1) << "2" << false << qint64(1)
                                                               << QStringList{} << "";
        // clang-format on
    }
    void numberNotStoredStopsTheRun()
    {
        QFETCH(qint64, documents);
        QFETCH(QString, copies);
        QFETCH(bool, records);
        QFETCH(qint64, refused);
        QFETCH(QStringList, onPaper);
        QFETCH(QString, printed);
        OpenDocument window;
        window.session.options().keepsRecords = records;
        // The loader refuses a template that holds a trigger: the refusal comes once the window
        // has the document.
        QString refusedNumber = QStringLiteral("0009");
        for (qint64 i = 0; i < refused; ++i)
            refusedNumber = NextSerialNumber(refusedNumber);
        execOn(TemplatePathFor(kDocument),
               QStringLiteral("CREATE TRIGGER refuse_number BEFORE UPDATE OF initialize ON List "
                              "WHEN NEW.Id = '2' AND NEW.initialize = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                   .arg(refusedNumber));
        RecordingJob job;
        window.session.handOver().printCount = documents;
        const PrintOutcome out = window.session.print(job.job, {kDocument, copies, QStringLiteral("8.5")});
        QCOMPARE(out.status, PrintOutcome::Status::Failed);
        const QString refusal =
            QStringLiteral("\r\n第%1份单据的连续编号未能保存，该单据未打印。\r\n操作失败！").arg(refused);
        QVERIFY2(out.message.startsWith(QStringLiteral("错误")) && out.message.contains(refusal),
                 qPrintable(out.message));
        QVERIFY2(out.message.endsWith(printed.isEmpty() ? refusal : QStringLiteral("\r\n") + printed),
                 qPrintable(out.message));
        QVERIFY(!out.message.contains(QStringLiteral("操作完成")));

        // Every number on paper is stored as used, with its record; the template and the window
        // hold the first number that is not on paper.
        QCOMPARE(numbersOnPaper(job.dir.filePath(QStringLiteral("out.pdf"))), onPaper);
        const QString stored = onPaper.isEmpty() ? QStringLiteral("0009") : NextSerialNumber(onPaper.last());
        QCOMPARE(storedNumber(), stored);
        QStringList recorded = onPaper;
        recorded.removeDuplicates();
        if (records && !recorded.isEmpty())
            QCOMPARE(recordedNumbers(), recorded);
        else
            QCOMPARE(recordCount(), 0);
        QCOMPARE(window.doc().field(Serial)->value, stored);

        // Once the template takes numbers again, the next 打印 prints one that is not on paper.
        execOn(TemplatePathFor(kDocument), QStringLiteral("DROP TRIGGER refuse_number"));
        QCOMPARE(window.print(1, job.dir.filePath(QStringLiteral("next.pdf"))).status, PrintOutcome::Status::Completed);
        QCOMPARE(numbersOnPaper(job.dir.filePath(QStringLiteral("next.pdf"))), QStringList{stored});
        QVERIFY(!onPaper.contains(stored));
        QCOMPARE(storedNumber(), NextSerialNumber(stored));
    }

    // A number typed in full-width figures (a Chinese input method in full-width mode) counts on
    // in full width, and the template's number moves past the ones printed.
    void fullWidthNumberCountsOn()
    {
        QTemporaryDir dir;
        OpenDocument window;
        window.doc().setFieldText(Serial, QStringLiteral("００１２"));
        QCOMPARE(window.print(3, dir.filePath("wide.pdf")).status, PrintOutcome::Status::Completed);
        const QStringList printed{QStringLiteral("００１２"), QStringLiteral("００１３"), QStringLiteral("００１４")};
        QCOMPARE(numbersOnPaper(dir.filePath("wide.pdf")), printed);
        QCOMPARE(recordedNumbers(), printed);
        QCOMPARE(storedNumber(), QStringLiteral("００１５"));
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("００１５"));

        QCOMPARE(window.print(1, dir.filePath("next.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(numbersOnPaper(dir.filePath("next.pdf")), QStringList{QStringLiteral("００１５")});
        QCOMPARE(storedNumber(), QStringLiteral("００１６"));
    }

    // Each document's record is stored before its first page goes out: by the time a page is
    // drawn, the page before it has gone out, and so its record is there.
    void recordIsStoredBeforeItsPageGoesOut()
    {
        OpenDocument window;
        RecordingJob job;
        QStringList seen;
        QObject::connect(&job.job, &PrintJob::pagePrinted, &job.job, [&](qint64 record, int copy) {
            const qint64 sent = copy == 1 ? record - 1 : record; // documents whose pages went out
            const int count = recordCount();
            if (count < sent || count > record)
                seen << QStringLiteral("document %1 copy %2: %3 records").arg(record).arg(copy).arg(count);
        });
        window.session.handOver().printCount = 4;
        const PrintPress twoCopies{kDocument, QStringLiteral("2"), QStringLiteral("8.5")};
        QCOMPARE(window.session.print(job.job, twoCopies).status, PrintOutcome::Status::Completed);
        QCOMPARE(seen, QStringList());
        QCOMPARE(recordedNumbers(), QStringList({"0009", "0010", "0011", "0012"}));
    }

    // A window opened before another program printed shows a number that is used now: it prints
    // the template's next one. A number the user typed in prints as typed.
    void usedNumberIsNotPrintedAgain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("shown number used elsewhere") << QString() << "0012";
        QTest::newRow("typed over") << "0500"
                                    << "0500";
    }
    void usedNumberIsNotPrintedAgain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        QTemporaryDir dir;
        OpenDocument early;
        QCOMPARE(early.doc().field(Serial)->value, QStringLiteral("0009"));
        OpenDocument other;
        QCOMPARE(other.print(3, dir.filePath("other.pdf")).status, PrintOutcome::Status::Completed);
        if (!typed.isEmpty())
            early.doc().setFieldText(Serial, typed);
        QCOMPARE(early.print(1, dir.filePath("early.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), printed);
        QCOMPARE(storedNumber(), NextSerialNumber(printed));
        QCOMPARE(early.doc().field(Serial)->value, NextSerialNumber(printed));
    }

    // A reprint (a record taken back into the window, then 打印) prints the record's number and
    // leaves the template's where it stands, also when another program moved it on meanwhile:
    // the window then shows the template's number, which the next document prints, and no number
    // but the reprinted one prints twice. A number typed over the reprinted one prints and
    // restarts the count.
    void reprintKeepsTheTemplatesNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("printedElsewhere"); // documents another program prints meanwhile
        QTest::addColumn<QString>("reprinted");    // what the reprint prints
        QTest::addColumn<QString>("after");        // the number shown and stored after it
        QTest::newRow("record's number") << QString() << 0 << "0009"
                                         << "0012";
        QTest::newRow("template moved on meanwhile") << QString() << 2 << "0009"
                                                     << "0014";
        QTest::newRow("typed over") << "0500" << 0 << "0500"
                                    << "0501";
    }
    void reprintKeepsTheTemplatesNumber()
    {
        QFETCH(QString, typed);
        QFETCH(int, printedElsewhere);
        QFETCH(QString, reprinted);
        QFETCH(QString, after);
        QTemporaryDir dir;
        OpenDocument window;
        QCOMPARE(window.print(3, dir.filePath("first.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(storedNumber(), QStringLiteral("0012"));

        window.reprint(recordIds().first()); // the record of 0009
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0009"));
        if (printedElsewhere > 0) {
            OpenDocument other;
            QCOMPARE(other.print(printedElsewhere, dir.filePath("other.pdf")).status, PrintOutcome::Status::Completed);
        }
        if (!typed.isEmpty())
            window.doc().setFieldText(Serial, typed);

        QCOMPARE(window.print(1, dir.filePath("reprint.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), reprinted);
        QCOMPARE(storedNumber(), after);
        QCOMPARE(window.doc().field(Serial)->value, after);

        QCOMPARE(window.print(1, dir.filePath("next.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), after);
        QCOMPARE(storedNumber(), NextSerialNumber(after));
        QStringList numbers = recordedNumbers();
        if (typed.isEmpty())
            numbers.removeOne(reprinted);
        QCOMPARE(numbers.removeDuplicates(), 0);
    }

    // A count restarted by hand can bring the template's number to a record's: reprinting that
    // record moves the template's number on past it, as printing it does.
    void reprintOfTheTemplatesNumberMovesItOn()
    {
        QTemporaryDir dir;
        OpenDocument window;
        QCOMPARE(window.print(3, dir.filePath("first.pdf")).status, PrintOutcome::Status::Completed);
        window.doc().setFieldText(Serial, QStringLiteral("0008"));
        QCOMPARE(window.print(1, dir.filePath("restart.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(storedNumber(), QStringLiteral("0009"));

        window.reprint(recordIds().first());
        QCOMPARE(window.print(1, dir.filePath("reprint.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), QStringLiteral("0009"));
        QCOMPARE(storedNumber(), QStringLiteral("0010"));
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0010"));
    }

    // The numbers a reprint put back are for the reprinted document alone. A hand-over, an import
    // or a request that fills the document makes a new one, whatever of the record's texts stay:
    // its serial field shows the template's number, which prints, and the count goes on from it.
    void refilledReprintPrintsTheTemplatesNumber_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("printed");
        // clang-format off
        QTest::newRow("a unit handed over, refilling") << int(UnitRefilled) << QStringList{"0012"};
        QTest::newRow("a unit chosen through 选择对方单位") << int(CounterpartyChosen) << QStringList{"0012"};
        QTest::newRow("a batch of ticked units") << int(TickedUnits) << QStringList{"0012", "0013"};
        QTest::newRow("a sheet without a serial column") << int(SheetWithoutSerial)
                                                         << QStringList{"0012", "0013", "0014"};
        QTest::newRow("a sheet whose serial cells are empty") << int(SheetWithEmptySerial)
                                                              << QStringList{"0012", "0013", "0014"};
        QTest::newRow("a request leaving the serial field alone") << int(RequestWithoutSerial) << QStringList{"0012"};
        // clang-format on
    }
    void refilledReprintPrintsTheTemplatesNumber()
    {
        QFETCH(int, step);
        QFETCH(QStringList, printed);
        QTemporaryDir dir;
        OpenDocument window;
        QCOMPARE(window.print(3, dir.filePath("first.pdf")).status, PrintOutcome::Status::Completed);
        window.reprint(recordIds().first()); // the record of 0009
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0009"));

        PrintingSession &session = window.session;
        PrintingHandOver unit;
        unit.counterparty.name = QStringLiteral("近邻");
        const auto handOver = [&](const PrintingHandOver &h, HandOverFill fill) {
            const HandOverSteps steps = session.takeHandOver(h, fill, kDocument);
            QVERIFY(steps.fill && !steps.documentName);
            session.fillFromHandOver(kDocument);
        };
        const auto importSheet = [&](const QByteArray &csv) {
            QFile file(dir.filePath("rows.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
            file.close();
            QCOMPARE(session.importSheet(file.fileName()).documents, printed.size());
        };
        switch (step) {
        case UnitRefilled: handOver(unit, HandOverFill::Refill); break;
        case CounterpartyChosen:
            session.awaitCounterparty();
            handOver(unit, HandOverFill::KeepFields);
            break;
        case TickedUnits:
            execOn(TempDatabasePath(), QStringLiteral("insert into [Temp] (id, [1]) values (1, '近邻')"));
            execOn(TempDatabasePath(), QStringLiteral("insert into [Temp] (id, [1]) values (2, '远邻')"));
            unit.origin = HandOverOrigin::UnitBatch;
            unit.printCount = 2;
            handOver(unit, HandOverFill::Refill);
            break;
        case SheetWithoutSerial: importSheet("序号,名称\n1,近邻\n2,远邻\n3,他乡\n"); break;
        case SheetWithEmptySerial: importSheet("序号,名称,编号\n1,近邻,\n2,远邻,\n3,他乡,\n"); break;
        case RequestWithoutSerial: {
            PrintingRequest request;
            request.values = QStringList{QString(), QStringLiteral("近邻")};
            handOver(RequestHandOver(request), HandOverFill::KeepFields);
            break;
        }
        }
        QCOMPARE(window.doc().field(Name)->value, QStringLiteral("近邻"));
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0012"));

        QCOMPARE(window.print(printed.size(), dir.filePath("refilled.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers(), QStringList({"0009", "0010", "0011"}) + printed);
        QCOMPARE(storedNumber(), NextSerialNumber(printed.last()));
        QCOMPARE(window.doc().field(Serial)->value, NextSerialNumber(printed.last()));
    }

    // A record still waiting for its document gives way to what the user does after choosing it:
    // a unit handed over, a sheet imported or a request. The record then never goes in, and the
    // document prints the template's number for what the user chose.
    void waitingReprintGivesWayToALaterFill_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("documents");
        QTest::newRow("a unit handed over, refilling") << int(UnitRefilled) << 1;
        QTest::newRow("a unit chosen through 选择对方单位") << int(CounterpartyChosen) << 1;
        QTest::newRow("a sheet imported") << int(SheetWithoutSerial) << 2;
        QTest::newRow("a request") << int(RequestWithoutSerial) << 1;
    }
    void waitingReprintGivesWayToALaterFill()
    {
        QFETCH(int, step);
        QFETCH(int, documents);
        QTemporaryDir dir;
        OpenDocument window;
        QVERIFY(window.printThreeThenChooseTheFirst(dir));
        PrintingSession &session = window.session;
        PrintingHandOver unit;
        unit.counterparty.name = QStringLiteral("近邻");
        switch (step) {
        case UnitRefilled: session.takeHandOver(unit, HandOverFill::Refill, kDocument); break;
        case CounterpartyChosen:
            session.awaitCounterparty();
            session.takeHandOver(unit, HandOverFill::KeepFields, kDocument);
            break;
        case SheetWithoutSerial: {
            const QByteArray csv("序号,名称\n1,近邻\n2,远邻\n");
            QFile file(dir.filePath("rows.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
            file.close();
            QCOMPARE(session.importSheet(file.fileName()).documents, documents);
            break;
        }
        case RequestWithoutSerial: {
            PrintingRequest request;
            request.values = QStringList{QString(), QStringLiteral("近邻")};
            session.takeHandOver(RequestHandOver(request), HandOverFill::KeepFields, kDocument);
            break;
        }
        }
        QVERIFY(!session.reprintPending());
        if (step != SheetWithoutSerial)
            session.fillFromHandOver(kDocument);
        QVERIFY(!session.applyPendingReprint(kDocument).applied);
        QCOMPARE(window.doc().field(Name)->value, QStringLiteral("近邻"));
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0012"));

        QCOMPARE(window.print(documents, dir.filePath("chosen.pdf")).status, PrintOutcome::Status::Completed);
        QStringList printed{"0012"};
        if (documents == 2)
            printed << "0013";
        QCOMPARE(recordedNumbers(), QStringList({"0009", "0010", "0011"}) + printed);
    }

    // A hand-over that leaves the document's fields as they are does not end a record waiting for
    // its document: a unit double-clicked while the window keeps its fields, or 打印所有勾选单位
    // with nothing ticked. The record then goes in and prints again with its own number.
    void waitingReprintOutlivesAHandOverKeepingTheFields_data()
    {
        QTest::addColumn<bool>("emptyBatch");
        QTest::newRow("a unit, the fields kept") << false;
        QTest::newRow("a batch with nothing ticked") << true;
    }
    void waitingReprintOutlivesAHandOverKeepingTheFields()
    {
        QFETCH(bool, emptyBatch);
        QTemporaryDir dir;
        OpenDocument window;
        QVERIFY(window.printThreeThenChooseTheFirst(dir));
        PrintingSession &session = window.session;
        PrintingHandOver unit;
        unit.counterparty.name = QStringLiteral("近邻");
        if (emptyBatch) {
            unit.origin = HandOverOrigin::UnitBatch;
            unit.printCount = 0;
        }
        QVERIFY(!session.takeHandOver(unit, HandOverFill::KeepFields, kDocument).fill);
        QVERIFY(session.reprintPending());
        QCOMPARE(session.loadDocument(kDocument, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        QVERIFY(session.applyPendingReprint(kDocument).applied);
        QCOMPARE(window.doc().field(Name)->value, QStringLiteral("远方"));
        QCOMPARE(window.doc().field(Serial)->value, QStringLiteral("0009"));
        QCOMPARE(window.print(1, dir.filePath("reprint.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers(), QStringList({"0009", "0010", "0011", "0009"}));
        QCOMPARE(storedNumber(), QStringLiteral("0012"));
    }

    // A serial field printed empty prints no number and leaves the template's where it stands: a
    // field the user cleared, or a sheet's empty cells where they empty their fields. A number in
    // a sheet's cell prints and restarts the count, as one typed does. Afterwards the field shows
    // the template's number, so the next document is numbered.
    void emptySerialNumberLeavesTheCount_data()
    {
        QTest::addColumn<QByteArray>("sheet"); // "" for the field cleared by hand
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("field cleared") << QByteArray() << QStringList{""} << "0012";
        QTest::newRow("sheet's empty cells")
            << QByteArray("序号,名称,编号\n1,近邻,\n2,远邻,\n") << QStringList{"", ""} << "0012";
        QTest::newRow("sheet's cells empty, then a number, then empty")
            << QByteArray("序号,名称,编号\n1,近邻,\n2,远邻,0100\n3,他乡,\n") << QStringList{"", "0100", ""} << "0101";
        QTest::newRow("sheet's number, then an empty cell")
            << QByteArray("序号,名称,编号\n1,近邻,0100\n2,远邻,\n") << QStringList{"0100", ""} << "0101";
    }
    void emptySerialNumberLeavesTheCount()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QStringList, printed);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        OpenDocument window;
        QCOMPARE(window.print(3, dir.filePath("first.pdf")).status, PrintOutcome::Status::Completed);
        if (sheet.isEmpty()) {
            window.doc().setFieldText(Serial, QString());
        } else {
            window.session.options().emptyCellsOverwrite = true;
            QFile file(dir.filePath("rows.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sheet) == sheet.size());
            file.close();
            QCOMPARE(window.session.importSheet(file.fileName()).documents, printed.size());
        }
        QCOMPARE(window.print(printed.size(), dir.filePath("empty.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers(), QStringList({"0009", "0010", "0011"}) + printed);
        QCOMPARE(storedNumber(), stored);

        // The field shows the template's number at once, beside row 1's values, and the next
        // document prints it.
        QCOMPARE(window.doc().field(Serial)->value, stored);
        QCOMPARE(window.doc().field(Name)->value, sheet.isEmpty() ? QStringLiteral("远方") : QStringLiteral("近邻"));
        QCOMPARE(window.print(1, dir.filePath("next.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), stored);
        const QString after = NextSerialNumber(stored);
        QCOMPARE(storedNumber(), after);
        QCOMPARE(window.doc().field(Serial)->value, after);

        // Once the document loads again, its field shows the template's number, which prints.
        QCOMPARE(window.session.loadDocument(kDocument, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        QCOMPARE(window.doc().field(Serial)->value, after);
        QCOMPARE(window.print(1, dir.filePath("last.pdf")).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedNumbers().last(), after);
        QCOMPARE(storedNumber(), NextSerialNumber(after));
    }

private:
    // What makes the reprinted document a new one.
    enum Refill : int {
        UnitRefilled,
        CounterpartyChosen,
        TickedUnits,
        SheetWithoutSerial,
        SheetWithEmptySerial,
        RequestWithoutSerial
    };
    std::unique_ptr<TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestSerialNumbers)
#include "tst_serial_numbers.moc"
