// The spreadsheet files against the real spreadsheet application: workbooks and CSV files made
// by LibreOffice are read, and the workbooks written here are read by LibreOffice. LibreOffice
// runs a few times in initTestCase, each run converting what all the cases need.
// ctest-apart: cutXlsCopiesNeverCrash
// ctest-apart: scrambledXlsCopiesNeverCrash
#include "rz_test.h"
#include "sheet_texts.h"

#include "office_convert.h"
#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"

#include <QFile>
#include <QRandomGenerator>

using namespace rz;

namespace {

using Rows = QList<QStringList>;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Typed cells as a user makes them: texts, numbers, dates, a time, a boolean, an error, a formula,
// a text over two lines, an empty row.
const char *const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>
<number:time-style style:name="N3"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
<number:boolean-style style:name="N4"><number:boolean/></number:boolean-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
<style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="数据">
<table:table-row><table:table-cell office:value-type="string"><text:p>名称</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>数量</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>日期</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>备注</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>岚木公司</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell><table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2024-01-05"><text:p>2024-01-05</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>007</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>a,b "q"</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="0.1"><text:p>0.1</text:p></table:table-cell><table:table-cell table:style-name="ce2" office:value-type="date" office:date-value="2024-01-05T12:30:00"><text:p>2024-01-05 12:30:00</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="-12.5"><text:p>-12.5</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce4" office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell><table:table-cell table:formula="of:=1/0"><text:p>#DIV/0!</text:p></table:table-cell><table:table-cell table:style-name="ce3" office:value-type="time" office:time-value="PT18H00M00S"><text:p>18:00:00</text:p></table:table-cell><table:table-cell table:formula="of:=&quot;公&quot;&amp;&quot;式&quot;"/></table:table-row>
<table:table-row><table:table-cell/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>两</text:p><text:p>行</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1234567890123456"><text:p>1234567890123456</text:p></table:table-cell><table:table-cell/><table:table-cell office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:formula="of:=[.B2]*3" office:value-type="float" office:value="21"><text:p>21</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// The date serials 1, 59, 60 and 61 as date cells, and beside each a formula giving it again: an
// .xls workbook hands the first over as a date text of the .xls library, the second as its number.
const char *const kDatesFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="日期">
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="float" office:value="1"/><table:table-cell table:style-name="ce1" table:formula="of:=[.A1]"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="float" office:value="59"/><table:table-cell table:style-name="ce1" table:formula="of:=[.A2]"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="float" office:value="60"/><table:table-cell table:style-name="ce1" table:formula="of:=[.A3]"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="float" office:value="61"/><table:table-cell table:style-name="ce1" table:formula="of:=[.A4]"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

} // namespace

class TstSheetLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (test::OfficeProgram().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QVERIFY(dir_.isValid());
        const QString fixture = dir_.filePath(QStringLiteral("fixture.fods"));
        QFile f(fixture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kFixture);
        f.close();
        writeOwnWorkbook(dir_.filePath(QStringLiteral("written.xlsx")));
        const QString dates = dir_.filePath(QStringLiteral("dates.fods"));
        QFile datesFile(dates);
        QVERIFY(datesFile.open(QIODevice::WriteOnly));
        datesFile.write(kDatesFixture);
        datesFile.close();

        const QString profile = dir_.filePath(QStringLiteral("profile"));
        QVERIFY(test::OfficeConvert({fixture, dates}, QStringLiteral("xlsx"), dir_.path(), profile));
        QVERIFY(test::OfficeConvert({fixture, dates}, QStringLiteral("xls"), dir_.path(), profile));
        QVERIFY(test::OfficeConvert({fixture, dir_.filePath(QStringLiteral("written.xlsx"))}, test::OfficeCsvFormat(76),
                                    dir_.filePath(QStringLiteral("utf8")), profile));
        QVERIFY(test::OfficeConvert({fixture}, test::OfficeCsvFormat(85), dir_.filePath(QStringLiteral("gb18030")),
                                    profile));
    }

    void fixtureReads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Rows>("rows");
        // Workbooks hand over values: numbers in their general form, dates and times as
        // YYYY-MM-DD HH:MM:SS, booleans True/False, errors by their code, formulas by their result.
        const Rows values{{"名称", "数量", "日期", "备注"},
                          {"岚木公司", "7", "2024-01-05", "007"},
                          {"a,b \"q\"", "0.1", "2024-01-05 12:30:00", "-12.5"},
                          {"True", "#DIV/0!", "18:00:00", "公式"},
                          {},
                          {"两\n行", "1.23456789012346E+15", "", "3"},
                          {"21"}};
        QTest::newRow("xlsx") << "fixture.xlsx" << values;
        QTest::newRow("xls") << "fixture.xls" << values;
        // A CSV file holds the texts as LibreOffice showed them.
        Rows shown = values;
        shown[3][0] = QStringLiteral("TRUE");
        shown[5][1] = QStringLiteral("1234567890123456");
        QTest::newRow("csv utf-8") << "utf8/fixture.csv" << shown;
        QTest::newRow("csv gb18030") << "gb18030/fixture.csv" << shown;
    }
    void fixtureReads()
    {
        QFETCH(QString, file);
        QFETCH(Rows, rows);
        QCOMPARE(test::SheetTexts(dir_.filePath(file)), rows);
    }

    // Date serials as the spreadsheet application shows them: it counts 1900 as a leap year, so 1
    // is 1900-01-01 and 60 is 1900-02-29, and from 61 on they are the days since 1899-12-30.
    void datesOf1900Read_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "dates.xlsx";
        QTest::newRow("xls") << "dates.xls";
    }
    void datesOf1900Read()
    {
        QFETCH(QString, file);
        const Rows shown{{"1900-01-01", "1900-01-01"},
                         {"1900-02-28", "1900-02-28"},
                         {"1900-02-29", "1900-02-29"},
                         {"1900-03-01", "1900-03-01"}};
        QCOMPARE(test::SheetTexts(dir_.filePath(file)), shown);
        // Each is a date cell, 1900-02-29 too, not a text that looks like one.
        auto reader = OpenSheet(dir_.filePath(file));
        SheetRow row;
        while (reader->next(row))
            for (const SheetRowCell &held : row.cells)
                QCOMPARE(held.cell.kind, SheetCell::Kind::DateTime);
    }

    void gb18030FileIsNotUtf8()
    {
        const QByteArray bytes = readFile(dir_.filePath(QStringLiteral("gb18030/fixture.csv")));
        QVERIFY(bytes.startsWith("\xC3\xFB\xB3\xC6")); // 名称
    }

    // What LibreOffice shows for each cell of the workbook written here.
    void writtenWorkbookOpens()
    {
        const Rows shown = test::SheetTexts(dir_.filePath(QStringLiteral("utf8/written.csv")));
        const Rows expected{{"岚木打印助手V4.48"},
                            {"007", "-5", "", "=1+1", "0", "6222020200012345678", "5号", "2024-01-05"},
                            {},
                            {"两\n行", "0.3", "TRUE", "S00001"}};
        QCOMPARE(shown, expected);
    }

    // Cut and scrambled copies of the workbooks LibreOffice made: an error or rows, never a crash.
    // Each .xls copy is read by a reader process of its own, which takes most of the program's
    // time under the sanitizers, so CTest runs the cut and the scrambled .xls copies beside the rest.
    void cutXlsCopiesNeverCrash() { checkDamagedCopies(QStringLiteral("fixture.xls"), 4105, Damage::Cut); }
    void scrambledXlsCopiesNeverCrash() { checkDamagedCopies(QStringLiteral("fixture.xls"), 4107, Damage::Scrambled); }
    void damagedXlsxCopiesNeverCrash()
    {
        checkDamagedCopies(QStringLiteral("fixture.xlsx"), 4106, Damage::Cut);
        checkDamagedCopies(QStringLiteral("fixture.xlsx"), 4108, Damage::Scrambled);
    }

private:
    enum class Damage { Cut, Scrambled };

    // 100 copies of the file: cut at a random place, or with 1 to 9 bytes overwritten.
    void checkDamagedCopies(const QString &name, quint32 seed, Damage damage)
    {
        QRandomGenerator random(seed);
        int refused = 0;
        const QByteArray bytes = readFile(dir_.filePath(name));
        QVERIFY(!bytes.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("damaged.") + QFileInfo(name).suffix());
        for (int i = damage == Damage::Cut ? 0 : 1; i < 200; i += 2) {
            QByteArray damaged = bytes;
            if (damage == Damage::Cut) {
                damaged.truncate(random.bounded(qsizetype(1), bytes.size()));
            } else {
                for (int flips = 0; flips < 1 + i % 9; ++flips)
                    damaged[random.bounded(bytes.size())] = char(random.bounded(256));
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
            f.close();
            try {
                test::SheetTexts(path);
            } catch (const SheetError &) {
                ++refused;
            }
        }
        QVERIFY(refused > 0);
    }

    static void writeOwnWorkbook(const QString &path)
    {
        SheetWriter sheet(path);
        sheet.addRow({SheetCell::textCell(QStringLiteral("岚木打印助手V4.48"))});
        QList<SheetCell> stored;
        for (const char *text : {"007", "-5", "", "=1+1", "0000", "6222020200012345678", "5号", "2024-01-05"})
            stored << CellForStoredText(QString::fromUtf8(text));
        sheet.addRow(stored);
        sheet.addRow({});
        sheet.addRow({SheetCell::textCell(QStringLiteral("两\n行")), SheetCell::numberCell(0.1 + 0.2),
                      SheetCell::booleanCell(true), SheetCell::textCell(QStringLiteral("S00001"))});
        sheet.finish();
    }

    QTemporaryDir dir_;
};

RZ_TEST_MAIN(TstSheetLibreOffice)
#include "tst_sheet_libreoffice.moc"
