// The .xls reader against LibreOffice: workbooks it makes with a cell far out, or with errors, are
// read with the values it shows; and the reader's answers for what no such workbook holds (every
// error code of a cell's records, a file too large for the reader process's memory), on workbooks
// made here record by record.
#include "rz_test.h"
#include "sheet_texts.h"

#include "office_convert.h"
#include "platform/sheet_reader.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

using namespace rz;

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

// BIFF8 records, for workbooks made here.
QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray record(quint16 type, const QByteArray &data) { return le16(type) + le16(quint16(data.size())) + data; }
QByteArray place(quint16 row, quint16 column) { return le16(row) + le16(column) + le16(0); }

// A workbook stream of one worksheet holding `cells` (cell records), its DIMENSION as given.
QByteArray workbookStream(const QByteArray &cells, quint32 rows, quint16 columns)
{
    const QByteArray bof = le16(0x0600) + le16(0x0005) + le32(0) + le32(0) + le32(0x0600);
    QByteArray globals = record(0x0809, bof);
    for (int i = 0; i < 16; ++i) // the cell formats every workbook has, all "General"
        globals += record(0x00E0, le16(0) + le16(0) + le16(i < 15 ? 0xFFF5 : 0x0001) + QByteArray(14, '\0'));
    // Room enough that the stream is kept in the file's big sectors, not its small-stream ones.
    globals += record(0x00EB, QByteArray(4200, '\0'));
    const QByteArray sheetName = QByteArray("\x02\x00", 2) + "S1";
    const qsizetype boundSheetAt = globals.size();
    globals += record(0x0085, le32(0) + QByteArray("\x00\x00", 2) + sheetName);
    globals += record(0x000A, {});
    qToLittleEndian(quint32(globals.size()), globals.data() + boundSheetAt + 4);
    QByteArray sheet = record(0x0809, le16(0x0600) + le16(0x0010) + le32(0) + le32(0) + le32(0x0600));
    sheet += record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
    sheet += cells;
    sheet += record(0x000A, {});
    return globals + sheet;
}

// A compound file of 4096-byte sectors holding `stream` as its "Workbook".
QByteArray compoundFile(const QByteArray &stream)
{
    constexpr quint32 kSector = 4096, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatMark = 0xFFFFFFFD;
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    quint32 fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 directory = fatSectors, first = fatSectors + 1;
    QByteArray header(kSector, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    auto put16 = [&header](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
    auto put32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    put16(0x18, 0x3E);
    put16(0x1A, 4);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 12);
    put16(0x20, 6);
    put32(0x2C, fatSectors);
    put32(0x30, directory);
    put32(0x38, 4096);
    put32(0x3C, kEnd);
    put32(0x44, kEnd);
    for (int i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, quint32(i) < fatSectors ? quint32(i) : kFree);
    QByteArray fat(fatSectors * kSector, '\xFF');
    auto fatEntry = [&fat](quint32 sector, quint32 next) { qToLittleEndian(next, fat.data() + 4 * sector); };
    for (quint32 s = 0; s < fatSectors; ++s)
        fatEntry(s, kFatMark);
    fatEntry(directory, kEnd);
    for (quint32 s = 0; s < streamSectors; ++s)
        fatEntry(first + s, s + 1 < streamSectors ? first + s + 1 : kEnd);
    QByteArray entries(kSector, '\0');
    auto entry = [&entries](int index, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        char *e = entries.data() + 128 * index;
        for (qsizetype i = 0; i < name.size(); ++i)
            qToLittleEndian(quint16(name.at(i).unicode()), e + 2 * i);
        qToLittleEndian(quint16(2 * (name.size() + 1)), e + 0x40);
        e[0x42] = char(type);
        e[0x43] = 1;
        qToLittleEndian(quint32(0xFFFFFFFF), e + 0x44);
        qToLittleEndian(quint32(0xFFFFFFFF), e + 0x48);
        qToLittleEndian(child, e + 0x4C);
        qToLittleEndian(start, e + 0x74);
        qToLittleEndian(size, e + 0x78);
    };
    for (int i = 2; i < 32; ++i) // unused entries point nowhere
        entry(i, {}, 0, 0xFFFFFFFF, 0, 0);
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(1, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, first, quint32(stream.size()));
    QByteArray body = stream;
    body.resize(qsizetype(streamSectors) * kSector, '\0');
    return header + fat + entries + body;
}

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
