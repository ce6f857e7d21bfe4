// The .xlsx reader against workbooks made by hand: what a refusal quotes of a hostile file, and
// cells that stand where no cell may (in another cell, in another row, under a reference that
// names no cell).
#include "rz_test.h"

#include "office_convert.h"

#include "platform/sheet_reader.h"
#include "platform/text_excerpt.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

using namespace rz;

namespace {

using Rows = QList<QStringList>;

const QByteArray kNs = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
const QByteArray kRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook of one worksheet, the part `sheetTarget` names (relative to xl/), holding
// `sheetData`; packed as a spreadsheet program packs it. False when it could not be written.
bool writeWorkbook(const QString &path, const QByteArray &sheetData,
                   const QByteArray &sheetTarget = "worksheets/sheet1.xml")
{
    const QByteArray packageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QList<std::pair<const char *, QByteArray>> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + packageRels + "\"><Relationship Id=\"rId1\" Type=\"" + kRelationship
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook" + kNs + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + packageRels + "\"><Relationship Id=\"rId1\" Type=\""
                                           + kRelationship + "worksheet\" Target=\"" + sheetTarget
                                           + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet" + kNs + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto &[name, content] : parts) {
        zip_source_t *src = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = src ? zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0) {
            if (index < 0)
                zip_source_free(src);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// Every row of the file as texts, trailing empty cells left out; "(refused) " and the description
// when it is refused. A row that holds a column twice, or out of order, fails the test.
Rows readOrRefusal(const QString &path)
{
    Rows rows;
    try {
        auto reader = OpenSheet(path);
        SheetRow row;
        while (reader->next(row)) {
            for (qsizetype i = 1; i < row.cells.size(); ++i)
                if (row.cells.at(i - 1).column >= row.cells.at(i).column)
                    return {{QStringLiteral("(column %1 after column %2 in row %3)")
                                 .arg(row.cells.at(i).column)
                                 .arg(row.cells.at(i - 1).column)
                                 .arg(row.number)}};
            QStringList texts;
            for (int c = 1; c <= row.lastColumn(); ++c)
                texts << row.text(c);
            rows << texts;
        }
    } catch (const SheetError &e) {
        return {{QStringLiteral("(refused) ") + e.description()}};
    }
    return rows;
}

// Cells where no cell may stand, each with the rows LibreOffice reads (converted to CSV), or the
// refusal as damaged of a file whose reading a row read at a time cannot give.
struct PlacementCase {
    const char *name;
    QByteArray sheetData;
    Rows rows;
    QString inDescription; // of the refusal; empty when the file is read
};

QList<PlacementCase> placementCases()
{
    QList<PlacementCase> cases;
    // LibreOffice passes a cell in a cell over with all it holds; the outer cell keeps its value.
    cases.append({"cell in a cell, before its value",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><c r=\"B1\"><v>2</v></c><v>1</v></c></row>"),
                  Rows{{"1"}},
                  {}});
    cases.append({"cell in a cell, after its value",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v><c r=\"B1\"><v>2</v></c></c></row>"),
                  Rows{{"1"}},
                  {}});
    cases.append({"cell of no reference in a cell",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v><c><v>2</v></c></c><c><v>3</v></c></row>"),
                  Rows{{"1", "3"}},
                  {}});
    cases.append({"cell of the same column in a cell",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><c r=\"A1\"><v>2</v></c><v>1</v></c></row>"),
                  Rows{{"1"}},
                  {}});
    cases.append({"cell in a cell's value",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1<c r=\"B1\"><v>2</v></c></v></c></row>"),
                  Rows{{"1"}},
                  {}});
    cases.append({"cell in a cell's inline text",
                  QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t><c r=\"B1\"><v>2</v></c></is></c>"
                             "<c><v>3</v></c></row>"),
                  Rows{{"a", "3"}},
                  {}});
    cases.append(
        {"cell in an element of a cell",
         QByteArray("<row r=\"1\"><c r=\"A1\"><x><c r=\"B1\"><v>2</v></c></x><v>1</v></c><c><v>3</v></c></row>"),
         Rows{{"1", "3"}},
         {}});
    // So are a row in a row and a cell outside any row.
    cases.append({"row in a row",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                             "<c r=\"B1\"><v>3</v></c></row>"),
                  Rows{{"1", "3"}},
                  {}});
    cases.append({"row in a cell",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v><row r=\"2\"><c r=\"A2\"><v>2</v></c></row></c>"
                             "<c r=\"B1\"><v>3</v></c></row>"),
                  Rows{{"1", "3"}},
                  {}});
    cases.append(
        {"cells outside the rows",
         QByteArray("<c r=\"A1\"><v>9</v></c><row r=\"1\"><c r=\"B1\"><v>1</v></c></row><c r=\"A2\"><v>8</v></c>"
                    "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"),
         Rows{{"", "1"}, {}, {"3"}},
         {}});
    // LibreOffice puts a cell at the row it names, whichever row holds it: rows read one at a
    // time cannot, so the file is refused.
    cases.append(
        {"cell naming a later row",
         QByteArray("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B9\"><v>2</v></c><c r=\"C2\"><v>3</v></c></row>"),
         Rows{}, QStringLiteral("单元格“B9”不在第 2 行")});
    cases.append({"cell naming an earlier row",
                  QByteArray("<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"), Rows{},
                  QStringLiteral("单元格“B1”不在第 3 行")});
    cases.append({"row of no number, cell naming row 5", QByteArray("<row><c r=\"A5\"><v>1</v></c></row>"), Rows{},
                  QStringLiteral("单元格“A5”不在第 1 行")});
    // LibreOffice leaves out a cell whose reference names no cell; nothing is left out in
    // silence here.
    cases.append(
        {"reference with a letter after its row",
         QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1x\"><v>2</v></c><c r=\"C1\"><v>3</v></c></row>"),
         Rows{}, QStringLiteral("单元格“B1x”无效")});
    cases.append({"reference of no row",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C\"><v>2</v></c><c><v>3</v></c></row>"),
                  Rows{}, QStringLiteral("单元格“C”无效")});
    cases.append({"empty reference",
                  QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"\"><v>2</v></c><c><v>3</v></c></row>"),
                  Rows{}, QStringLiteral("单元格“”无效")});
    return cases;
}

} // namespace

class TstXlsxReader : public QObject {
    Q_OBJECT

private slots:
    // A hostile file of a few kilobytes that holds a million characters where a short text stands
    // is refused by a message that quotes the start of that text: a box anyone can read, made at
    // once whatever the file holds.
    void refusalsQuoteTheStartOfLongTexts_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sheetTarget");
        QTest::addColumn<QString>("quoted"); // the whole text the refusal is about
        QTest::addColumn<QString>("inDescription");
        const QByteArray million(1'000'000, 'x');
        const QByteArray sheet = "worksheets/sheet1.xml";
        QTest::newRow("cell reference") << QByteArray("<row r=\"1\"><c r=\"$A$1" + million + "\"><v>1</v></c></row>")
                                        << sheet << QString::fromLatin1("$A$1" + million) << "单元格";
        QTest::newRow("cell reference after a column")
            << QByteArray("<row r=\"1\"><c r=\"A1" + million + "\"><v>1</v></c></row>") << sheet
            << QString::fromLatin1("A1" + million) << "单元格";
        QTest::newRow("date text") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-" + million
                                                 + "</v></c></row>")
                                   << sheet << QString::fromLatin1("2024-" + million) << "日期";
        QTest::newRow("row number") << QByteArray("<row r=\"7" + million + "\"><c><v>1</v></c></row>") << sheet
                                    << QString::fromLatin1("7" + million) << "行号";
        QTest::newRow("row number of a million figures")
            << QByteArray("<row r=\"" + QByteArray(1'000'000, '9') + "\"><c><v>1</v></c></row>") << sheet
            << QString(1'000'000, u'9') << "行号";
        // A relationship's target is no short text either: the worksheet it names is missing.
        const QByteArray target = "worksheets/" + QByteArray(1000, 'w') + ".xml";
        QTest::newRow("worksheet part that is missing") << QByteArray("<row r=\"1\"><c><v>1</v></c></row>") << target
                                                        << QString::fromLatin1("xl/" + target) << "缺少";
    }
    void refusalsQuoteTheStartOfLongTexts()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sheetTarget);
        QFETCH(QString, quoted);
        QFETCH(QString, inDescription);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        QVERIFY(writeWorkbook(path, sheetData, sheetTarget));
        QVERIFY(QFileInfo(path).size() < 8000);
        try {
            auto reader = OpenSheet(path);
            SheetRow row;
            while (reader->next(row)) {
            }
            QFAIL("the file was read");
        } catch (const SheetError &e) {
            const QString description = e.description();
            QVERIFY2(description.contains(inDescription), qPrintable(description.left(300)));
            QVERIFY2(description.contains(TextExcerpt(quoted)), qPrintable(description.left(300)));
            QVERIFY2(!description.contains(quoted.left(kExcerptLength + 1)), qPrintable(description.left(300)));
            QVERIFY2(description.size() < path.size() + 160, qPrintable(QString::number(description.size())));
        }
    }

    // Cells where no cell may stand are read as LibreOffice reads the file (converted to CSV), or
    // the file is refused as damaged when a row read at a time cannot give what it reads. Never
    // does a row hold a column twice.
    void cellsOutOfPlace_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("inDescription");
        for (const PlacementCase &c : placementCases())
            QTest::newRow(c.name) << c.sheetData << c.rows << c.inDescription;
    }
    void cellsOutOfPlace()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(Rows, rows);
        QFETCH(QString, inDescription);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("placed.xlsx"));
        QVERIFY(writeWorkbook(path, sheetData));
        const Rows read = readOrRefusal(path);
        if (inDescription.isEmpty()) {
            QCOMPARE(read, rows);
        } else {
            const QString said = read.value(0).value(0);
            QVERIFY2(said.startsWith(QStringLiteral("(refused) Excel 工作簿（.xlsx）已损坏或不完整："))
                         && said.contains(inDescription),
                     qPrintable(said));
        }
    }

    // The rows the table above gives as LibreOffice's are what LibreOffice reads: the files the
    // reader reads go through it in one run, and its CSV holds the same rows.
    void libreOfficeReadsTheSame()
    {
        if (test::OfficeProgram().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        QStringList files, names;
        QList<Rows> expected;
        for (const PlacementCase &c : placementCases()) {
            if (!c.inDescription.isEmpty())
                continue;
            files << dir.filePath(QStringLiteral("case%1.xlsx").arg(files.size() + 1));
            names << QString::fromUtf8(c.name);
            expected << c.rows;
            QVERIFY(writeWorkbook(files.last(), c.sheetData));
        }
        const QString out = dir.filePath(QStringLiteral("csv"));
        QVERIFY(test::OfficeConvert(files, test::OfficeCsvFormat(76), out, dir.filePath(QStringLiteral("profile"))));
        for (qsizetype i = 0; i < files.size(); ++i) {
            QFile csv(out + u'/' + QFileInfo(files.at(i)).completeBaseName() + QStringLiteral(".csv"));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(csv.readAll()).remove(u'\r');
            if (text.endsWith(u'\n'))
                text.chop(1);
            Rows office;
            for (const QString &line : text.split(u'\n')) {
                QStringList fields = line.split(u',');
                while (!fields.isEmpty() && fields.last().isEmpty())
                    fields.removeLast();
                office << fields;
            }
            QVERIFY2(office == expected.at(i), qPrintable(names.at(i)));
        }
    }

    // References as LibreOffice reads them besides "A1": letters of either case, a row number
    // with zeros before it.
    void referencesOfOtherForms()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("forms.xlsx"));
        QVERIFY(writeWorkbook(path, "<row r=\"1\"><c r=\"a01\"><v>1</v></c><c r=\"c1\"><v>2</v></c></row>"
                                    "<row r=\"2\"><c r=\"aB002\"><v>3</v></c></row>"));
        QStringList second(28);
        second.last() = QStringLiteral("3");
        QCOMPARE(readOrRefusal(path), (Rows{{"1", "", "2"}, second}));
    }
};

RZ_TEST_MAIN(TstXlsxReader)
#include "tst_xlsx_reader.moc"
