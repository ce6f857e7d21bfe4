// The .xls reader against LibreOffice: workbooks it makes with a cell far out, with errors or with
// long texts, are read with the values it shows; and the reader's answers for what no such
// workbook holds (texts in records of their own and other cell records going on in CONTINUE records
// or cut short, shared string tables that count their texts wrong, every error code of a cell's
// records, a file too large for the reader process's memory), on workbooks made here record by
// record.
#include "rz_test.h"
#include "sheet_texts.h"

#include "office_convert.h"
#include "xls_workbook.h"
#include "platform/sheet_reader.h"

#include <QFile>

#include <algorithm>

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

// The length of each cell's text, row by row: where long texts differ, how.
QStringList textLengths(const Rows &rows)
{
    QStringList lengths;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &text : row)
            cells << QString::number(text.size());
        lengths << cells.join(u',');
    }
    return lengths;
}

// A text of `count` characters going round `chars`.
QString cycled(QStringView chars, qsizetype count)
{
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = chars.at(i % chars.size());
    return text;
}

// A text of 8,999 characters, some Chinese: LibreOffice keeps it among the shared strings, in a
// CONTINUE record after their table's own.
QString longSharedText() { return cycled(u"a汉字表格数据", 8999); }

// Formula results longer than a record holds, one byte a character and two: LibreOffice keeps each
// in a STRING record and the CONTINUE records after it. And a long text of a cell.
QByteArray longTextsFixture()
{
    return R"xml(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="长文字">
<table:table-row><table:table-cell table:formula="of:=REPT(&quot;汉&quot;;6000)"/><table:table-cell table:formula="of:=REPT(&quot;ab&quot;;10000)"/><table:table-cell table:formula="of:=REPT(&quot;x&quot;;32767)"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>)xml"
           + longSharedText().toUtf8() + R"xml(</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)xml";
}

// A FORMULA record whose last result is a text, in the STRING record that is to follow it.
QByteArray formulaOfText(quint16 row, quint16 column)
{
    QByteArray result(8, '\0');
    result[6] = result[7] = '\xFF';
    return record(0x0006, place(row, column) + result + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3));
}

// A shared string table claiming `count` texts, holding these bytes.
QByteArray sharedStrings(quint32 count, const QByteArray &texts)
{
    return record(0x00FC, le32(count) + le32(count) + texts);
}
QByteArray sharedLabel(quint16 row, quint16 column, quint32 index)
{
    return record(0x00FD, place(row, column) + le32(index));
}

// A text claiming ten characters where its table ends after three.
QByteArray cutSharedText() { return le16(10) + QByteArray(1, '\0') + "abc"; }

// A record that ends after `first` and goes on in a CONTINUE record for each of `more`: a writer
// may cut a record where it likes, before a text's count or its flags byte too.
QByteArray splitRecord(quint16 type, const QByteArray &first, const QList<QByteArray> &more)
{
    QByteArray records = record(type, first);
    for (const QByteArray &part : more)
        records += record(0x003C, part);
    return records;
}

// A text's flags byte and characters, as a record holds them after its count.
QByteArray flaggedChars(const QString &text)
{
    bool wide = false;
    const QByteArray chars = textChars(text, wide);
    return QByteArray(1, wide ? '\x01' : '\x00') + chars;
}

// A number as a NUMBER record keeps it.
QByteArray numberBytes(double value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An RK number holding a whole number.
QByteArray rkInteger(qint32 value) { return le32(quint32(value) << 2 | 0x02); }

// A MULRK record's cells: the row and first column, then a cell format and an RK number for each of
// these whole numbers; its last column follows them.
QByteArray rkNumbers(quint16 row, quint16 column, const QList<qint32> &values)
{
    QByteArray bytes = le16(row) + le16(column);
    for (const qint32 value : values)
        bytes += le16(0) + rkInteger(value);
    return bytes;
}

// A FORMULA record's last result (a number), place first, and the formula "=1" after it.
QByteArray numberFormula(quint16 row, quint16 column, double result)
{
    return place(row, column) + numberBytes(result) + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3);
}

// Workbooks made here of records as spreadsheet applications write them at times, or could, and what
// LibreOffice reads of them.
struct HandMadeBook {
    QString name;
    QByteArray cells;
    QByteArray globals;
    Rows rows;          // as read
    bool asLibreOffice; // and as LibreOffice reads it
};

QList<HandMadeBook> handMadeBooks()
{
    const QString a8000(8000, u'a'), han1000 = cycled(u"汉字表格", 1000), han4000 = cycled(u"数据", 4000);
    const QString b5000(5000, u'b');
    // 32,767 characters, the most a cell holds: in a LABEL record full to its end and three CONTINUE records.
    const QList<QString> longest{QString(8215, u'w'), QString(8223, u'x'), QString(8223, u'y'), QString(8106, u'z')};
    const QByteArray oneTwo = unicodeText(QStringLiteral("甲")) + unicodeText(QStringLiteral("two"));
    const QString hello = QStringLiteral("hello"), han = QStringLiteral("汉字"), after = QStringLiteral("后");
    const QByteArray nextCell = label(0, 1, after); // read after the CONTINUE records, at its place
    const QByteArray twelve = numberBytes(12.5), seven = rkInteger(7);
    const QByteArray oneTwoTable =
        sharedStrings(2, unicodeText(QStringLiteral("one")) + unicodeText(QStringLiteral("two")));
    const QByteArray oneToThree = rkNumbers(0, 0, {1, 2, 3}) + le16(2);
    const QString twelveText = QStringLiteral("12.5"), sevenText = QStringLiteral("7");
    return {
        // A cell record of another kind that goes on in a CONTINUE record is read as one run of
        // bytes, wherever it is cut. LibreOffice takes none of its numbers split between two
        // records, and shows 0, the first shared text or the cells empty there.
        {QStringLiteral("number-value-in-continue"),
         splitRecord(0x0203, place(0, 0), {twelve}) + nextCell,
         {},
         Rows{{twelveText, after}},
         true},
        {QStringLiteral("number-row-alone"),
         splitRecord(0x0203, le16(0), {le16(0) + le16(0) + twelve}) + nextCell,
         {},
         Rows{{twelveText, after}},
         true},
        {QStringLiteral("number-value-split"),
         splitRecord(0x0203, place(0, 0) + twelve.first(4), {twelve.sliced(4)}) + nextCell,
         {},
         Rows{{twelveText, after}},
         false},
        {QStringLiteral("number-value-in-two"),
         splitRecord(0x0203, place(0, 0), {twelve.first(3), twelve.sliced(3)}) + nextCell,
         {},
         Rows{{twelveText, after}},
         false},
        {QStringLiteral("rk-value-in-continue"),
         splitRecord(0x027E, place(0, 0), {seven}) + nextCell,
         {},
         Rows{{sevenText, after}},
         true},
        {QStringLiteral("rk-value-split"),
         splitRecord(0x027E, place(0, 0) + seven.first(2), {seven.sliced(2)}) + nextCell,
         {},
         Rows{{sevenText, after}},
         false},
        {QStringLiteral("error-kind-in-continue"),
         splitRecord(0x0205, place(0, 0) + QByteArray(1, '\x07'), {QByteArray(1, '\x01')}) + nextCell,
         {},
         Rows{{QStringLiteral("#DIV/0!"), after}},
         true},
        {QStringLiteral("shared-index-in-continue"), splitRecord(0x00FD, place(0, 0), {le32(1)}) + nextCell,
         oneTwoTable, Rows{{QStringLiteral("two"), after}}, true},
        {QStringLiteral("shared-index-split"), splitRecord(0x00FD, place(0, 0) + le16(1), {le16(0)}) + nextCell,
         oneTwoTable, Rows{{QStringLiteral("two"), after}}, false},
        {QStringLiteral("numbers-split-between-two"),
         splitRecord(0x00BD, oneToThree.first(10), {oneToThree.sliced(10)}) + label(0, 3, after),
         {},
         Rows{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), after}},
         true},
        {QStringLiteral("numbers-split-within-one"),
         splitRecord(0x00BD, oneToThree.first(14), {oneToThree.sliced(14)}) + label(0, 3, after),
         {},
         Rows{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), after}},
         false},
        // A formula's last result the same way; and one whose record ends after its result, the
        // formula itself being of no use here.
        {QStringLiteral("formula-result-split"),
         splitRecord(0x0006, numberFormula(0, 0, 12.5).first(10), {numberFormula(0, 0, 12.5).sliced(10)}) + nextCell,
         {},
         Rows{{twelveText, after}},
         false},
        {QStringLiteral("formula-result-alone"),
         record(0x0006, numberFormula(0, 0, 12.5).first(14)) + nextCell,
         {},
         Rows{{twelveText, after}},
         false},
        // What may come between a formula and its text: a shared formula's record, for one.
        {QStringLiteral("formula-text-after-shared-formula"),
         formulaOfText(0, 0) + record(0x04BC, QByteArray(10, '\0')) + record(0x0207, unicodeText(hello)) + nextCell,
         {},
         Rows{{hello, after}},
         false},
        // A text cell's record that ends before its text: the rest follows in a CONTINUE record, the
        // flags byte first where the record ends after the count.
        {QStringLiteral("label-flags-in-continue"),
         splitRecord(0x0204, place(0, 0) + le16(5), {flaggedChars(hello)}) + nextCell,
         {},
         Rows{{hello, after}},
         true},
        {QStringLiteral("label-wide-flags-in-continue"),
         splitRecord(0x0204, place(0, 0) + le16(2), {flaggedChars(han)}) + nextCell,
         {},
         Rows{{han, after}},
         true},
        {QStringLiteral("label-flags-in-continue-text-in-two"),
         splitRecord(0x0204, place(0, 0) + le16(8), {flaggedChars(hello), flaggedChars(han + u'x')}) + nextCell,
         {},
         Rows{{hello + han + u'x', after}},
         true},
        {QStringLiteral("rich-label-flags-in-continue"),
         splitRecord(0x00D6, place(0, 0) + le16(5), {flaggedChars(hello) + le16(0)}) + nextCell,
         {},
         Rows{{hello, after}},
         true},
        {QStringLiteral("label-count-in-continue"),
         splitRecord(0x0204, place(0, 0), {le16(5) + flaggedChars(hello)}) + nextCell,
         {},
         Rows{{hello, after}},
         true},
        {QStringLiteral("label-format-in-continue"),
         splitRecord(0x0204, le16(0) + le16(0), {le16(0) + le16(5) + flaggedChars(hello)}) + nextCell,
         {},
         Rows{{hello, after}},
         true},
        // LibreOffice takes no number split between two records and shows the cell empty.
        {QStringLiteral("label-count-split"),
         splitRecord(0x0204, place(0, 0) + QByteArray(1, '\x05'), {QByteArray(1, '\0') + flaggedChars(hello)})
             + nextCell,
         {},
         Rows{{hello, after}},
         false},
        // A text of no characters lacks nothing without its flags byte.
        {QStringLiteral("label-empty-without-flags"),
         record(0x0204, place(0, 0) + le16(0)) + nextCell,
         {},
         Rows{{QString(), after}},
         true},
        // A formula's text the same way. LibreOffice works every formula out again on reading and
        // never reads these records.
        {QStringLiteral("formula-text-flags-in-continue"),
         formulaOfText(0, 0) + splitRecord(0x0207, le16(5), {flaggedChars(hello)}) + nextCell,
         {},
         Rows{{hello, after}},
         false},
        {QStringLiteral("formula-wide-text-flags-in-continue"),
         formulaOfText(0, 0) + splitRecord(0x0207, le16(2), {flaggedChars(han)}) + nextCell,
         {},
         Rows{{han, after}},
         false},
        {QStringLiteral("formula-text-count-split"),
         formulaOfText(0, 0) + splitRecord(0x0207, QByteArray(1, '\x05'), {QByteArray(1, '\0') + flaggedChars(hello)})
             + nextCell,
         {},
         Rows{{hello, after}},
         false},
        {QStringLiteral("formula-text-count-in-continue"),
         formulaOfText(0, 0) + splitRecord(0x0207, {}, {le16(5) + flaggedChars(hello)}) + nextCell,
         {},
         Rows{{hello, after}},
         false},
        {QStringLiteral("formula-empty-text-without-flags"),
         formulaOfText(0, 0) + record(0x0207, le16(0)) + nextCell,
         {},
         Rows{{QString(), after}},
         false},
        {QStringLiteral("label-one-byte-then-two"),
         continuedText(0x0204, place(0, 0), 9000, {a8000, han1000}),
         {},
         Rows{{a8000 + han1000}},
         true},
        {QStringLiteral("label-two-bytes-then-one"),
         continuedText(0x0204, place(0, 0), 9000, {han4000, b5000}),
         {},
         Rows{{han4000 + b5000}},
         true},
        {QStringLiteral("label-of-32767"),
         continuedText(0x0204, place(0, 0), 32767, longest) + label(0, 1, QStringLiteral("后")),
         {},
         Rows{{longest.join(QString()), QStringLiteral("后")}},
         true},
        {QStringLiteral("table-claims-more"), sharedLabel(0, 0, 0) + sharedLabel(0, 1, 1), sharedStrings(5, oneTwo),
         Rows{{QStringLiteral("甲"), QStringLiteral("two")}}, true},
        {QStringLiteral("table-claims-2^31"), sharedLabel(0, 0, 0) + sharedLabel(0, 1, 1),
         sharedStrings(0x80000000u, oneTwo), Rows{{QStringLiteral("甲"), QStringLiteral("two")}}, true},
        {QStringLiteral("table-cut-unshown"), sharedLabel(0, 0, 0),
         sharedStrings(2, unicodeText(QStringLiteral("one")) + cutSharedText()), Rows{{QStringLiteral("one")}}, true},
        // LibreOffice reads as many texts as the table claims and shows the cells past them empty.
        {QStringLiteral("table-claims-fewer"), sharedLabel(0, 0, 0) + sharedLabel(0, 1, 1) + sharedLabel(0, 2, 2),
         sharedStrings(1, oneTwo + unicodeText(QStringLiteral("three"))),
         Rows{{QStringLiteral("甲"), QStringLiteral("two"), QStringLiteral("three")}}, false},
    };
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
        // In sectors of Excel's size, which LibreOffice reads.
        QStringList handMade;
        for (const HandMadeBook &book : handMadeBooks()) {
            const QString path = dir_.filePath(book.name + QStringLiteral(".xls"));
            QVERIFY(writeFile(path, compoundFile(workbookStream(book.cells, 1, 3, book.globals), 512)));
            if (book.asLibreOffice)
                handMade << path;
        }
        if (test::OfficeProgram().isEmpty())
            return; // the LibreOffice cases skip
        const QList<std::pair<QString, QByteArray>> sources{
            {QStringLiteral("iv65536.csv"), csvWithOneCell(65536, 256)},
            {QStringLiteral("iu65536.csv"), csvWithOneCell(65536, 255)},
            {QStringLiteral("iv65535.csv"), csvWithOneCell(65535, 256)},
            {QStringLiteral("far-remark.fods"), longSheetWithFarRemark()},
            {QStringLiteral("errors.fods"), kErrorsFixture},
            {QStringLiteral("long-texts.fods"), longTextsFixture()},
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
        books += handMade;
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
        // Texts longer than a record holds: they were cut at its end.
        QTest::newRow("long texts") << "long-texts" << 2 << 1
                                    << Rows{{QString(6000, u'汉'), QStringLiteral("ab").repeated(10000),
                                             QString(32767, u'x')},
                                            {longSharedText()}};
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
        QCOMPARE(textLengths(read.mid(row - 1, shownFrom.size())), textLengths(shownFrom));
        QCOMPARE(read.mid(row - 1, shownFrom.size()), shownFrom);
        // Every cell as LibreOffice shows it.
        QCOMPARE(read, test::SheetTexts(dir_.filePath(QStringLiteral("shown/") + name + QStringLiteral(".csv"))));
    }

    // Texts that go on in CONTINUE records are read whole, a record's piece of one byte a character
    // and the next of two or the other way round, and so is a text whose record ends before its
    // flags byte or its count; a shared string table that counts its texts wrong is read for the
    // texts it holds; other cell records that go on so are read the same way. Each as LibreOffice
    // reads it, but where the table claims fewer texts than its cells show and where a count or a
    // number is split: those LibreOffice shows empty or wrong, which would lose them. LibreOffice
    // works formulas out again and never reads their last results.
    void handMadeWorkbooksRead_data()
    {
        QTest::addColumn<QString>("name");
        for (const HandMadeBook &book : handMadeBooks())
            QTest::newRow(qPrintable(book.name)) << book.name;
    }
    void handMadeWorkbooksRead()
    {
        QFETCH(QString, name);
        const QList<HandMadeBook> books = handMadeBooks();
        const auto book =
            std::find_if(books.cbegin(), books.cend(), [&](const HandMadeBook &b) { return b.name == name; });
        QVERIFY(book != books.cend());
        const Rows read = readOrFail(dir_.filePath(name + QStringLiteral(".xls")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(textLengths(read), textLengths(book->rows));
        QCOMPARE(read, book->rows);
        if (book->asLibreOffice && !test::OfficeProgram().isEmpty())
            QCOMPARE(read, test::SheetTexts(dir_.filePath(QStringLiteral("shown/") + name + QStringLiteral(".csv"))));
    }

    // A text that claims more characters than its records hold is damaged and refused, saying
    // where, never handed over cut; so is a cell showing a shared text the table does not hold.
    void damagedTextsRefused_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QByteArray>("globals");
        QTest::addColumn<QString>("why");
        const QString incomplete = QStringLiteral("第 %1 行第 %2 列的文字不完整");
        QTest::newRow("label past its record") << record(0x0204, place(0, 0) + le16(50) + QByteArray(1, '\0') + "abc")
                                               << QByteArray() << incomplete.arg(1).arg(1);
        QTest::newRow("label past its CONTINUE records")
            << continuedText(0x0204, place(2, 3), 9000, {QString(8000, u'a'), QString(100, u'b')}) << QByteArray()
            << incomplete.arg(3).arg(4);
        QTest::newRow("formula text past its record")
            << formulaOfText(1, 2) + continuedText(0x0207, {}, 10, {QStringLiteral("abc")}) << QByteArray()
            << incomplete.arg(2).arg(3);
        QTest::newRow("formula text past its CONTINUE records")
            << formulaOfText(1, 2) + continuedText(0x0207, {}, 32767, {QString(8221, u'x'), QString(4000, u'汉')})
            << QByteArray() << incomplete.arg(2).arg(3);
        // A text cell's record that ends before its text, and what CONTINUE records follow lack some.
        const QByteArray hello = flaggedChars(QStringLiteral("hello"));
        QTest::newRow("label's count alone")
            << record(0x0204, place(2, 3) + le16(5)) << QByteArray() << incomplete.arg(3).arg(4);
        QTest::newRow("label's place alone") << record(0x0204, place(2, 3)) << QByteArray() << incomplete.arg(3).arg(4);
        QTest::newRow("label's row and column alone")
            << record(0x0204, le16(2) + le16(3)) << QByteArray() << incomplete.arg(3).arg(4);
        QTest::newRow("label cut in its place")
            << record(0x0204, le16(2)) << QByteArray() << QStringLiteral("文字单元格的记录不完整");
        QTest::newRow("label's flags in a CONTINUE short of its count")
            << splitRecord(0x0204, place(2, 3) + le16(9), {hello}) << QByteArray() << incomplete.arg(3).arg(4);
        QTest::newRow("rich label's flags in a CONTINUE short of its count")
            << splitRecord(0x00D6, place(2, 3) + le16(9), {hello}) << QByteArray() << incomplete.arg(3).arg(4);
        QTest::newRow("formula text's count alone")
            << formulaOfText(1, 2) + record(0x0207, le16(5)) << QByteArray() << incomplete.arg(2).arg(3);
        QTest::newRow("formula text's count cut")
            << formulaOfText(1, 2) + record(0x0207, QByteArray(1, '\x05')) << QByteArray() << incomplete.arg(2).arg(3);
        QTest::newRow("formula text of no bytes")
            << formulaOfText(1, 2) + record(0x0207, {}) << QByteArray() << incomplete.arg(2).arg(3);
        QTest::newRow("formula text's flags in a CONTINUE short of its count")
            << formulaOfText(1, 2) + splitRecord(0x0207, le16(9), {hello}) << QByteArray() << incomplete.arg(2).arg(3);
        QTest::newRow("formula text's count split, a CONTINUE short of it")
            << formulaOfText(1, 2) + splitRecord(0x0207, QByteArray(1, '\x09'), {QByteArray(1, '\0') + hello})
            << QByteArray() << incomplete.arg(2).arg(3);
        const QByteArray oneTwo = unicodeText(QStringLiteral("one")) + unicodeText(QStringLiteral("two"));
        QTest::newRow("shared text past the table")
            << sharedLabel(0, 0, 2) << sharedStrings(3, oneTwo) << QStringLiteral("共享文字索引无效");
        QTest::newRow("shared text the table's end cuts")
            << sharedLabel(0, 0, 0) + sharedLabel(0, 1, 1)
            << sharedStrings(2, unicodeText(QStringLiteral("one")) + cutSharedText())
            << QStringLiteral("共享文字索引无效");
    }
    void damagedTextsRefused() { refusedAsDamaged(); }

    // A cell record of another kind that its CONTINUE records leave short is refused the same way,
    // saying where when its row and column are whole; so is a formula whose text result is missing
    // (formulas are not worked out again here) or of a kind the file format has not.
    void damagedCellRecordsRefused_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QByteArray>("globals");
        QTest::addColumn<QString>("why");
        const QString number = QStringLiteral("第 3 行第 4 列的数字不完整");
        const QByteArray twelve = numberBytes(12.5);
        QTest::newRow("number's value cut") << record(0x0203, place(2, 3) + twelve.first(4)) << QByteArray() << number;
        QTest::newRow("number's value in a CONTINUE short of it")
            << splitRecord(0x0203, place(2, 3), {twelve.first(5)}) << QByteArray() << number;
        QTest::newRow("number's place alone") << record(0x0203, place(2, 3)) << QByteArray() << number;
        QTest::newRow("number cut in its place")
            << record(0x0203, le16(2)) << QByteArray() << QStringLiteral("数字单元格的记录不完整");
        QTest::newRow("RK number cut") << record(0x027E, place(2, 3) + le16(0)) << QByteArray() << number;
        QTest::newRow("RK number's row and column alone")
            << record(0x027E, le16(2) + le16(3)) << QByteArray() << number;
        // The cell named is the first whose number is not whole.
        const QString sixth = QStringLiteral("第 3 行第 6 列的数字不完整");
        const QByteArray oneTwoThree = rkNumbers(2, 3, {1, 2, 3});
        QTest::newRow("numbers' last one cut")
            << record(0x00BD, oneTwoThree.first(oneTwoThree.size() - 2) + le16(5)) << QByteArray() << sixth;
        QTest::newRow("numbers without their last column") << record(0x00BD, oneTwoThree) << QByteArray() << sixth;
        QTest::newRow("numbers fewer than their last column claims")
            << record(0x00BD, rkNumbers(2, 3, {1, 2}) + le16(5)) << QByteArray() << sixth;
        QTest::newRow("numbers' last one in a CONTINUE short of it")
            << splitRecord(0x00BD, oneTwoThree.first(16), {oneTwoThree.sliced(16, 3)}) << QByteArray() << sixth;
        QTest::newRow("numbers' row and column alone")
            << record(0x00BD, le16(2) + le16(3)) << QByteArray() << QStringLiteral("第 3 行第 4 列的数字不完整");
        QTest::newRow("numbers cut in their place")
            << record(0x00BD, le16(2)) << QByteArray() << QStringLiteral("数字单元格的记录不完整");
        QTest::newRow("error's kind cut") << record(0x0205, place(2, 3) + QByteArray(1, '\x07')) << QByteArray()
                                          << QStringLiteral("第 3 行第 4 列的逻辑值或错误值不完整");
        QTest::newRow("boolean cut in its place")
            << record(0x0205, le16(2)) << QByteArray() << QStringLiteral("逻辑值或错误值单元格的记录不完整");
        const QByteArray oneTwo =
            sharedStrings(2, unicodeText(QStringLiteral("one")) + unicodeText(QStringLiteral("two")));
        const QString index = QStringLiteral("第 3 行第 4 列的共享文字索引不完整");
        QTest::newRow("shared text's index cut") << record(0x00FD, place(2, 3) + le16(1)) << oneTwo << index;
        QTest::newRow("shared text's index in a CONTINUE short of it")
            << splitRecord(0x00FD, place(2, 3), {le16(1)}) << oneTwo << index;
        QTest::newRow("shared text's place alone") << record(0x00FD, place(2, 3)) << oneTwo << index;
        QTest::newRow("shared text cut in its place")
            << record(0x00FD, le16(2)) << oneTwo << QStringLiteral("共享文字单元格的记录不完整");
        QTest::newRow("formula's result cut") << record(0x0006, numberFormula(1, 2, 12.5).first(13)) << QByteArray()
                                              << QStringLiteral("第 2 行第 3 列的公式结果不完整");
        QTest::newRow("formula cut in its place")
            << record(0x0006, le16(1)) << QByteArray() << QStringLiteral("公式单元格的记录不完整");
        QByteArray unknown = formulaOfText(1, 2);
        unknown[4 + 6] = '\x05'; // a result of no kind the file format has
        QTest::newRow("formula's result of no known kind")
            << unknown << QByteArray() << QStringLiteral("第 2 行第 3 列的公式结果无效");
        const QString noText = QStringLiteral("第 2 行第 3 列的公式文字结果缺失");
        QTest::newRow("formula text, a cell before its STRING")
            << formulaOfText(1, 2) + label(1, 3, QStringLiteral("x")) + record(0x0207, unicodeText(QStringLiteral("y")))
            << QByteArray() << noText;
        // Its STRING is the next formula's.
        QTest::newRow("formula text, a formula of text after it")
            << formulaOfText(1, 2) + formulaOfText(1, 3) + record(0x0207, unicodeText(QStringLiteral("y")))
            << QByteArray() << noText;
        QTest::newRow("formula text at the sheet's end") << formulaOfText(1, 2) << QByteArray() << noText;
    }
    void damagedCellRecordsRefused() { refusedAsDamaged(); }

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
    // The workbook of a refusal case's cells and globals is refused as damaged, for its reason.
    void refusedAsDamaged()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QByteArray, globals);
        QFETCH(QString, why);
        const QString path = dir_.filePath(QStringLiteral("damaged.xls"));
        QVERIFY(writeFile(path, compoundFile(workbookStream(cells, 3, 4, globals))));
        try {
            const Rows read = test::SheetTexts(path);
            QFAIL(qPrintable(QStringLiteral("read as %1 rows").arg(read.size())));
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QCOMPARE(e.description(), QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, why));
        }
    }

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
