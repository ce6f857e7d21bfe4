// The print records export: the workbook's layout (title, headings, the template's field kinds),
// the cells of the query's records, a document without template, and the workbook as LibreOffice
// opens it (skipped when soffice is missing).
#include "office_convert.h"
#include "print_records_fixture.h"
#include "printing_fixture.h"
#include "rz_test.h"

#include "document/field_kinds.h"
#include "platform/program_folder.h"
#include "platform/sheet_reader.h"
#include "printing/print_record_export.h"

#include <QFile>

using namespace rz;
using namespace rz::test;

namespace {

const QString kWaybill = QStringLiteral("快递单");
const QString kReceipt = QStringLiteral("收据"); // no template

// The template of 快递单: fields 0, 1 and 5, so its highest field is 5.
void waybillTemplate()
{
    TemplateDocument doc;
    addKind(doc, 0, kinds::Author);
    addKind(doc, 1, kinds::InputBox);
    addKind(doc, 5, QStringLiteral("单位名称_对方"));
    writeTemplate(kWaybill, doc);
}

// Two waybills (the newer second) and a receipt; field 6 lies beyond the template.
QList<qint64> seed()
{
    RecordRow older;
    older.date = QStringLiteral("2010-06-02");
    older.time = QStringLiteral("08:30:00");
    older.document = kWaybill;
    older.unit = QStringLiteral("远方贸易公司");
    older.contact = QStringLiteral("李四");
    older.amount = QStringLiteral("1234.6");
    older.texts = {{1, QStringLiteral("=1+1")}, {2, QStringLiteral("007")},          {3, QStringLiteral("0")},
                   {4, QStringLiteral("-5")},   {5, QStringLiteral("远方贸易公司")}, {6, QStringLiteral("beyond")}};
    RecordRow newer;
    newer.date = QStringLiteral("2011-01-01");
    newer.document = kWaybill;
    newer.unit = QStringLiteral("北京饭店");
    newer.contact = QStringLiteral("王五");
    newer.texts = {{1, QStringLiteral("5号")}, {5, QStringLiteral("北京饭店")}};
    RecordRow receipt;
    receipt.date = QStringLiteral("2012-01-01");
    receipt.document = kReceipt;
    receipt.amount = QStringLiteral("7");
    receipt.texts = {{0, QStringLiteral("收据文字")}};
    return insertRecords({older, newer, receipt}, 6);
}

QList<SheetRow> readBack(const QString &path)
{
    QList<SheetRow> rows;
    auto reader = OpenSheet(path);
    SheetRow row;
    while (reader->next(row))
        rows << row;
    return rows;
}

QStringList texts(const SheetRow &row)
{
    QStringList out;
    for (int c = 1; c <= row.lastColumn(); ++c)
        out << row.text(c);
    return out;
}

QStringList recordColumns()
{
    auto conn = SqlConnection::open(RecordDatabasePath());
    QStringList names;
    SqlStatement st(*conn, QStringLiteral("PRAGMA table_info(Record)"));
    while (st.step())
        names << st.value(1).toString();
    return names;
}

} // namespace

class TestPrintRecordExport : public QObject {
    Q_OBJECT
private slots:
    void fieldCell_data();
    void fieldCell();
    void workbookOfTheQuery();
    void documentWithoutTemplate();
    void searchAndNothingToExport();
    void libreOfficeOpensIt();
};

void TestPrintRecordExport::fieldCell_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("textFormat");
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("leading zeros") << "007" << false << true;
    QTest::newRow("number with a unit") << "5号" << false << true;
    QTest::newRow("long run of digits") << "6222020200012345678" << false << true;
    QTest::newRow("a fraction above 0") << "0.5" << false << true;
    QTest::newRow("zero") << "0" << false << false;
    QTest::newRow("negative") << "-5" << false << false;
    QTest::newRow("formula text") << "=1+1" << false << false;
    QTest::newRow("no number") << "远方" << false << false;
    // clang-format on
}

void TestPrintRecordExport::fieldCell()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QFETCH(bool, textFormat);
    const SheetCell cell = RecordFieldCell(text);
    QCOMPARE(cell.isEmpty(), empty);
    if (!empty) {
        // Always the text itself, never a number or a formula.
        QCOMPARE(cell.kind, SheetCell::Kind::Text);
        QCOMPARE(cell.text, text);
    }
    QCOMPARE(cell.textFormat, textFormat);
}

void TestPrintRecordExport::workbookOfTheQuery()
{
    TempProgramFolder folder;
    waybillTemplate();
    const QList<qint64> numbers = seed();
    const RecordSheetFields fields = ReadRecordSheetFields(kWaybill);
    QVERIFY(fields.templateFound);
    QCOMPARE(fields.highestField, 5);
    const QStringList columnsBefore = recordColumns();

    QList<int> progress;
    const QString path = folder.file(QStringLiteral("records.xlsx"));
    QCOMPARE(
        ExportPrintRecords(MakePrintRecordQuery(kWaybill, {}, {}), fields, path, [&progress](int p) { progress << p; }),
        qint64(2));
    QCOMPARE(progress, (QList<int>{50, 100}));
    QCOMPARE(recordColumns(), columnsBefore); // the export only reads

    const QList<SheetRow> rows = readBack(path);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(texts(rows[0]), QStringList{QStringLiteral("岚木打印助手V4.48")});
    // Field 0 heads H, 1 heads I and 5 heads M; 2 to 4 have no heading.
    QCOMPARE(texts(rows[1]), (QStringList{"编号", "打印日期", "打印时间", "单据名称", "单位名称", "联系人", "金额",
                                          "作者网址", "输入框", "", "", "", "单位名称_对方"}));
    // Newest first; a field beyond the template's highest is left out.
    const SheetRow &newer = rows[2];
    QCOMPARE(newer.cell(1).kind, SheetCell::Kind::Number);
    QCOMPARE(newer.cell(1).value, double(numbers[1]));
    QCOMPARE(texts(newer), (QStringList{QString::number(numbers[1]), "2011-01-01", "10:00:00", "快递单", "北京饭店",
                                        "王五", "", "", "5号", "", "", "", "北京饭店"}));
    const SheetRow &older = rows[3];
    QCOMPARE(texts(older), (QStringList{QString::number(numbers[0]), "2010-06-02", "08:30:00", "快递单", "远方贸易公司",
                                        "李四", "1234.6", "", "=1+1", "007", "0", "-5", "远方贸易公司"}));
    QCOMPARE(older.cell(2).kind, SheetCell::Kind::Text); // the date as stored, not a date cell
    QCOMPARE(older.cell(7).kind, SheetCell::Kind::Number);
    QCOMPARE(older.cell(7).value, 1234.6);
    for (int c = 9; c <= 13; ++c)
        QCOMPARE(older.cell(c).kind, SheetCell::Kind::Text);
}

// A document whose template is gone: no headings, the field columns 0 to 50, and no column added
// to Record for them.
void TestPrintRecordExport::documentWithoutTemplate()
{
    TempProgramFolder folder;
    seed();
    const RecordSheetFields fields = ReadRecordSheetFields(kReceipt);
    QVERIFY(!fields.templateFound);
    QCOMPARE(fields.highestField, FieldsWithoutTemplate);
    QVERIFY(fields.kinds.isEmpty());
    QCOMPARE(MissingTemplateNotice(kReceipt).text, QStringLiteral("未找到收据模板文件 !\n将不能取得对应字段定义!"));
    const QStringList columnsBefore = recordColumns();
    QVERIFY(!columnsBefore.contains(QStringLiteral("TX50")));

    const QString path = folder.file(QStringLiteral("receipt.xlsx"));
    QCOMPARE(ExportPrintRecords(MakePrintRecordQuery(kReceipt, {}, {}), fields, path), qint64(1));
    QCOMPARE(recordColumns(), columnsBefore);
    const QList<SheetRow> rows = readBack(path);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].cells.size(), 7);
    QCOMPARE(rows[2].text(7), QStringLiteral("7"));
    QCOMPARE(rows[2].text(8), QStringLiteral("收据文字"));

    // A name that is no plain file name never reaches a path outside Template/.
    QVERIFY(!ReadRecordSheetFields(QStringLiteral("../data/data")).templateFound);
    // A template that cannot be read is a failure, not a missing template.
    QFile damaged(TemplatePathFor(QStringLiteral("坏模板")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    QVERIFY_THROWS_EXCEPTION(AppError, ReadRecordSheetFields(QStringLiteral("坏模板")));
}

void TestPrintRecordExport::searchAndNothingToExport()
{
    TempProgramFolder folder;
    waybillTemplate();
    seed();
    const RecordSheetFields fields = ReadRecordSheetFields(kWaybill);
    const PrintRecordQuery beijing = MakePrintRecordQuery(kWaybill, QStringLiteral("单位名称"), QStringLiteral("北京"));
    QCOMPARE(CountPrintRecords(beijing), qint64(1));
    const QString path = folder.file(QStringLiteral("beijing.xlsx"));
    QCOMPARE(ExportPrintRecords(beijing, fields, path), qint64(1));
    QCOMPARE(readBack(path).value(2).text(5), QStringLiteral("北京饭店"));

    QCOMPARE(CountPrintRecords(MakePrintRecordQuery(kWaybill, QStringLiteral("联系人"), QStringLiteral("无此人"))),
             qint64(0));
    QCOMPARE(NothingToExportNotice().text, QStringLiteral("没有可以导出的记录！"));
    QCOMPARE(NothingToExportNotice().title, QStringLiteral("错误提示"));
}

// LibreOffice opens the workbook: Chinese texts, a formula text, leading zeros and the amount.
void TestPrintRecordExport::libreOfficeOpensIt()
{
    if (OfficeProgram().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    TempProgramFolder folder;
    waybillTemplate();
    const QList<qint64> numbers = seed();
    const QString path = folder.file(QStringLiteral("records.xlsx"));
    ExportPrintRecords(MakePrintRecordQuery(kWaybill, {}, {}), ReadRecordSheetFields(kWaybill), path);
    QVERIFY(OfficeConvert({path}, OfficeCsvFormat(76), folder.file(QStringLiteral("csv")),
                          folder.file(QStringLiteral("profile"))));
    const QList<SheetRow> rows = readBack(folder.file(QStringLiteral("csv/records.csv")));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(texts(rows[0]), QStringList{QStringLiteral("岚木打印助手V4.48")});
    QCOMPARE(texts(rows[1]).mid(0, 9), (QStringList{"编号", "打印日期", "打印时间", "单据名称", "单位名称", "联系人",
                                                    "金额", "作者网址", "输入框"}));
    QCOMPARE(texts(rows[3]),
             (QStringList{QString::number(numbers[0]), "2010-06-02", "08:30:00", "快递单", "远方贸易公司", "李四",
                          "1234.6", "", "=1+1", "007", "0", "-5", "远方贸易公司"}));
    QCOMPARE(rows[2].text(9), QStringLiteral("5号"));
}

RZ_TEST_MAIN(TestPrintRecordExport)
#include "tst_print_record_export.moc"
