// The printing session without a window: a run prints from a copy and leaves the shown document,
// the hand-over and the template alone while it goes; afterwards the document shows row 1 and
// the numbers moved on, and the session stores Data.ini, the remembered contents and the unit's
// usual document, also after a run stopped part way. A print record goes back into its document
// and prints again.
#include "printing_fixture.h"
#include "rz_test.h"
#include "watchdog.h"

#include "../print/print_job_fixture.h"

#include "platform/sql_connection.h"
#include "print/printer/print_job.h"
#include "print/printer/printer_seam.h"
#include "print/serial_number.h"
#include "printing/print_records.h"
#include "printing/printing_session.h"
#include "shared/ini_settings.h"
#include "shared/temp_table.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kDocument = QStringLiteral("运单");
enum : int { Input = 1, Serial = 2, OtherName = 3, Yuan = 4, Capitals = 5, OwnName = 6, Choice = 7, YuanSign = 8 };
const QString kCheque = QStringLiteral("支票");
// How the documents of a run are made: the one shown, or a series staged in Temp.
enum Series : int { NoSeries, UnitRows, SheetRows };

// Template/运单.vqx: a typed box, a serial number from 0009, the counterparty's name and a
// spaced amount whose alignment is unset.
void writeWaybill()
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    addKind(doc, Input, QStringLiteral("输入框"));
    addKind(doc, Serial, QStringLiteral("连续编号"));
    addKind(doc, OtherName, QStringLiteral("单位名称_对方"));
    addKind(doc, Yuan, QStringLiteral("金额_小写")).JJ = QStringLiteral("5");
    const QString path = writeTemplate(kDocument, doc);
    remember(path, Serial, QStringLiteral("0009"));
    remember(path, Input, QStringLiteral("易碎"));
}

// Template/支票.vqx: a serial number from 0009, the counterparty's name and the fields `kinds`.
void writeCheque(const QList<std::pair<int, QString>> &kinds)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    addKind(doc, Serial, QStringLiteral("连续编号"));
    addKind(doc, OtherName, QStringLiteral("单位名称_对方"));
    for (const auto &[id, kind] : kinds)
        addKind(doc, id, kind);
    remember(writeTemplate(kCheque, doc), Serial, QStringLiteral("0009"));
}

QString storedInitialize(int id, const QString &document = kDocument)
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(document));
    SqlStatement st(*conn, QStringLiteral("SELECT initialize FROM List WHERE Id = ?"));
    st.bind({QString::number(id)});
    return st.step() ? st.text(0) : QStringLiteral("<no row>");
}

// The 金额 of every print record, in the order they were kept.
QStringList recordedAmounts()
{
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(RecordDatabasePath());
    SqlStatement rows(*conn, QStringLiteral("SELECT JE FROM Record ORDER BY xh"));
    QStringList amounts;
    while (rows.step())
        amounts << rows.value(0).toString();
    return amounts;
}

// A new series in Temp, as a batch of units handed over from the unit list stages it: each
// unit's name in slot 1. Gives the series held, as the batch's hand-over keeps it.
std::shared_ptr<TempRowStream> stageUnits(const QStringList &names)
{
    TempSeriesWriter writer(TempDatabasePath(), {QStringLiteral("1")});
    for (qsizetype i = 0; i < names.size(); ++i)
        writer.add(i + 1, {names.at(i)});
    return writer.commit();
}

QString usualDocumentOf(const QString &number)
{
    std::unique_ptr<SqlConnection> data = SqlConnection::open(dataMdb());
    SqlStatement st(*data, QStringLiteral("select cydj from khxx where BH = ?"));
    st.bind({number});
    return st.step() ? st.value(0).toString() : QStringLiteral("<no unit>");
}

// The print job with the records it keeps replaced by a sink that fails at its `failAt`th save.
struct FailingRecordsRunner : PrintRunner {
    explicit FailingRecordsRunner(PrintJob &j) : job(j) {}
    bool isRunning() const override { return job.isRunning(); }
    void setRecordSink(PrintRecordSink *) override { job.setRecordSink(&sink); }
    PrintOutcome run(PrintJobSource &source, const PrintRun &run) override { return job.run(source, run); }
    PrintJob &job;
    RecordingSink sink;
};

// The print job keeping, for each document it prints, the values of the fields `ids`.
struct PrintedValuesRunner : PrintRunner, PrintRecordSink {
    PrintedValuesRunner(PrintJob &j, QList<int> fields) : job(j), ids(std::move(fields)) {}
    bool isRunning() const override { return job.isRunning(); }
    void setRecordSink(PrintRecordSink *) override { job.setRecordSink(this); }
    PrintOutcome run(PrintJobSource &source, const PrintRun &run) override { return job.run(source, run); }
    void save(const RenderDocument &doc) override
    {
        QStringList values;
        for (const int id : std::as_const(ids))
            values << doc.values.value(id);
        printed << values;
        recordAmounts << doc.recordAmount;
    }
    PrintJob &job;
    QList<int> ids;
    QList<QStringList> printed;
    QStringList recordAmounts; // what each document's record keeps as its 金额
};

// The print job with an observer that, when the job first asks it between pages, does what the
// window's modeless dialog and editors may do meanwhile.
struct MeanwhileRunner : PrintRunner, PrintRunObserver {
    MeanwhileRunner(PrintJob &j, std::function<void()> step) : job(j), meanwhile(std::move(step)) {}
    bool isRunning() const override { return job.isRunning(); }
    void setRecordSink(PrintRecordSink *sink) override { job.setRecordSink(sink); }
    PrintOutcome run(PrintJobSource &source, const PrintRun &run) override
    {
        PrintRun observed = run;
        observed.observer = this;
        return job.run(source, observed);
    }
    bool stopRequested(qint64, qint64) override
    {
        if (const std::function<void()> step = std::exchange(meanwhile, {}))
            step();
        return false;
    }
    PrintJob &job;
    std::function<void()> meanwhile;
};

// A session on the waybill, handed the unit S00007 (甲公司), on a PDF printer.
struct OnWaybill {
    TempProgramFolder folder;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PdfPrinterSeam seam{pdf};
    PrintJob job{seam};
    PrintingSession session;

    OnWaybill()
    {
        addColumnOn(dataMdb(), QStringLiteral("khxx"), QStringLiteral("cydj"), sqltype::Text(50));
        execOn(dataMdb(), QStringLiteral("insert into khxx (BH, DWMC) values ('S00007', '甲公司')"));
        writeWaybill();
        PrintingHandOver h;
        h.counterparty.name = QStringLiteral("甲公司");
        h.customerNumber = QStringLiteral("S00007");
        session.takeHandOver(h, HandOverFill::KeepFields, kDocument);
        if (session.loadDocument(kDocument, QTime(9, 7)).status != TemplateLoadStatus::Loaded)
            qFatal("the waybill did not load");
        session.setAmountText(QStringLiteral("12.5"));
    }
    PrintPress press(const QString &copies = QStringLiteral("1")) const
    {
        return {kDocument, copies, QStringLiteral("8.5")};
    }
    QString value(int id) const { return session.document().field(id)->value; }
    // The cheque with 金额_小写, 金额_大写 and ￥金额_小写 loaded, the amount box at 7.
    void openAmountCheque()
    {
        writeCheque({{Yuan, QStringLiteral("金额_小写")},
                     {Capitals, QStringLiteral("金额_大写")},
                     {YuanSign, QStringLiteral("￥金额_小写")}});
        if (session.loadDocument(kCheque, QTime(9, 7)).status != TemplateLoadStatus::Loaded)
            qFatal("the cheque did not load");
        session.setAmountText(QStringLiteral("7"));
    }
    // Sheet rows staged by 导入EXCEL数据打印: column B field 1, column D field 3.
    StagedSheet importRows(const QStringList &inputs, const QStringList &names)
    {
        QByteArray csv = "序号,内容,编号,名称\n";
        for (qsizetype i = 0; i < inputs.size(); ++i)
            csv += QByteArray::number(i + 1) + ',' + inputs.at(i).toUtf8() + ",," + names.at(i).toUtf8() + '\n';
        return importCsv(csv);
    }
    // A sheet staged by 导入EXCEL数据打印 from CSV text (column A is field 0).
    StagedSheet importCsv(const QByteArray &csv)
    {
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            qFatal("cannot write the sheet");
        file.close();
        return session.importSheet(path);
    }
};

} // namespace

class TestPrintingSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    }

    // While pages go out the job reads a copy: the shown document hears of no change, and its
    // values, the hand-over's unit and the template stay as they were. Afterwards the document
    // shows row 1 with the serial three steps on, and its views are told.
    void runLeavesTheShownDocumentAlone()
    {
        OnWaybill s;
        execOn(TempDatabasePath(), QStringLiteral("insert into [Temp] (id, [1]) values (1, '甲公司')"));
        execOn(TempDatabasePath(), QStringLiteral("insert into [Temp] (id, [1]) values (2, '乙公司')"));
        execOn(TempDatabasePath(), QStringLiteral("insert into [Temp] (id, [1]) values (3, '丙公司')"));
        s.session.handOver().origin = HandOverOrigin::UnitBatch;
        s.session.handOver().printCount = 3;
        const PrintingDocument &doc = s.session.document();
        const QHash<int, QString> before = doc.values();
        const UnitDetails unitBefore = s.session.handOver().counterparty;
        QCOMPARE(doc.tmpl.fields.value(Yuan).props.AlignLR.text(), QStringLiteral("3")); // settled when loaded
        const TemplateDocument templateBefore = doc.tmpl;
        QSignalSpy changes(&doc, &PrintingDocument::fieldChanged);
        QStringList seen;
        QObject::connect(&s.job, &PrintJob::pagePrinted, &s.job, [&] {
            if (doc.values() != before || s.session.handOver().counterparty != unitBefore || !changes.isEmpty())
                seen << QStringLiteral("changed");
            if (doc.tmpl.fields.value(Yuan).props.AlignLR.text()
                != templateBefore.fields.value(Yuan).props.AlignLR.text())
                seen << QStringLiteral("template changed");
        });
        const PrintOutcome out = s.session.print(s.job, s.press());
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(seen, QStringList());
        QCOMPARE(pageNames(pdfWords(s.pdf), {"甲公司", "乙公司", "丙公司"}),
                 QStringList({"甲公司", "乙公司", "丙公司"}));
        QCOMPARE(s.value(OtherName), QStringLiteral("甲公司"));
        QCOMPARE(s.value(Serial), QStringLiteral("0012"));
        QVERIFY(!changes.isEmpty());
        QCOMPARE(s.session.handOver().counterparty, unitBefore);
    }

    // What a run leaves, stored by the session: the document and copies in Data.ini, the last
    // printed document's typed text (other kinds are not remembered), the next number and the
    // unit's usual document.
    void runStoresItsResults()
    {
        OnWaybill s;
        const StagedSheet staged = s.importRows({"ALPHA", "BRAVO"}, {"甲", "乙"});
        QCOMPARE(staged.documents, 2);
        const PrintOutcome out = s.session.print(s.job, s.press(QStringLiteral("2")));
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(out.message, QStringLiteral("操作完成！"));
        QCOMPARE(pdfPageCount(s.pdf), 4);

        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")), kDocument);
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Amount")), QStringLiteral("2"));
        QCOMPARE(storedInitialize(Serial), QStringLiteral("0011"));
        QCOMPARE(storedInitialize(Input), QStringLiteral("BRAVO"));
        QCOMPARE(storedInitialize(OtherName), QString());
        QCOMPARE(usualDocumentOf(QStringLiteral("S00007")), kDocument);
        // The fields show the sheet's row 1 again; the session is back to one document.
        QCOMPARE(s.value(Input), QStringLiteral("ALPHA"));
        QCOMPARE(s.session.handOver().printCount, 1);
    }

    // A record that cannot be kept stops the run; what printed still leaves its results.
    void stoppedRunStoresItsResults()
    {
        OnWaybill s;
        s.session.options().keepsRecords = true;
        QCOMPARE(s.importRows({"ALPHA", "BRAVO", "CHARLIE"}, {"甲", "乙", "丙"}).documents, 3);
        FailingRecordsRunner runner(s.job);
        runner.sink.failAt = 2;
        const PrintOutcome out = s.session.print(runner, s.press());
        QCOMPARE(out.status, PrintOutcome::Status::Stopped);
        QCOMPARE(out.documentsPrinted, 2);
        QCOMPARE(runner.sink.saved, QStringList{"ALPHA"});
        QCOMPARE(storedInitialize(Serial), QStringLiteral("0011"));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")), kDocument);
        QCOMPARE(s.value(Serial), QStringLiteral("0011"));
    }

    // A template of an older version keeps its remembered contents in a Text column: the run's
    // end makes it a Memo, as the template's load does, and stores them there. The file is put
    // back to its older form after the load, as another copy of the program may leave it.
    void oldTemplateIsUpgradedToRememberContents()
    {
        TempProgramFolder folder;
        QTemporaryDir dir;
        PdfPrinterSeam seam(dir.filePath(QStringLiteral("old-template.pdf")));
        PrintJob job(seam);
        TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        addKind(doc, Input, QStringLiteral("输入框")); // no serial number: nothing else opens the template
        writeTemplate(kDocument, doc);
        PrintingSession session;
        QCOMPARE(session.loadDocument(kDocument, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        session.document().setFieldText(Input, QStringLiteral("ALPHA"));
        {
            std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(kDocument));
            QStringList columns, declared;
            {
                SqlStatement st(*conn, QStringLiteral("PRAGMA table_info(List)"));
                while (st.step()) {
                    columns << QLatin1Char('"') + st.value(1).toString() + QLatin1Char('"');
                    declared << columns.last() + QLatin1Char(' ')
                                    + (st.value(1).toString() == QLatin1String("initialize")
                                           ? QStringLiteral("VARCHAR(255) COLLATE NOCASE")
                                           : st.value(2).toString());
                }
            }
            conn->execute(QStringLiteral("CREATE TABLE OldList (%1)").arg(declared.join(u',')));
            conn->execute(QStringLiteral("INSERT INTO OldList SELECT %1 FROM List").arg(columns.join(u',')));
            conn->execute(QStringLiteral("DROP TABLE List"));
            conn->execute(QStringLiteral("ALTER TABLE OldList RENAME TO List"));
        }
        const PrintOutcome out = session.print(job, {kDocument, QStringLiteral("1"), QStringLiteral("8.5")});
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QVERIFY2(out.problems.isEmpty(), qPrintable(out.problems.join(u'\n')));
        QCOMPARE(storedInitialize(Input), QStringLiteral("ALPHA"));
        std::unique_ptr<SqlConnection> conn = SqlConnection::open(TemplatePathFor(kDocument));
        QVERIFY(conn->declaredType(QStringLiteral("List"), QStringLiteral("initialize")).startsWith(u"LONGTEXT"));
    }

    // A run refused before it starts leaves nothing: no settings, no number used, the series kept
    // for the next press unless it was an import's own press.
    void refusedRunLeavesNothing()
    {
        OnWaybill s;
        const PrintOutcome out = s.session.print(s.job, s.press(QStringLiteral("0")));
        QCOMPARE(out.status, PrintOutcome::Status::Refused);
        QCOMPARE(out.message, CopiesRefusedMessage);
        QVERIFY(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC")).isEmpty());
        QCOMPARE(storedInitialize(Serial), QStringLiteral("0009"));
        QCOMPARE(s.value(Serial), QStringLiteral("0009"));
        QCOMPARE(usualDocumentOf(QStringLiteral("S00007")), QString());
    }

    // 选项 applied, the own unit read again and a list's items edited while pages go out: each
    // reaches the shown document at once and stays when the run ends, which takes back only the
    // numbers it moved on: after a series the window shows its first document. A sheet run writes
    // the list field and the amount into its own copy, never into the window's list items or
    // amount. Applying 选项 before the run writes anything once never returned.
    void changesDuringARunStay_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QString>("serialAfter");
        QTest::addColumn<QString>("capitalsAfter");
        QTest::addColumn<QString>("choiceAfter");
        QTest::addColumn<QString>("lastAmountCell"); // a sheet's row 3
        // clang-format off
        QTest::newRow("one document") << int(NoSeries) << 1 << "0010" << "壹拾贰元伍角整" << "" << "";
        QTest::newRow("a batch of units") << int(UnitRows) << 3 << "0012" << "壹拾贰元伍角整" << "" << "";
        QTest::newRow("sheet rows") << int(SheetRows) << 3 << "0012" << "壹拾贰元伍角整" << "平信" << "9";
        QTest::newRow("sheet rows, no amount last") << int(SheetRows) << 3 << "0012" << "壹拾贰元伍角整" << "平信" << "九";
        // clang-format on
    }
    void changesDuringARunStay()
    {
        QFETCH(int, series);
        QFETCH(int, documents);
        QFETCH(QString, serialAfter);
        QFETCH(QString, capitalsAfter);
        QFETCH(QString, choiceAfter);
        QFETCH(QString, lastAmountCell);
        const QString cheque = kCheque;
        OnWaybill s;
        writeCheque({{Capitals, QStringLiteral("金额_大写")},
                     {OwnName, QStringLiteral("单位名称_己方")},
                     {Choice, QStringLiteral("选择列表")}});
        execOn(dataMdb(), QStringLiteral("insert into khxx (BH, DWMC, DWJC) values ('S00000', '岚木科技', '本公司')"));
        if (series == UnitRows) {
            for (const char *row : {"(1, '甲公司')", "(2, '乙公司')", "(3, '丙公司')"})
                execOn(TempDatabasePath(),
                       QStringLiteral("insert into [Temp] (id, [1]) values ") + QString::fromUtf8(row));
            s.session.handOver().origin = HandOverOrigin::UnitBatch;
            s.session.handOver().printCount = documents;
        }
        QCOMPARE(s.session.loadDocument(cheque, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        QCOMPARE(s.session.chooseOwnUnit(QStringLiteral("本公司")), std::nullopt);
        PrintingDocument &shown = s.session.document();
        shown.setListItems(Choice, {QStringLiteral("平信")});
        if (series == SheetRows) {
            // Columns by field id: 3 the counterparty, 5 the amount (empty in row 1), 7 the list.
            const StagedSheet staged = s.importCsv("序号,,编号,名称,,金额,,寄送\n"
                                                   "1,,,甲公司,,,,平信\n"
                                                   "2,,,乙公司,,5,,挂号\n"
                                                   "3,,,丙公司,,"
                                                   + lastAmountCell.toUtf8() + ",,挂号\n");
            QCOMPARE(staged.documents, documents);
        }
        QCOMPARE(s.value(Capitals), QStringLiteral("壹拾贰圆伍角整"));
        QCOMPARE(s.value(OwnName), QStringLiteral("岚木科技"));

        MeanwhileRunner runner(s.job, [&] {
            PrintOptions options = s.session.options(); // 选项's 确定
            options.MoneyCAP = AmountCapitalsFormat::Format3;
            s.session.applyOptions(options);
            execOn(dataMdb(), QStringLiteral("update khxx set DWMC = '岚木新材料' where BH = 'S00000'"));
            QCOMPARE(s.session.chooseOwnUnit(QStringLiteral("本公司"), true), std::nullopt); // the own-unit editor
            shown.setListItems(Choice, {QStringLiteral("平信"), QStringLiteral("挂号")});    // the list-items editor
        });
        PrintOutcome out;
        {
            Watchdog watchdog("a run with 选项 applied during it");
            out = s.session.print(runner, {cheque, QStringLiteral("1"), QStringLiteral("8.5")});
        }
        QVERIFY(!runner.meanwhile);
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QVERIFY2(out.problems.isEmpty(), qPrintable(out.problems.join(u'\n')));
        QCOMPARE(out.documentsPrinted, documents);
        QCOMPARE(s.value(Capitals), capitalsAfter);
        QCOMPARE(s.value(OwnName), QStringLiteral("岚木新材料"));
        QCOMPARE(shown.field(Choice)->listItems, QStringList({"平信", "挂号"}));
        QCOMPARE(s.value(Choice), choiceAfter);
        QCOMPARE(shown.field(Choice)->listText, choiceAfter);
        QCOMPARE(s.value(Serial), serialAfter);
        QCOMPARE(s.value(OtherName), QStringLiteral("甲公司"));
    }

    // After a series the window shows its first document as it printed, with no value of a later
    // row: a field that row 1 leaves alone keeps the window's value, and the serial field shows
    // the template's number, not row 1's, which printed already. The next 打印 prints that.
    void seriesEndsOnItsFirstDocument_data()
    {
        QTest::addColumn<QByteArray>("sheet"); // columns by field id
        QTest::addColumn<QString>("serialAfter");
        QTest::newRow("row 1 without an amount")
            << QByteArray("序号,,,名称,金额\n1,,,甲公司,\n2,,,乙公司,22.5\n3,,,丙公司,33.75\n") << "0012";
        QTest::newRow("numbers in a serial column")
            << QByteArray("序号,,编号,名称,金额\n1,,0100,甲公司,\n2,,0200,乙公司,22.5\n3,,0300,丙公司,33.75\n")
            << "0301";
    }
    void seriesEndsOnItsFirstDocument()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, serialAfter);
        const QString cheque = kCheque;
        OnWaybill s;
        writeCheque({{Yuan, QStringLiteral("金额_小写")}, {Capitals, QStringLiteral("金额_大写")}});
        QCOMPARE(s.session.loadDocument(cheque, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        s.session.setAmountText(QStringLiteral("9"));
        QCOMPARE(s.importCsv(sheet).documents, 3);
        const QHash<int, QString> first = s.session.document().values();
        QCOMPARE(s.value(Capitals), QStringLiteral("玖圆整"));
        QCOMPARE(s.value(OtherName), QStringLiteral("甲公司"));

        const PrintPress press{cheque, QStringLiteral("1"), QStringLiteral("8.5")};
        PrintOutcome out = s.session.print(s.job, press);
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(out.documentsPrinted, 3);
        QHash<int, QString> shown = first;
        shown.insert(Serial, serialAfter);
        QCOMPARE(s.session.document().values(), shown);
        QCOMPARE(storedInitialize(Serial, cheque), serialAfter);

        out = s.session.print(s.job, press);
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(out.documentsPrinted, 1);
        QStringList words;
        for (const PdfWord &w : pdfWords(s.pdf))
            words << w.text;
        for (const QString &printed : {first.value(Yuan), QStringLiteral("玖圆整"), serialAfter})
            QVERIFY2(words.contains(printed), qPrintable(printed + u' ' + words.join(u' ')));
        QVERIFY2(!words.join(u' ').contains(QStringLiteral("33.75")), qPrintable(words.join(u' ')));
        QCOMPARE(storedInitialize(Serial, cheque), NextSerialNumber(serialAfter));
    }

    // While 金额一致 holds, a sheet row's amount goes to every amount field the row gives none,
    // each made by its own kind: figures, capitals and the ￥ figures print one amount. A row that
    // gives two amounts keeps both, and one that gives none leaves the fields as ever (its empty
    // cells keep values or empty them). With 金额一致 off each field keeps to its own column.
    void sheetAmountGoesToEveryAmountField_data()
    {
        QTest::addColumn<bool>("sameAmount");
        QTest::addColumn<bool>("emptyOverwrites");
        QTest::addColumn<QList<QStringList>>("rows");    // cells of 金额_小写, 金额_大写, ￥金额_小写
        QTest::addColumn<QList<QStringList>>("printed"); // the same fields, per document
        QTest::addColumn<QStringList>("recorded");       // each document's record's 金额
        const QStringList none{"", "", ""};
        const QStringList hundred{"100.00", "壹佰圆整", "￥100.00"};
        const QStringList twoHundred{"200.00", "贰佰圆整", "￥200.00"};
        // clang-format off
        QTest::newRow("figures given") << true << false
            << QList<QStringList>{{"100", "", ""}, {"200", "", ""}, none, {"abc", "", ""}}
            << QList<QStringList>{hundred, twoHundred, twoHundred, none}
            << QStringList{"100", "200", "200", ""};
        QTest::newRow("capitals given") << true << false
            << QList<QStringList>{{"", "300", ""}, {"", "500", ""}}
            << QList<QStringList>{{"300.00", "叁佰圆整", "￥300.00"}, {"500.00", "伍佰圆整", "￥500.00"}}
            << QStringList{"300", "500"};
        QTest::newRow("empty cells overwrite") << true << true
            << QList<QStringList>{{"100", "", ""}, none}
            << QList<QStringList>{hundred, none}
            << QStringList{"100", ""};
        QTest::newRow("two amounts given") << true << false
            << QList<QStringList>{{"100", "300", ""}}
            << QList<QStringList>{{"100.00", "叁佰圆整", "￥100.00"}}
            << QStringList{"100"};
        QTest::newRow("first amount cell no amount") << true << false
            << QList<QStringList>{{"一百", "", "100"}, {"200", "两百", ""}}
            << QList<QStringList>{hundred, twoHundred}
            << QStringList{"100", "200"};
        QTest::newRow("no amount given") << true << false
            << QList<QStringList>{none, none}
            << QList<QStringList>{{"7.00", "柒圆整", "￥7.00"}, {"7.00", "柒圆整", "￥7.00"}}
            << QStringList{"7", "7"};
        QTest::newRow("金额一致 off") << false << false
            << QList<QStringList>{{"100", "", ""}, {"200", "", ""}}
            << QList<QStringList>{{"100.00", "柒圆整", "￥7.00"}, {"200.00", "柒圆整", "￥7.00"}}
            << QStringList{"7", "7"};
        // clang-format on
    }
    void sheetAmountGoesToEveryAmountField()
    {
        QFETCH(bool, sameAmount);
        QFETCH(bool, emptyOverwrites);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<QStringList>, printed);
        QFETCH(QStringList, recorded);
        const QString cheque = kCheque;
        OnWaybill s;
        s.openAmountCheque();
        s.session.setSameAmount(sameAmount, cheque);
        s.session.options().emptyCellsOverwrite = emptyOverwrites;
        QByteArray csv = "序号,,,名称,小写,大写,,,￥\n";
        for (qsizetype i = 0; i < rows.size(); ++i)
            csv += QStringLiteral("%1,,,单位%1,%2,%3,,,%4\n")
                       .arg(i + 1)
                       .arg(rows.at(i).at(0), rows.at(i).at(1), rows.at(i).at(2))
                       .toUtf8();
        QCOMPARE(s.importCsv(csv).documents, rows.size());

        PrintedValuesRunner runner(s.job, {Yuan, Capitals, YuanSign});
        const PrintPress press{cheque, QStringLiteral("1"), QStringLiteral("8.5")};
        QCOMPARE(s.session.print(runner, press).status, PrintOutcome::Status::Completed);
        QCOMPARE(runner.printed, printed);
        QCOMPARE(runner.recordAmounts, recorded);
        // The window shows document 1 as it printed, and the next 打印 prints it so.
        QCOMPARE(QStringList({s.value(Yuan), s.value(Capitals), s.value(YuanSign)}), printed.first());
        runner.printed.clear();
        runner.recordAmounts.clear();
        QCOMPARE(s.session.print(runner, press).status, PrintOutcome::Status::Completed);
        QCOMPARE(runner.printed, QList<QStringList>{printed.first()});
        QCOMPARE(runner.recordAmounts, QStringList{recorded.first()});
    }

    // After a sheet run the window shows row 1's amount beside the box's other one. While 金额一致
    // holds the amount fields keep it whatever is done short of typing a new amount: entering and
    // leaving each, a key released in the box, 选项 applied. Each record keeps the amount its
    // document printed, and a reprint of one shows and prints that. Typing an amount into a field
    // still makes every amount field follow it.
    void sheetRunAmountStaysThroughEdits()
    {
        const QString cheque = kCheque;
        OnWaybill s;
        s.openAmountCheque();
        s.session.options().keepsRecords = true;
        QCOMPARE(s.importCsv("序号,,,名称,小写\n1,,,甲,100\n2,,,乙,200\n").documents, 2);
        const PrintPress press{cheque, QStringLiteral("1"), QStringLiteral("8.5")};
        QCOMPARE(s.session.print(s.job, press).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedAmounts(), QStringList({"100", "200"}));

        PrintingDocument &doc = s.session.document();
        const auto amounts = [&] { return QStringList({s.value(Yuan), s.value(Capitals), s.value(YuanSign)}); };
        const auto passThrough = [&](const QString &raw) {
            for (const int id : {Yuan, Capitals, YuanSign}) {
                QCOMPARE(doc.beginAmountEdit(id), std::optional<QString>(raw));
                doc.endAmountEdit(id);
            }
        };
        const QStringList hundred{"100.00", "壹佰圆整", "￥100.00"};
        QCOMPARE(amounts(), hundred);
        passThrough(QStringLiteral("100"));
        QCOMPARE(amounts(), hundred);
        s.session.moneyChange(); // a key released in the box, its text unchanged
        s.session.applyOptions(s.session.options());
        QCOMPARE(amounts(), hundred);
        QCOMPARE(doc.inputs.amountText, QStringLiteral("7"));
        QCOMPARE(s.session.print(s.job, press).status, PrintOutcome::Status::Completed);
        QCOMPARE(recordedAmounts(), QStringList({"100", "200", "100"}));

        // The record of document 2 taken back: its amount is in the box and the fields.
        QVERIFY(s.session.takeHandOver(ReprintHandOver({cheque, 2}), HandOverFill::KeepFields, cheque).reprintPending);
        QCOMPARE(s.session.loadDocument(cheque, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        QVERIFY(s.session.applyPendingReprint(cheque).applied);
        const QStringList twoHundred{"200.00", "贰佰圆整", "￥200.00"};
        QCOMPARE(doc.inputs.amountText, QStringLiteral("200.00"));
        QCOMPARE(amounts(), twoHundred);
        passThrough(QStringLiteral("200.00"));
        QCOMPARE(amounts(), twoHundred);
        QCOMPARE(s.session.print(s.job, press).status, PrintOutcome::Status::Completed);
        QCOMPARE(pageNames(pdfWords(s.pdf), {"壹佰圆整", "贰佰圆整", "柒圆整"}), QStringList{"贰佰圆整"});
        QCOMPARE(recordedAmounts().last(), QStringLiteral("200"));

        // A new amount typed into a field: every amount field and the box follow it.
        QVERIFY(doc.beginAmountEdit(Capitals));
        doc.setFieldText(Capitals, QStringLiteral("300"));
        doc.endAmountEdit(Capitals);
        QCOMPARE(amounts(), QStringList({"300.00", "叁佰圆整", "￥300.00"}));
        QCOMPARE(doc.inputs.amountText, QStringLiteral("300"));
    }

    // An amount field's edit still open when 导入EXCEL数据打印 reads its rows (the menu and the
    // file dialog leave it open) is settled first: the rows' amount is what the fields show and
    // what prints, and ending the edit afterwards changes nothing. An amount typed before the
    // import is the box's and every field's, where the rows give none.
    void openAmountEditIsSettledBeforeAnImport_data()
    {
        QTest::addColumn<QString>("typed"); // "" for nothing typed
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QStringList>("shown"); // 金额_小写, 金额_大写, ￥金额_小写 after the import
        QTest::addColumn<QString>("box");
        // clang-format off
        QTest::newRow("nothing typed") << "" << QByteArray("序号,,,名称,小写\n1,,,甲,100\n2,,,乙,200\n")
            << QStringList{"100.00", "壹佰圆整", "￥100.00"} << "7";
        QTest::newRow("an amount typed, rows without one") << "50"
            << QByteArray("序号,,,名称,小写\n1,,,甲,\n2,,,乙,\n")
            << QStringList{"50.00", "伍拾圆整", "￥50.00"} << "50";
        // clang-format on
    }
    void openAmountEditIsSettledBeforeAnImport()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sheet);
        QFETCH(QStringList, shown);
        QFETCH(QString, box);
        const QString cheque = kCheque;
        OnWaybill s;
        s.openAmountCheque();
        PrintingDocument &doc = s.session.document();
        QCOMPARE(doc.beginAmountEdit(Capitals), std::optional<QString>(QStringLiteral("7")));
        if (!typed.isEmpty())
            doc.setFieldText(Capitals, typed);
        QCOMPARE(s.importCsv(sheet).documents, 2);
        const auto amounts = [&] { return QStringList({s.value(Yuan), s.value(Capitals), s.value(YuanSign)}); };
        QCOMPARE(amounts(), shown);
        QCOMPARE(doc.inputs.amountText, box);
        doc.endAmountEdit(Capitals); // the window's focus leaves the field
        QCOMPARE(amounts(), shown);
        PrintedValuesRunner runner(s.job, {Yuan, Capitals, YuanSign});
        QCOMPARE(s.session.print(runner, {cheque, QStringLiteral("1"), QStringLiteral("8.5")}).status,
                 PrintOutcome::Status::Completed);
        QCOMPARE(runner.printed.first(), shown);
    }

    // A series staged by this program and not printed yet stays its own when another program on the
    // folder stages one of its own meanwhile: a batch handed over from the unit list, printed twice,
    // or a sheet's rows. Each document's counterparty comes from this program's rows.
    void stagedSeriesOutlivesAnotherProgramsSeries_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("pages");
        // clang-format off
        QTest::newRow("a batch of units, printed twice") << int(UnitRows)
            << QStringList{"甲公司", "乙公司", "丙公司", "甲公司", "乙公司", "丙公司"};
        QTest::newRow("sheet rows") << int(SheetRows) << QStringList{"ALPHA", "BRAVO", "CHARLIE"};
        // clang-format on
    }
    void stagedSeriesOutlivesAnotherProgramsSeries()
    {
        QFETCH(int, series);
        QFETCH(QStringList, pages);
        OnWaybill s;
        if (series == UnitRows) {
            PrintingHandOver batch = s.session.handOver();
            batch.origin = HandOverOrigin::UnitBatch;
            batch.counterparty.name = QStringLiteral("甲公司");
            batch.printCount = 3;
            batch.series = stageUnits({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙公司")});
            s.session.takeHandOver(batch, HandOverFill::Refill, kDocument);
            s.session.fillFromHandOver(kDocument);
        } else {
            QCOMPARE(s.importRows({"ALPHA", "BRAVO", "CHARLIE"}, {"甲", "乙", "丙"}).documents, 3);
        }
        stageUnits({QStringLiteral("XRAY"), QStringLiteral("YANKEE"), QStringLiteral("ZULU")}); // the other program
        const QStringList words = pages + QStringList{"XRAY", "YANKEE", "ZULU"};
        QStringList printed;
        for (int press = 0; press < (series == UnitRows ? 2 : 1); ++press) {
            QCOMPARE(s.session.print(s.job, s.press()).status, PrintOutcome::Status::Completed);
            printed << pageNames(pdfWords(s.pdf), words);
        }
        QCOMPARE(printed, pages);
    }

    // A record shown again in the document on screen while one of its amount fields is being
    // edited (the user went to the records window from the field): the edit is settled first, and
    // leaving the field afterwards keeps the record's amount. The record's capitals were printed in
    // another format than 选项 gives now, so its text is not what the field would show.
    void openAmountEditIsSettledBeforeAReprint()
    {
        const QString cheque = kCheque;
        OnWaybill s;
        s.openAmountCheque();
        s.session.options().keepsRecords = true;
        s.session.setAmountText(QStringLiteral("100"));
        QCOMPARE(s.session.print(s.job, {cheque, QStringLiteral("1"), QStringLiteral("8.5")}).status,
                 PrintOutcome::Status::Completed);
        PrintOptions options = s.session.options();
        options.MoneyCAP = AmountCapitalsFormat::Format3;
        s.session.applyOptions(options);
        s.session.setAmountText(QStringLiteral("7"));
        PrintingDocument &doc = s.session.document();
        QCOMPARE(doc.beginAmountEdit(Capitals), std::optional<QString>(QStringLiteral("7")));
        const HandOverSteps steps =
            s.session.takeHandOver(ReprintHandOver({cheque, 1}), HandOverFill::KeepFields, cheque);
        QVERIFY(steps.reprintPending && !steps.documentName && !steps.reloadDocument);
        QVERIFY(s.session.applyPendingReprint(cheque).applied);
        const QStringList hundred{"100.00", "壹佰圆整", "￥100.00"};
        const auto amounts = [&] { return QStringList({s.value(Yuan), s.value(Capitals), s.value(YuanSign)}); };
        QCOMPARE(amounts(), hundred);
        doc.endAmountEdit(Capitals); // the window's focus leaves the field
        QCOMPARE(amounts(), hundred);
        QCOMPARE(doc.inputs.amountText, QStringLiteral("100.00"));
    }

    // A run prints the series staged when it began. While it lets events in, a batch of units
    // handed over from the unit list stages a series of its own at once (its hand-over waits for
    // the run): the run's later documents are still its own rows, never the new batch's.
    void runPrintsTheSeriesItBegan_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("pages"); // what each page shows of the words looked for
        QTest::addColumn<QStringList>("words");
        // clang-format off
        QTest::newRow("a batch of units") << int(UnitRows)
            << QStringList{"甲公司", "乙公司", "丙公司"} << QStringList{"甲公司", "乙公司", "丙公司", "XRAY", "YANKEE"};
        QTest::newRow("sheet rows") << int(SheetRows)
            << QStringList{"ALPHA", "BRAVO", "CHARLIE"} << QStringList{"ALPHA", "BRAVO", "CHARLIE", "XRAY", "YANKEE"};
        // clang-format on
    }
    void runPrintsTheSeriesItBegan()
    {
        QFETCH(int, series);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, words);
        OnWaybill s;
        if (series == UnitRows) {
            stageUnits({QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙公司")});
            s.session.handOver().origin = HandOverOrigin::UnitBatch;
            s.session.handOver().printCount = 3;
        } else {
            QCOMPARE(s.importRows({"ALPHA", "BRAVO", "CHARLIE"}, {"甲", "乙", "丙"}).documents, 3);
        }
        MeanwhileRunner runner(s.job, [] { stageUnits({QStringLiteral("XRAY"), QStringLiteral("YANKEE")}); });
        const PrintOutcome out = s.session.print(runner, s.press());
        QVERIFY(!runner.meanwhile);
        QCOMPARE(out.status, PrintOutcome::Status::Completed);
        QCOMPARE(out.documentsPrinted, 3);
        QCOMPARE(pageNames(pdfWords(s.pdf), words), pages);
        QCOMPARE(storedInitialize(Serial), QStringLiteral("0012"));
        // The new batch is staged for the next run.
        QCOMPARE(ReadTempRow(TempDatabasePath(), 2)->value(QStringLiteral("1")), QStringLiteral("YANKEE"));
    }

    // A print record taken as a reprint goes into its document once loaded: the same date, amount
    // and texts print again, for no unit.
    void reprintPrintsTheRecordAgain()
    {
        OnWaybill s;
        s.session.options().keepsRecords = true;
        s.session.document().setFieldText(Input, QStringLiteral("第一次"));
        QCOMPARE(s.session.print(s.job, s.press()).status, PrintOutcome::Status::Completed);
        const QStringList first = pageNames(pdfWords(s.pdf), {"第一次", "0009", "甲公司"});
        QCOMPARE(first.size(), 3);
        s.session.document().setFieldText(Input, QStringLiteral("改过的"));
        s.session.setAmountText(QStringLiteral("99"));

        const HandOverSteps steps =
            s.session.takeHandOver(ReprintHandOver({kDocument, 1}), HandOverFill::KeepFields, kDocument);
        QVERIFY(steps.reprintPending);
        QVERIFY(!steps.documentName);
        QCOMPARE(s.session.loadDocument(kDocument, QTime(9, 7)).status, TemplateLoadStatus::Loaded);
        const ReprintShown shown = s.session.applyPendingReprint(kDocument);
        QVERIFY(shown.applied && !shown.refusal);
        QCOMPARE(s.session.document().inputs.amountText, QStringLiteral("12.50"));
        QCOMPARE(s.session.usualDocumentCustomer(), QString());
        QCOMPARE(s.session.print(s.job, s.press()).status, PrintOutcome::Status::Completed);
        QCOMPARE(pageNames(pdfWords(s.pdf), {"第一次", "0009", "甲公司"}), first);
    }
};

RZ_TEST_MAIN(TestPrintingSession)
#include "tst_printing_session.moc"
