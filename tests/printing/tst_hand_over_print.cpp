// From a hand-over to printed pages through the printing session, without a window: the
// document filled from the hand-over's unit, a batch of units read from Temp, imported sheet
// rows, and an outside request's unit, printed by the print job into a PDF.
#include "printing_fixture.h"
#include "rz_test.h"

#include "../print/print_job_fixture.h"
#include "platform/program_folder.h"

#include "platform/sql_connection.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "printing/printing_session.h"
#include "document/document_name.h"
#include "document/template_model.h"

#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kDocument = QStringLiteral("运单");
enum : int { Name = 1, Serial = 2, Input = 3, Contact = 4 };

// The waybill in Template/运单.vqx, with its remembered serial and input.
void writeWaybill()
{
    TemplateDocument t;
    t.header.WH = QStringLiteral("230");
    t.header.HT = QStringLiteral("127");
    auto add = [&](int id, const char *kind, double x, double y) {
        TemplateField f;
        f.id = id;
        f.LB = QString::fromUtf8(kind);
        f.PX = Twips(x * TwipsPerMm);
        f.PY = Twips(y * TwipsPerMm);
        f.WH = Twips(90 * TwipsPerMm);
        f.HT = Twips(10 * TwipsPerMm);
        f.font.name = QStringLiteral("Arial");
        f.font.size = 14;
        t.fields.insert(id, f);
    };
    add(Name, "单位名称_对方", 20, 30);
    add(Serial, "连续编号", 20, 60);
    add(Input, "输入框", 120, 60);
    add(Contact, "联系人_对方", 120, 30);
    const QString path = writeTemplate(kDocument, t);
    remember(path, Serial, QStringLiteral("0009"));
    remember(path, Input, QStringLiteral("易碎"));
}

UnitDetails unit(const QString &name, const QString &contact)
{
    UnitDetails u;
    u.name = name;
    u.contact = contact;
    return u;
}

// Rows 1..n of Temp: the batch layout's name and contact columns.
void stageRows(const QList<QHash<QString, QString>> &rows)
{
    std::unique_ptr<SqlConnection> temp = SqlConnection::open(TempDatabasePath());
    temp->execute(QStringLiteral("delete from Temp"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString columns = QStringLiteral("id");
        QString marks = QStringLiteral("?");
        QVariantList values{qlonglong(i + 1)};
        for (auto it = rows[i].cbegin(); it != rows[i].cend(); ++it) {
            columns += QStringLiteral(", [%1]").arg(it.key());
            marks += QStringLiteral(", ?");
            values << it.value();
        }
        temp->execute(QStringLiteral("insert into Temp (%1) values (%2)").arg(columns, marks), values);
    }
}

// A session handed `h` with the waybill loaded, as a window opening on it has it.
struct HandedDocument {
    TempProgramFolder folder;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfPrinterSeam seam{pdf};
    PrintJob job{seam};
    PrintingSession session;

    explicit HandedDocument(const PrintingHandOver &h) : session(h)
    {
        writeWaybill();
        if (h.origin == HandOverOrigin::OutsideRequest)
            session.takeHandOver(h, HandOverFill::KeepFields, kDocument);
        if (session.loadDocument(kDocument, QTime(9, 7)).status != TemplateLoadStatus::Loaded)
            qFatal("the waybill did not load");
        session.fillFromHandOver(kDocument);
    }
    // 打印 of the session's documents.
    PrintOutcome print(const QString &copies = QStringLiteral("1"))
    {
        return session.print(job, {kDocument, copies, QStringLiteral("8.5")});
    }
    QStringList pages(const QStringList &names) const { return pageNames(pdfWords(pdf), names); }
    QString value(int id) const { return session.document().field(id)->value; }
    // A sheet of print data: headings, then its rows (column A the number, column n + 1 field n).
    QString sheet(const QList<QStringList> &rows)
    {
        QByteArray csv = "序号,名称,编号,内容,联系人\n";
        for (qsizetype i = 0; i < rows.size(); ++i)
            csv += QByteArray::number(i + 1) + ',' + rows.at(i).join(QLatin1Char(',')).toUtf8() + '\n';
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            qFatal("cannot write the sheet");
        return path;
    }
};

} // namespace

class TestHandOverPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    }

    // Document 1 is the unit handed over; rows 2 and 3 come from Temp, each with its copies;
    // afterwards the document and the slots hold row 1 again and the serial is three steps on.
    void batchOfUnitsPrintsEveryRow()
    {
        PrintingHandOver h;
        h.origin = HandOverOrigin::UnitBatch;
        h.counterparty = unit(QStringLiteral("ALPHA"), QStringLiteral("Ann"));
        h.customerNumber = QStringLiteral("S00001");
        h.printCount = 3;
        HandedDocument d(h);
        stageRows({{{"1", "ALPHA"}, {"5", "Ann"}}, {{"1", "BRAVO"}, {"5", "Bob"}}, {{"1", "CHARLIE"}, {"5", ""}}});
        QCOMPARE(d.value(Name), QStringLiteral("ALPHA"));

        const PrintOutcome out = d.print(QStringLiteral("2"));
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(pdfPageCount(d.pdf), 6);
        QCOMPARE(d.pages({"ALPHA", "BRAVO", "CHARLIE"}),
                 QStringList({"ALPHA", "ALPHA", "BRAVO", "BRAVO", "CHARLIE", "CHARLIE"}));
        QCOMPARE(d.pages({"Ann", "Bob"}), QStringList({"Ann", "Ann", "Bob", "Bob"}));
        // Every document shares the typed fields; the serial goes up once per document.
        QCOMPARE(d.pages({"0009", "0010", "0011"}), QStringList({"0009", "0009", "0010", "0010", "0011", "0011"}));
        QCOMPARE(d.pages({QStringLiteral("易碎")}).size(), 6);
        QCOMPARE(d.value(Name), QStringLiteral("ALPHA"));
        QCOMPARE(d.value(Contact), QStringLiteral("Ann"));
        QCOMPARE(d.session.handOver().counterparty, unit(QStringLiteral("ALPHA"), QStringLiteral("Ann")));
        QCOMPARE(d.value(Serial), QStringLiteral("0012"));
        QCOMPARE(d.session.handOver().printCount, 3); // a batch of units prints again as a batch
    }

    // A batch row that is missing keeps the slots of the row before it.
    void missingUnitRowRepeatsTheSlots()
    {
        PrintingHandOver h;
        h.origin = HandOverOrigin::UnitBatch;
        h.counterparty = unit(QStringLiteral("ALPHA"), QString());
        h.printCount = 3;
        HandedDocument d(h);
        stageRows({{{"1", "ALPHA"}}, {{"1", "BRAVO"}}});
        QCOMPARE(d.print().status, PrintOutcome::Status::Completed);
        QCOMPARE(d.pages({"ALPHA", "BRAVO"}), QStringList({"ALPHA", "BRAVO", "BRAVO"}));
    }

    // Sheet rows printed by the import: each row's cells by field; an empty cell keeps the value
    // before it unless the import overwrites with empty cells. Then the session is back to one
    // document.
    void importedSheetRows_data()
    {
        QTest::addColumn<bool>("emptyOverwrites");
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("empty cell keeps the value") << false << QStringList{"ONE", "ONE", "THREE"};
        QTest::newRow("empty cell overwrites") << true << QStringList{"ONE", "THREE"};
    }
    void importedSheetRows()
    {
        QFETCH(bool, emptyOverwrites);
        QFETCH(QStringList, inputs);
        HandedDocument d(PrintingHandOver{});
        d.session.options().emptyCellsOverwrite = emptyOverwrites;
        const QString rows = d.sheet({{"R1", "A1", "ONE", "c"}, {"R2", "A2", "", "c"}, {"R3", "A3", "THREE", "c"}});
        // The import puts row 1 into the document before it presses 打印.
        const StagedSheet staged = d.session.importSheet(rows);
        QVERIFY(!staged.failure);
        QCOMPARE(staged.documents, 3);
        QCOMPARE(d.value(Name), QStringLiteral("R1"));

        QCOMPARE(d.print(QStringLiteral("1")).status, PrintOutcome::Status::Completed);
        QCOMPARE(d.pages({"R1", "R2", "R3"}), QStringList({"R1", "R2", "R3"}));
        QCOMPARE(d.pages({"ONE", "THREE"}), inputs);
        QCOMPARE(d.value(Name), QStringLiteral("R1"));
        QCOMPARE(d.session.handOver().printCount, 1);
        QVERIFY(!d.session.series().sheetRowsStaged);
    }

    // Which documents 打印 covers, from the hand-over's count and the import flags.
    void runDocumentCount_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<qint64>("handedCount");
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("batchMode");
        QTest::addColumn<qint64>("runCount");
        QTest::addColumn<bool>("batchModeInRun");
        QTest::newRow("one unit") << qint64(1) << false << false << qint64(1) << false;
        QTest::newRow("batch of units") << qint64(4) << false << false << qint64(4) << false;
        QTest::newRow("empty batch") << qint64(0) << false << false << qint64(0) << false;
        QTest::newRow("import pressed 打印") << qint64(7) << true << true << qint64(7) << true;
        QTest::newRow("user pressed 打印 after an import") << qint64(7) << false << true << qint64(1) << false;
        // clang-format on
    }
    void runDocumentCount()
    {
        QFETCH(qint64, handedCount);
        QFETCH(bool, autoPrint);
        QFETCH(bool, batchMode);
        QFETCH(qint64, runCount);
        QFETCH(bool, batchModeInRun);
        PrintingHandOver h;
        h.printCount = handedCount;
        SeriesState series{batchMode, autoPrint};
        QCOMPARE(TakeRunDocumentCount(h, series), runCount);
        QCOMPARE(series.sheetRowsStaged, batchModeInRun);
        QVERIFY(!series.importPrinting);
        EndImportedSeries(h, series);
        QCOMPARE(h.printCount, batchModeInRun ? 1 : runCount);
        QVERIFY(!series.sheetRowsStaged);
    }

    // An outside request's unit fills the document like a unit, makes the session the request's,
    // and is no unit whose usual document a run could store.
    void requestCounterpartyPrints()
    {
        HandedDocument d(RequestHandOver({}, unit(QStringLiteral("REQUESTED"), QStringLiteral("Rex"))));
        QVERIFY(d.session.openedByRequest());
        QVERIFY(d.session.handOver().origin == HandOverOrigin::OutsideRequest);
        QCOMPARE(d.session.usualDocumentCustomer(), QString());
        QCOMPARE(d.value(Name), QStringLiteral("REQUESTED"));
        {
            std::unique_ptr<SqlConnection> data =
                SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/data.mdb")));
            data->addColumn(QStringLiteral("khxx"), QStringLiteral("cydj"), sqltype::Text(255));
            data->execute(QStringLiteral("insert into khxx (BH, DWMC, cydj) values ('-1', 'x', 'old')"));
        }
        QCOMPARE(d.print().status, PrintOutcome::Status::Completed);
        QCOMPARE(d.pages({"REQUESTED", "Rex"}), QStringList({"REQUESTED", "Rex"}));
        std::unique_ptr<SqlConnection> data = SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/data.mdb")));
        SqlStatement usual(*data, QStringLiteral("select cydj from khxx where BH = '-1'"));
        QVERIFY(usual.step());
        QCOMPARE(usual.value(0).toString(), QStringLiteral("old"));
    }
};

RZ_TEST_MAIN(TestHandOverPrint)
#include "tst_hand_over_print.moc"
