// The .xls reader against LibreOffice: workbooks it makes with a cell far out, or with errors, are
// read with the values it shows; and the reader's answers for what no such workbook holds (every
// error code of a cell's records, a file too large for the reader process's memory), on workbooks
// made here record by record.
#include "rz_test.h"
#include "sheet_texts.h"

#include "office_convert.h"
#include "xls_workbook.h"
#include "platform/sheet_reader.h"

#include <QFile>

using namespace rz;
using namespace rz::test::xls;

namespace {

using Rows = QList<QStringList>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A CSV file of one cell "x" at the row and column given (from 1).
QByteArray csvWithOneCell(int row, int column)
{
    return QByteArray(row - 1, '\n') + QByteArray(column - 1, ',') + "x\n";
}

// 60,000 rows of a text and two numbers in A..C, and a remark alone in IV1.
QByteArray longSheetWithFarRemark()
{
    QByteArray rows;
    for (int r = 1; r <= 60000; ++r) {
        rows += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>单位" + QByteArray::number(r)
                + "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\""
                + QByteArray::number(r) + "\"/><table:table-cell office:value-type=\"float\" office:value=\""
                + QByteArray::number(r % 97) + "\"/>";
        if (r == 1)
            rows += "<table:table-cell table:number-columns-repeated=\"252\"/><table:table-cell "
                    "office:value-type=\"string\">"
                    "<text:p>备注</text:p></table:table-cell>";
        rows += "</table:table-row>\n";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="数据">
)" + rows + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

// Formulas whose result is an error, each as LibreOffice shows it and keeps it in an .xls file.
const char *const kErrorsFixture = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="错误">
<table:table-row><table:table-cell table:formula="of:=1/0"/><table:table-cell table:formula="of:=NA()"/><table:table-cell table:formula="of:=&quot;a&quot;+1"/><table:table-cell office:value-type="float" office:value="5"/></table:table-row>
<table:table-row><table:table-cell table:formula="of:=[.D1]/0"/><table:table-cell table:formula="of:=1/0*0"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)xml";

// The error codes of the file format and the texts the spreadsheet shows for them.
const std::pair<quint8, const char *> kErrorCodes[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"},
                                                       {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"},
                                                       {0x2A, "#N/A"}};

} // namespace

class TstXlsReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        if (test::OfficeProgram().isEmpty())
            return; // the LibreOffice cases skip
        const QList<std::pair<QString, QByteArray>> sources{
            {QStringLiteral("iv65536.csv"), csvWithOneCell(65536, 256)},
            {QStringLiteral("iu65536.csv"), csvWithOneCell(65536, 255)},
            {QStringLiteral("iv65535.csv"), csvWithOneCell(65535, 256)},
            {QStringLiteral("far-remark.fods"), longSheetWithFarRemark()},
            {QStringLiteral("errors.fods"), kErrorsFixture},
        };
        QStringList files;
        for (const auto &[name, bytes] : sources) {
            files << dir_.filePath(name);
            QVERIFY(writeFile(files.last(), bytes));
        }
        const QString profile = dir_.filePath(QStringLiteral("profile"));
        QVERIFY(test::OfficeConvert(files, QStringLiteral("xls"), dir_.path(), profile));
        // What LibreOffice shows of each workbook it made, as its own CSV export has it.
        QStringList books;
        for (const QString &file : files)
            books << dir_.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".xls"));
        QVERIFY(test::OfficeConvert(books, test::OfficeCsvFormat(76), dir_.filePath(QStringLiteral("shown")), profile));
    }

    // LibreOffice's workbooks with a cell far out: the .xls library built every place up to it
    // and ran out of memory. Each is read as LibreOffice shows it, in the reader's limits.
    void libreOfficeWorkbooksRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<Rows>("shownFrom"); // the rows from `row` on
        const QStringList x256 = QStringList(QList<QString>(255)) << QStringLiteral("x");
        const QStringList x255 = QStringList(QList<QString>(254)) << QStringLiteral("x");
        QTest::newRow("one cell at IV65536") << "iv65536" << 65536 << 65535 << Rows{{}, x256};
        QTest::newRow("one cell at IU65536") << "iu65536" << 65536 << 65535 << Rows{{}, x255};
        QTest::newRow("one cell at IV65535") << "iv65535" << 65535 << 65534 << Rows{{}, x256};
        const QStringList remarked = QStringList{"单位1", "1", "1"} + QList<QString>(252) << QStringLiteral("备注");
        QTest::newRow("60,000 rows, a remark at IV1")
            << "far-remark" << 60000 << 1 << Rows{remarked, {"单位2", "2", "2"}};
        QTest::newRow("formula errors") << "errors" << 2 << 1
                                        << Rows{{"#DIV/0!", "#N/A", "#VALUE!", "5"}, {"#DIV/0!", "#DIV/0!"}};
    }
    void libreOfficeWorkbooksRead()
    {
        if (test::OfficeProgram().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(Rows, shownFrom);
        const Rows read = readOrFail(dir_.filePath(name + QStringLiteral(".xls")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read.size(), rows);
        QCOMPARE(read.mid(row - 1, shownFrom.size()), shownFrom);
        // Every cell as LibreOffice shows it.
        QCOMPARE(read, test::SheetTexts(dir_.filePath(QStringLiteral("shown/") + name + QStringLiteral(".csv"))));
    }

    // Each error code, as a formula's last result and as a cell's value, reads as the .xlsx reader
    // reads an error cell: the code the spreadsheet shows.
    void errorCodesRead()
    {
        QByteArray cells;
        quint16 row = 0;
        for (const auto &[code, text] : kErrorCodes) {
            QByteArray result(8, '\0');
            result[0] = 2; // an error
            result[2] = char(code);
            result[6] = result[7] = '\xFF';
            const QByteArray formula =
                place(row, 0) + result + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3);
            cells += record(0x0006, formula);
            cells += record(0x0205, place(row, 1) + QByteArray(1, char(code)) + QByteArray(1, '\x01'));
            ++row;
        }
        cells += record(0x0205, place(row, 0) + QByteArray("\x01\x00", 2)); // a boolean beside them
        const QString path = dir_.filePath(QStringLiteral("error-codes.xls"));
        QVERIFY(writeFile(path, compoundFile(workbookStream(cells, row + 1, 2))));
        Rows expected;
        for (const auto &[code, text] : kErrorCodes)
            expected << QStringList{QString::fromLatin1(text), QString::fromLatin1(text)};
        expected << QStringList{QStringLiteral("True")};
        QCOMPARE(readOrFail(path), expected);
    }

    // A workbook whose cells need more memory than the reader process has is refused as too large,
    // as a file over the size limit is, not as a damaged one: 52,000 rows of 256 numbers.
    void workbookTooLargeForTheReaderSaysSo()
    {
        if (kUnderAddressSanitizer)
            QSKIP("under AddressSanitizer the reader process has no memory limit");
        constexpr quint16 kRows = 52000;
        QByteArray numbers;
        for (int c = 0; c < 256; ++c)
            numbers += le16(0) + le32(quint32(c + 1) << 2 | 0x02);
        QByteArray cells;
        cells.reserve(qsizetype(kRows) * (numbers.size() + 10));
        for (quint16 r = 0; r < kRows; ++r)
            cells += record(0x00BD, le16(r) + le16(0) + numbers + le16(255));
        const QString path = dir_.filePath(QStringLiteral("too-large.xls"));
        QVERIFY(writeFile(path, compoundFile(workbookStream(cells, kRows, 256))));
        cells.clear();
        try {
            test::SheetTexts(path);
            QFAIL("the workbook was read");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QCOMPARE(e.description(),
                     QStringLiteral("Excel 工作簿（.xls）过大，无法读取：%1（读取所需内存超过 256 MB）").arg(path));
        }
        QFile::remove(path);
    }

private:
    // The rows of the file; a refusal fails the case with its reason.
    static Rows readOrFail(const QString &path)
    {
        try {
            return test::SheetTexts(path);
        } catch (const SheetError &e) {
            QTest::qFail(qPrintable(e.description()), __FILE__, __LINE__);
            return {};
        }
    }

    QTemporaryDir dir_;
};

RZ_TEST_MAIN(TstXlsReader)
#include "tst_xls_reader.moc"
