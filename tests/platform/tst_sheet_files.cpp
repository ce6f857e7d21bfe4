// ctest-apart: sparseSheetsRead
#include "rz_test.h"
#include "sheet_texts.h"

#include "platform/sheet_reader.h"
#include "platform/sheet_row_frames.h"
#include "platform/staged_sheet_text.h"
#include "platform/sheet_writer.h"
#include "platform/xls_sheet_cells.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <zip.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace rz;

Q_DECLARE_METATYPE(rz::SheetCell)

namespace {

using Rows = QList<QStringList>;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList rowTexts(const SheetRow &row)
{
    QStringList texts;
    for (int c = 1; c <= row.lastColumn(); ++c)
        texts << row.text(c);
    return texts;
}

// The bytes this process has read from files so far, by the kernel's count; -1 without one.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A stand-in for the .xls reader process in a folder beside the test program (a temporary
// folder may not run programs): a shell script, run with the path of the book as $1.
struct XlsStandIn {
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + QStringLiteral("/xls-stand-in-XXXXXX")};
    QString program = dir.filePath(QStringLiteral("rz_xls_reader"));
    QString book = dir.filePath(QStringLiteral("book.xls"));

    // "(none)": no program there; "(folder)": a folder in its place.
    explicit XlsStandIn(const QString &body, int mode = 0755)
    {
        QFile(book).open(QIODevice::WriteOnly);
        if (body == u"(folder)") {
            QDir().mkdir(program);
        } else if (body != u"(none)") {
            QFile script(program);
            if (script.open(QIODevice::WriteOnly))
                script.write("#!/bin/sh\n" + body.toUtf8() + '\n');
            script.close();
            ::chmod(QFile::encodeName(program).constData(), mode_t(mode));
        }
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A zip package of the given parts, as a workbook made by hand; `level` of deflating, 0 libzip's own.
bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &parts, int level = 0)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto &[name, content] : parts) {
        zip_source_t *src = zip_source_buffer(zip, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        const zip_int64_t index = src ? zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) < 0) {
            if (index < 0)
                zip_source_free(src);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

const QByteArray kNs = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// A workbook whose first worksheet holds `sheetData`, with the given shared strings and styles.
QList<std::pair<QString, QByteArray>> workbookParts(const QByteArray &sheetData, const QByteArray &sharedStrings = {},
                                                    const QByteArray &styles = {}, bool date1904 = false)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QList<std::pair<QString, QByteArray>> parts;
    parts << std::pair{QStringLiteral("_rels/.rels"),
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\""
                           + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"};
    // A chart sheet comes first in tab order: the first worksheet is the second tab.
    parts << std::pair{QStringLiteral("xl/workbook.xml"),
                       "<workbook" + kNs + "><workbookPr date1904=\"" + (date1904 ? "1" : "0")
                           + "\"/><sheets><sheet name=\"图表\" sheetId=\"2\" r:id=\"rId9\"/>"
                             "<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>"};
    parts << std::pair{QStringLiteral("xl/_rels/workbook.xml.rels"),
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId9\" Type=\""
                           + rel
                           + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
                             "<Relationship Id=\"rId3\" Type=\""
                           + rel
                           + "worksheet\" Target=\"/xl/worksheets/data.xml\"/>"
                             "<Relationship Id=\"rId4\" Type=\""
                           + rel
                           + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                             "<Relationship Id=\"rId5\" Type=\""
                           + rel + "styles\" Target=\"styles.xml\"/></Relationships>"};
    parts << std::pair{QStringLiteral("xl/worksheets/data.xml"),
                       "<worksheet" + kNs + "><sheetData>" + sheetData + "</sheetData></worksheet>"};
    if (!sharedStrings.isEmpty())
        parts << std::pair{QStringLiteral("xl/sharedStrings.xml"), "<sst" + kNs + ">" + sharedStrings + "</sst>"};
    if (!styles.isEmpty())
        parts << std::pair{QStringLiteral("xl/styles.xml"), "<styleSheet" + kNs + ">" + styles + "</styleSheet>"};
    return parts;
}

// The description of the refusal of the file; "(read)" when it is read.
QString refusalOf(const QString &path)
{
    try {
        test::SheetTexts(path);
    } catch (const SheetError &e) {
        return e.description();
    }
    return QStringLiteral("(read)");
}

void expectSheetError(const QString &path, const QString &inDescription)
{
    try {
        test::SheetTexts(path);
        QFAIL("the file was read without an error");
    } catch (const SheetError &e) {
        QVERIFY2(e.description().contains(inDescription), qPrintable(e.description()));
    }
}

// " a1=\"\" a2=\"\" …": `count` empty attributes of names of their own.
QByteArray emptyAttributes(int count)
{
    QByteArray attributes;
    for (int i = 1; i <= count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    return attributes;
}

// A row of a cell at A and one at XFD: as wide as a sheet, of two cells.
QByteArray farCellRow(int row)
{
    const QByteArray n = QByteArray::number(row);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"b\"><v>1</v></c><c r=\"XFD" + n
           + "\" t=\"b\"><v>0</v></c></row>";
}

// The letters of a column from 1 (A).
QByteArray columnLetters(int column)
{
    QByteArray letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(char('A' + (column - 1) % 26));
    return letters;
}

// `rows` rows of number cells at A to J and one text cell at `farColumn`, as a sheet with a column
// of notes far to the right holds them, written as LibreOffice writes rows and cells. Cell (r, c)
// holds r * 100 + c; the far one "远" and r.
QByteArray sparseRows(int rows, int farColumn)
{
    QByteArray data;
    data.reserve(qsizetype(rows) * 640);
    const QByteArray far = "<c r=\"" + columnLetters(farColumn);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data.append("<row r=\"")
            .append(n)
            .append("\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" "
                    "customHeight=\"false\" outlineLevel=\"0\" collapsed=\"false\">");
        for (char c = 'A'; c <= 'J'; ++c)
            data.append("<c r=\"")
                .append(c)
                .append(n)
                .append("\" s=\"0\" t=\"n\"><v>")
                .append(QByteArray::number(r * 100 + (c - 'A' + 1)))
                .append("</v></c>");
        data.append(far)
            .append(n)
            .append("\" s=\"0\" t=\"inlineStr\"><is><t>远")
            .append(n)
            .append("</t></is></c></row>");
    }
    return data;
}

// The worksheet part of workbookParts() around `sheetData`.
QByteArray sheetPart(const QByteArray &sheetData)
{
    return "<worksheet" + kNs + "><sheetData>" + sheetData + "</sheetData></worksheet>";
}

// A zip package whose one worksheet part is `head`, then `blanks` spaces, then `tail`, made
// without holding the blanks: a zip bomb of a few hundred kilobytes.
bool writeBlankBomb(const QString &path, const QByteArray &head, qint64 blanks, const QByteArray &tail)
{
    struct Source {
        QByteArray head, tail;
        qint64 blanks = 0, at = 0;
        qint64 size() const { return head.size() + blanks + tail.size(); }
    } source{head, tail, blanks, 0};
    auto read = [](void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        auto *s = static_cast<Source *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN: s->at = 0; return 0;
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(s->size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_READ: {
            auto *out = static_cast<char *>(data);
            const qint64 n = std::min<qint64>(qint64(length), s->size() - s->at);
            for (qint64 i = 0; i < n; ++i, ++s->at) {
                const qint64 inBlanks = s->at - s->head.size();
                if (inBlanks >= 0 && inBlanks < s->blanks) {
                    const qint64 run = std::min(n - i, s->blanks - inBlanks);
                    std::memset(out + i, ' ', size_t(run));
                    i += run - 1;
                    s->at += run - 1;
                } else {
                    out[i] = inBlanks < 0 ? s->head.at(s->at) : s->tail.at(inBlanks - s->blanks);
                }
            }
            return n;
        }
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, -1);
        default: return 0;
        }
    };
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    auto parts = workbookParts({});
    parts.removeAt(3); // the worksheet: made below
    for (const auto &[name, content] : parts) {
        zip_source_t *src = zip_source_buffer(zip, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        if (!src || zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(zip);
            return false;
        }
    }
    zip_source_t *sheet = zip_source_function(zip, read, &source);
    if (!sheet || zip_file_add(zip, "xl/worksheets/data.xml", sheet, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(sheet);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

// A compound file of three sectors (allocation table, directory, one data sector) whose
// "Workbook" stream of 4096 bytes starts at the data sector, and that sector's chain goes back
// to itself.
QByteArray compoundFileWithSectorLoop()
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    QByteArray file(512 * 4, '\0');
    auto put16 = [&](qsizetype at, quint16 v) { qToLittleEndian(v, file.data() + at); };
    auto put32 = [&](qsizetype at, quint32 v) { qToLittleEndian(v, file.data() + at); };
    std::memcpy(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);    // one allocation table sector,
    put32(0x30, 1);    // the directory at sector 1,
    put32(0x38, 4096); // streams from 4096 bytes in sectors of their own
    put32(0x3C, kEnd);
    put32(0x44, kEnd);
    put32(0x4C, 0); // the allocation table at sector 0
    for (int i = 1; i < 109; ++i)
        put32(0x4C + 4 * i, kFree);
    const qsizetype fat = 512, directory = 1024, data = 1536;
    for (int i = 0; i < 128; ++i)
        put32(fat + 4 * i, kFree);
    put32(fat, kFatSector);
    put32(fat + 4, kEnd);
    put32(fat + 8, 2); // the data sector follows itself
    auto entry = [&](qsizetype at, const QString &name, char type, quint32 start, quint32 size) {
        for (qsizetype i = 0; i < name.size(); ++i)
            put16(at + 2 * i, name.at(i).unicode());
        put16(at + 0x40, quint16((name.size() + 1) * 2));
        file[at + 0x42] = type;
        put32(at + 0x44, kFree);
        put32(at + 0x48, kFree);
        put32(at + 0x4C, kFree);
        put32(at + 0x74, start);
        put32(at + 0x78, size);
    };
    entry(directory, QStringLiteral("Root Entry"), 5, kEnd, 0);
    entry(directory + 128, QStringLiteral("Workbook"), 2, 2, 4096);
    put16(data, 0x000A); // an end-of-file record: a workbook with no sheet in it
    return file;
}

// A file of tests/platform/hostile/.
QString hostileFixture(const char *name)
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/hostile/") + QLatin1String(name);
}

} // namespace

class TstSheetFiles : public QObject {
    Q_OBJECT

private slots:
    void cellText_data()
    {
        QTest::addColumn<SheetCell>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << SheetCell::numberCell(0) << "0";
        QTest::newRow("negative zero") << SheetCell::numberCell(-0.0) << "0";
        QTest::newRow("decimal") << SheetCell::numberCell(12.5) << "12.5";
        QTest::newRow("binary error hidden") << SheetCell::numberCell(0.1 + 0.2) << "0.3";
        QTest::newRow("third") << SheetCell::numberCell(1.0 / 3) << "0.333333333333333";
        QTest::newRow("negative") << SheetCell::numberCell(-0.05) << "-0.05";
        QTest::newRow("15 digits plain") << SheetCell::numberCell(123456789012345.0) << "123456789012345";
        QTest::newRow("1E+15") << SheetCell::numberCell(1e15) << "1E+15";
        QTest::newRow("16 digits") << SheetCell::numberCell(1234567890123456.0) << "1.23456789012346E+15";
        QTest::newRow("small plain") << SheetCell::numberCell(0.000001) << "0.000001";
        QTest::newRow("tiny") << SheetCell::numberCell(1.5e-20) << "1.5E-20";
        QTest::newRow("true") << SheetCell::booleanCell(true) << "True";
        QTest::newRow("false") << SheetCell::booleanCell(false) << "False";
        QTest::newRow("date") << SheetCell::dateTimeCell(45296) << "2024-01-05";
        QTest::newRow("date and time") << SheetCell::dateTimeCell(45296.5) << "2024-01-05 12:00:00";
        QTest::newRow("time alone") << SheetCell::dateTimeCell(0.75) << "18:00:00";
        QTest::newRow("second rounds up to the next day") << SheetCell::dateTimeCell(45296.9999999) << "2024-01-06";
        QTest::newRow("before 1899-12-30") << SheetCell::dateTimeCell(-1.5) << "1899-12-29 12:00:00";
        // The spreadsheet application counts 1900 as a leap year: serial 1 is 1900-01-01 and 60 the
        // 1900-02-29 it shows; from 61 on serials are days since 1899-12-30.
        QTest::newRow("serial 1") << SheetCell::dateTimeCell(1) << "1900-01-01";
        QTest::newRow("serial 59") << SheetCell::dateTimeCell(59) << "1900-02-28";
        QTest::newRow("serial 60") << SheetCell::dateTimeCell(60) << "1900-02-29";
        QTest::newRow("serial 60 at noon") << SheetCell::dateTimeCell(60.5) << "1900-02-29 12:00:00";
        QTest::newRow("serial 59 rounds into 60") << SheetCell::dateTimeCell(59.9999999) << "1900-02-29";
        QTest::newRow("serial 61") << SheetCell::dateTimeCell(61) << "1900-03-01";
        QTest::newRow("first date") << SheetCell::dateTimeCell(-693593) << "0001-01-01";
        QTest::newRow("last date") << SheetCell::dateTimeCell(2958465.5) << "9999-12-31 12:00:00";
        // A date cell holding no date (from a damaged or hostile file) shows its number.
        QTest::newRow("date past the last") << SheetCell::dateTimeCell(2958466) << "2958466";
        QTest::newRow("date before the first") << SheetCell::dateTimeCell(-693594) << "-693594";
        QTest::newRow("date 1E+308") << SheetCell::dateTimeCell(1e308) << "1E+308";
        QTest::newRow("date not a number") << SheetCell::dateTimeCell(std::nan("")) << "nan";
        // Rounded to the second, 9999-12-31's last second is still in it; a little more would
        // round into a year of five figures, and shows its number.
        QTest::newRow("last second") << SheetCell::dateTimeCell(2958465.99998) << "9999-12-31 23:59:58";
        QTest::newRow("rounds past the last date") << SheetCell::dateTimeCell(2958465.99999999) << "2958465.99999999";
        // Never an empty text, which would end a print-data import as an empty row would.
        QTest::newRow("not a number") << SheetCell::numberCell(std::nan("")) << "nan";
        QTest::newRow("infinite") << SheetCell::numberCell(std::numeric_limits<double>::infinity()) << "inf";
        QTest::newRow("negative infinite") << SheetCell::numberCell(-std::numeric_limits<double>::infinity()) << "-inf";
        QTest::newRow("error") << SheetCell::errorCell(QStringLiteral("#N/A")) << "#N/A";
        QTest::newRow("text") << SheetCell::textCell(QStringLiteral(" 007 ")) << " 007 ";
        QTest::newRow("empty") << SheetCell::empty() << "";
    }
    void cellText()
    {
        QFETCH(SheetCell, cell);
        QFETCH(QString, text);
        QCOMPARE(CellText(cell), text);
    }

    // Dates as serials the way the spreadsheet application counts them, 1900-02-29 included; a
    // date cell shows its date again.
    void sheetSerials_data()
    {
        QTest::addColumn<QString>("date"); // YYYY-MM-DD
        QTest::addColumn<double>("serial");
        QTest::newRow("1899-12-29") << "1899-12-29" << -1.0;
        QTest::newRow("1900-01-01") << "1900-01-01" << 1.0;
        QTest::newRow("1900-02-28") << "1900-02-28" << 59.0;
        QTest::newRow("1900-02-29") << "1900-02-29" << 60.0;
        QTest::newRow("1900-03-01") << "1900-03-01" << 61.0;
        QTest::newRow("2024-01-05") << "2024-01-05" << 45296.0;
    }
    void sheetSerials()
    {
        QFETCH(QString, date);
        QFETCH(double, serial);
        const QStringList parts = date.split(u'-');
        const int year = parts.at(0).toInt(), month = parts.at(1).toInt(), day = parts.at(2).toInt();
        QCOMPARE(SheetSerial(year, month, day, 0), serial);
        QCOMPARE(SheetSerial(year, month, day, 43200), serial + 0.5);
        QCOMPARE(CellText(SheetCell::dateTimeCell(serial)), date);
    }

    void storedTextCell_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("textFormat");
        QTest::addColumn<double>("number");
        const int text = int(SheetCell::Kind::Text), number = int(SheetCell::Kind::Number);
        QTest::newRow("empty") << "" << int(SheetCell::Kind::Empty) << false << 0.0;
        QTest::newRow("post code keeps its zero") << "010020" << text << true << 0.0;
        QTest::newRow("long digits") << "6222020200012345678" << text << true << 0.0;
        QTest::newRow("number then text") << "5号" << text << true << 0.0;
        QTest::newRow("date text") << "2024-01-05" << text << true << 0.0;
        QTest::newRow("blanks before") << " 12 " << text << true << 0.0;
        QTest::newRow("unit number") << "S00001" << text << false << 0.0;
        QTest::newRow("four zeros") << "0000" << number << false << 0.0;
        QTest::newRow("negative") << "-5" << number << false << -5.0;
        QTest::newRow("negative with zeros") << "-0123" << number << false << -123.0;
        QTest::newRow("zero decimal") << "+0.0" << number << false << 0.0;
        QTest::newRow("formula stays text") << "=1+1" << text << false << 0.0;
        QTest::newRow("flag") << "是" << text << false << 0.0;
        QTest::newRow("minus alone") << "-" << text << false << 0.0;
        QTest::newRow("negative then text") << "-5元" << text << false << 0.0;
    }
    void storedTextCell()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(bool, textFormat);
        QFETCH(double, number);
        const SheetCell cell = CellForStoredText(stored);
        QCOMPARE(int(cell.kind), kind);
        QCOMPARE(cell.textFormat, textFormat);
        if (cell.kind == SheetCell::Kind::Number)
            QCOMPARE(cell.value, number);
        else if (cell.kind == SheetCell::Kind::Text)
            QCOMPARE(cell.text, stored);
    }

    void csvFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        const QByteArray chinese = QStringLiteral("名称,联系人\r\n岚木公司,张三\r\n").toUtf8();
        QTest::newRow("utf-8 with bom") << "\xEF\xBB\xBF" + chinese << Rows{{"名称", "联系人"}, {"岚木公司", "张三"}};
        QTest::newRow("utf-8 without bom") << chinese << Rows{{"名称", "联系人"}, {"岚木公司", "张三"}};
        QStringEncoder gb("GB18030");
        const QByteArray gbBytes = gb(QStringLiteral("名称,联系人\r\n岚木公司,€\r\n"));
        QTest::newRow("gb18030") << gbBytes << Rows{{"名称", "联系人"}, {"岚木公司", "€"}};
        // Its first character ("隆", C2 A1) reads as UTF-8 too; the next ones do not.
        QTest::newRow("gb18030 beginning like utf-8")
            << QByteArray(gb(QStringLiteral("id\n隆,名称\n"))) << Rows{{"id"}, {"隆", "名称"}};
        // A byte order mark after the first line is a character of the text.
        QTest::newRow("utf-8 with a mark inside")
            << QStringLiteral("a\n\uFEFF名称\n").toUtf8() << Rows{{"a"}, {QStringLiteral("\uFEFF名称")}};
        QTest::newRow("quoted comma, quotes, line break") << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n")
                                                          << Rows{{"a,b", "say \"hi\"", "two\r\nlines"}};
        QTest::newRow("texts as written") << QByteArray("007,1e3, 5 ,-0\n") << Rows{{"007", "1e3", " 5 ", "-0"}};
        QTest::newRow("quote inside a field is kept") << QByteArray("ab\"c,d\n") << Rows{{"ab\"c", "d"}};
        QTest::newRow("blank line is an empty row") << QByteArray("a\n\nb\n") << Rows{{"a"}, {}, {"b"}};
        QTest::newRow("empty fields") << QByteArray(",,x,,\n") << Rows{{"", "", "x"}};
        QTest::newRow("last line without break, cr only") << QByteArray("a\rb,c") << Rows{{"a"}, {"b", "c"}};
        QTest::newRow("nothing") << QByteArray() << Rows{};
    }
    void csvFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("数据.CSV"));
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(test::SheetTexts(path), rows);
    }

    // The encoding is told where the text beyond ASCII begins, however far in: past 17 MiB of
    // ASCII lines here, which also leaves the first line's text and the last one's far apart.
    void csvEncodingFarIn_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");
        QStringEncoder gb("GB18030");
        const QByteArray utf8Tail = QStringLiteral("岚木,张三\n").toUtf8();
        const QByteArray gbTail = gb(QStringLiteral("岚木,张三\n"));
        const QStringList tail{"岚木", "张三"};
        QTest::newRow("utf-8") << QByteArray("id\n") << utf8Tail << QStringList{"id"} << tail;
        QTest::newRow("gb18030") << QByteArray("id\n") << gbTail << QStringList{"id"} << tail;
        QTest::newRow("utf-8 throughout")
            << QStringLiteral("名称\n").toUtf8() << utf8Tail << QStringList{"名称"} << tail;
        // Once GB18030, the rest is too, as it would be read when told at once.
        QStringDecoder fromGb("GB18030");
        const QString utf8TailAsGb = fromGb(utf8Tail);
        QTest::newRow("gb18030 then utf-8") << QByteArray(gb(QStringLiteral("名称\n"))) << utf8Tail
                                            << QStringList{"名称"} << utf8TailAsGb.trimmed().split(u',');
        // UTF-8 for 17 MiB, then bytes that are no UTF-8: those are GB18030.
        QTest::newRow("utf-8 then gb18030")
            << QStringLiteral("名称\n").toUtf8() << gbTail << QStringList{"名称"} << tail;
        // The same, the first of those bytes the last of one read from the file (its first line
        // 7 bytes long, the reads 64 KiB from the window's end on).
        const QByteArray filler(65528, 'y');
        QTest::newRow("utf-8 then gb18030 across a read")
            << QStringLiteral("名称\n").toUtf8() << filler + gbTail << QStringList{"名称"}
            << QStringList{QString::fromLatin1(filler) + QStringLiteral("岚木"), QStringLiteral("张三")};
    }
    void csvEncodingFarIn()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.csv"));
        const QByteArray line = QByteArray((1 << 20) - 1, 'x') + '\n';
        QVERIFY(writeFile(path, head + line.repeated(17) + tail));
        auto reader = OpenCsvSheet(path);
        SheetRow row;
        QVERIFY(reader->next(row));
        QCOMPARE(rowTexts(row), first);
        qint64 rows = 1;
        while (reader->next(row))
            ++rows;
        QCOMPARE(rows, 19);
        QCOMPARE(rowTexts(row), last);
    }

    // A gigabyte of NUL bytes (ASCII) is refused at the first field too long, after reading a
    // little of it, never the whole file first. So is one that begins with a character beyond
    // ASCII, where the encoding is told from a bounded part.
    void hugeCsvIsRefusedEarly_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("NUL bytes") << QByteArray();
        QTest::newRow("a character, then NUL bytes") << QStringLiteral("中").toUtf8();
    }
    void hugeCsvIsRefusedEarly()
    {
        QFETCH(QByteArray, head);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nul.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(head) == head.size());
        QVERIFY(file.resize(qint64(1) << 30)); // a hole: no room taken
        file.close();
        const qint64 before = bytesReadSoFar();
        if (before < 0)
            QSKIP("no count of the bytes this process reads");
        try {
            auto reader = OpenCsvSheet(path);
            SheetRow row;
            while (reader->next(row)) {
            }
            QFAIL("the file was read");
        } catch (const SheetError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("字段过长")), qPrintable(e.description()));
        }
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY2(read < (qint64(64) << 20), qPrintable(QString::number(read)));
    }

    void malformedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("inDescription");
        QTest::newRow("unclosed quote") << "a.csv" << QByteArray("a,\"b\nc\n") << "引号没有结束";
        QTest::newRow("not a workbook") << "a.xlsx" << QByteArray("<html>table</html>") << "不是 Excel 工作簿";
        QTest::newRow("zip cut short") << "a.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00garbage", 16)
                                       << "已损坏或不完整";
        QTest::newRow("compound file cut short")
            << "a.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10) << ".xls";
        // One row limit for every format: the largest sheet's, as .xlsx has it.
        QTest::newRow("csv of more rows than a sheet has") << "a.csv" << QByteArray(1048576, '\n') + "x\n"
                                                           << "1048576";
    }
    void malformedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, inDescription);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(name), bytes));
        expectSheetError(dir.filePath(name), inDescription);
    }

    void missingFileIsNamed()
    {
        try {
            OpenSheet(QStringLiteral("/nonexistent/单位.xlsx"));
            QFAIL("opened a missing file");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), int(ErrorNumber::FileNotFound));
            QVERIFY(e.description().contains(QStringLiteral("单位.xlsx")));
        }
    }

    // Shared strings with rich runs and a reading aid, inline strings, escapes, booleans, errors,
    // dates by built-in and custom formats, rows and cells the file leaves out.
    void handMadeWorkbook()
    {
        const QByteArray shared = "<si><t>名称</t></si>"
                                  "<si><r><t>岚</t></r><r><t xml:space=\"preserve\">木 </t></r>"
                                  "<rPh sb=\"0\" eb=\"1\"><t>ラン</t></rPh></si>"
                                  "<si><t>a_x000D_b</t></si><si><t/></si>";
        const QByteArray styles =
            "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"0.00E+00;[Red]&quot;d&quot;0\"/></numFmts>"
            "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
            "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>";
        const QByteArray data = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
                                "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45296</v></c><c s=\"2\"><v>45296.75</v></c>"
                                "<c s=\"3\"><v>1234.5</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c>"
                                "<c t=\"inlineStr\"><is><t>内联</t></is></c><c t=\"str\"><f>A1</f><v>公式</v></c>"
                                "<c t=\"s\"><v>2</v></c><c t=\"d\"><v>2024-02-29T08:30:00</v></c></row>"
                                "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>3</v></c><c r=\"C4\" s=\"1\"/></row>"
                                "<row r=\"5\"><c r=\"AA5\"><v>-0.5</v></c></row>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QVERIFY(writeZip(path, workbookParts(data, shared, styles)));
        QStringList row5(27);
        row5[26] = QStringLiteral("-0.5");
        const Rows expected{{"名称", "", "岚木 "},
                            {},
                            {"2024-01-05", "2024-01-05 18:00:00", "1234.5", "True", "#DIV/0!", "内联", "公式", "a\rb",
                             "2024-02-29 08:30:00"},
                            {},
                            row5};
        QCOMPARE(test::SheetTexts(path), expected);
    }

    // Date cells of serials 1 to 61 show what the spreadsheet application shows, as do date cells
    // that hold their date as text.
    void workbookDatesOf1900()
    {
        const QByteArray styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
        QByteArray data;
        int r = 0;
        for (const char *serial : {"1", "59", "60", "60.25", "61"})
            data += "<row r=\"" + QByteArray::number(++r) + "\"><c s=\"1\"><v>" + serial + "</v></c></row>";
        for (const char *date : {"1900-01-01", "1900-02-28T06:00:00", "1900-03-01"})
            data += "<row r=\"" + QByteArray::number(++r) + "\"><c t=\"d\"><v>" + date + "</v></c></row>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
        QVERIFY(writeZip(path, workbookParts(data, {}, styles)));
        const Rows expected{{"1900-01-01"}, {"1900-02-28"}, {"1900-02-29"},          {"1900-02-29 06:00:00"},
                            {"1900-03-01"}, {"1900-01-01"}, {"1900-02-28 06:00:00"}, {"1900-03-01"}};
        QCOMPARE(test::SheetTexts(path), expected);
    }

    void workbookOfThe1904System()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mac.xlsx"));
        QVERIFY(writeZip(path, workbookParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>", {},
                                             "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs>", true)));
        QCOMPARE(test::SheetTexts(path), Rows{{"1904-01-01"}});
    }

    void damagedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("inDescription");
        QTest::newRow("shared string beyond the table")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>") << "共享文字";
        QTest::newRow("number that is none") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>") << "数值";
        QTest::newRow("rows out of order")
            << QByteArray("<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>")
            << "行号";
        QTest::newRow("column beyond XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << "单元格";
        QTest::newRow("row beyond the sheet") << QByteArray("<row r=\"1048577\"><c><v>1</v></c></row>") << "行号";
        QTest::newRow("cut-off xml") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c")
                                     << "data.xml";
    }
    void damagedWorkbooks()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, inDescription);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        auto parts = workbookParts(sheetData);
        if (QByteArray(QTest::currentDataTag()) == "cut-off xml")
            parts[3].second = "<worksheet" + kNs + "><sheetData>" + sheetData;
        QVERIFY(writeZip(path, parts));
        expectSheetError(path, inDescription);
    }

    // Workbooks made to cost time or memory are refused early, each by a bound of its own.
    void boundedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("inDescription");
        const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>";
        QTest::newRow("nesting deeper than 256")
            << sheetPart(cell + QByteArray("<x>").repeated(300) + QByteArray("</x>").repeated(300))
            << "嵌套超过 256 层";
        QTest::newRow("start tag of more than 1 MiB")
            << sheetPart("<row r=\"1\" spans=\"" + QByteArray(1 << 20, '1') + "\"/>") << "过长";
        QTest::newRow("name of more than 1024 characters") << sheetPart("<" + QByteArray(1025, 'x') + "/>") << "名称";
        QTest::newRow("cell text of more than 1 MiB") << sheetPart(
            "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + QByteArray((1 << 20) + 1, 'a') + "</t></is></c></row>")
                                                      << "文字过长";
        QTest::newRow("document type declaration")
            << "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\">]>"
                   + sheetPart("<row r=\"1\"><c t=\"inlineStr\"><is><t>&a;</t></is></c></row>")
            << "文档类型";
        QTest::newRow("entity never declared")
            << sheetPart("<row r=\"1\"><c t=\"inlineStr\"><is><t>&a;</t></is></c></row>") << "实体";
        QTest::newRow("end tag of another element") << sheetPart("<row r=\"1\"></c>") << "不符";
        QTest::newRow("attributes without a blank between")
            << sheetPart("<row r=\"1\"><c r=\"A1\"t=\"b\"><v>1</v></c></row>") << "缺少空白";
        QTest::newRow("more than 1,024 attributes")
            << sheetPart("<row r=\"1\"" + emptyAttributes(1024) + "/>") << "属性超过 1024 个";
    }
    void boundedWorkbooks()
    {
        QFETCH(QByteArray, part);
        QFETCH(QString, inDescription);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bounded.xlsx"));
        auto parts = workbookParts({});
        parts[3].second = part;
        QVERIFY(writeZip(path, parts));
        expectSheetError(path, inDescription);
    }

    // Sheets with a cell far to the right of the others are read whole, the far cells at their
    // columns: the empty columns between cost nothing, so a far cell on every row of a small
    // package is read as any cell is.
    void sparseSheetsRead_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("farColumn");
        QTest::newRow("column 200 on 30,000 rows") << 30000 << 200;
        QTest::newRow("column 100 on 60,000 rows") << 60000 << 100;
        QTest::newRow("column XFD on 300 rows") << 300 << kSheetMaxColumns;
    }
    void sparseSheetsRead()
    {
        QFETCH(int, rows);
        QFETCH(int, farColumn);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sparse.xlsx"));
        // Deflated fast: packages of some 1.4 and 2.7 MB.
        QVERIFY(writeZip(path, workbookParts(sparseRows(rows, farColumn)), 1));
        auto reader = OpenSheet(path);
        SheetRow row;
        int read = 0;
        while (reader->next(row)) {
            ++read;
            QCOMPARE(row.number, qint64(read));
            QCOMPARE(row.lastColumn(), farColumn);
            QCOMPARE(row.text(farColumn), QStringLiteral("远%1").arg(read));
            QCOMPARE(row.cell(farColumn).kind, SheetCell::Kind::Text);
            for (int c : {1, 5, 10})
                QCOMPARE(row.text(c), QString::number(read * 100 + c));
            for (int c : {11, farColumn - 1, farColumn + 1})
                QVERIFY2(row.cell(c).isEmpty(), qPrintable(QString::number(c)));
        }
        QCOMPARE(read, rows);
    }

    // A shared string is held once but shown in every cell that refers to it: the text a sheet
    // hands over is bounded, in a row (16 Mi characters) and in all (by the file's size), so a
    // small file cannot multiply one long text into gigabytes.
    void sharedTextIsCountedInEveryCell_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cellsPerRow");
        QTest::addColumn<QString>("inDescription");
        QTest::newRow("17 cells of 1 MiB in a row") << 1 << 17 << "第 1 行的文字超过";
        QTest::newRow("65 rows of 1 MiB") << 65 << 1 << "文字比文件所能容纳的多得多";
    }
    void sharedTextIsCountedInEveryCell()
    {
        QFETCH(int, rows);
        QFETCH(int, cellsPerRow);
        QFETCH(QString, inDescription);
        QByteArray data;
        for (int r = 1; r <= rows; ++r)
            data += "<row r=\"" + QByteArray::number(r) + "\">"
                    + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(cellsPerRow) + "</row>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.xlsx"));
        QVERIFY(writeZip(path, workbookParts(data, "<si><t>" + QByteArray(1 << 20, 'a') + "</t></si>")));
        QVERIFY(QFileInfo(path).size() < 100000);
        expectSheetError(path, inDescription);
    }

    // What a hostile sheet may hold without breaking a bound is read as any sheet is.
    void unusualWorkbooksRead_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<Rows>("rows");
        auto inlineCell = [](int row, const QByteArray &text) {
            return "<row r=\"" + QByteArray::number(row) + "\"><c t=\"inlineStr\"><is><t>" + text
                   + "</t></is></c></row>";
        };
        QTest::newRow("a long comment") << sheetPart(
            inlineCell(1, "a") + "<!--" + QByteArray(4 << 20, '-').replace(0, 1, "x") + "x-->" + inlineCell(2, "b"))
                                        << Rows{{"a"}, {"b"}};
        // The part is read 64 KiB at a time: the end of a comment split between two reads.
        const QByteArray beforeComment = "<worksheet" + kNs + "><sheetData>" + inlineCell(1, "a") + "<!--";
        for (int split : {1, 2}) {
            const QByteArray part = beforeComment + QByteArray(65536 - beforeComment.size() - 3 + split, 'x') + "-->"
                                    + inlineCell(2, "b") + "</sheetData></worksheet>";
            QTest::addRow("comment end split after %d of its characters", split) << part << Rows{{"a"}, {"b"}};
        }
        QTest::newRow("a long run of blanks")
            << sheetPart(inlineCell(1, "a") + QByteArray(4 << 20, ' ') + inlineCell(2, "b")) << Rows{{"a"}, {"b"}};
        QTest::newRow("text longer than a piece")
            << sheetPart(inlineCell(1, QByteArray(200000, 'a'))) << Rows{{QString(200000, u'a')}};
        QTest::newRow("references and CDATA")
            << sheetPart(inlineCell(1, "&#x4E2D;&#25991;&lt;&amp;<![CDATA[a<b]]]]>")) << Rows{{"中文<&a<b]]"}};
        QTest::newRow("line ends of CR LF and CR") << sheetPart(inlineCell(1, "a\r\nb\rc")) << Rows{{"a\nb\nc"}};
        QStringList wide(16384);
        wide.first() = QStringLiteral("True");
        wide.last() = QStringLiteral("False");
        QTest::newRow("cells at A and XFD") << sheetPart(farCellRow(1) + inlineCell(2, "b")) << Rows{wide, {"b"}};
        QTest::newRow("1,024 attributes")
            << sheetPart("<row r=\"1\"" + emptyAttributes(1023) + "><c t=\"inlineStr\"><is><t>a</t></is></c></row>")
            << Rows{{"a"}};
        // Number cells of no finite number show their text, never an empty one.
        QTest::newRow("number cells of no number")
            << sheetPart("<row r=\"1\"><c><v>nan</v></c><c><v> NaN </v></c><c><v>inf</v></c><c><v>-inf</v></c>"
                         "<c><v>+INF</v></c></row>")
            << Rows{{"nan", "NaN", "inf", "-inf", "+INF"}};
        // A half of a surrogate pair alone is no character: the sheet hands U+FFFD over for it.
        QTest::newRow("lone surrogate escaped")
            << sheetPart(inlineCell(1, "a_xD800_b")) << Rows{{QStringLiteral("a\uFFFDb")}};
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("part in UTF-16") << QByteArray(utf16(QString::fromUtf8(sheetPart(inlineCell(1, "岚木")))))
                                        << Rows{{"岚木"}};
    }
    void unusualWorkbooksRead()
    {
        QFETCH(QByteArray, part);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unusual.xlsx"));
        auto parts = workbookParts({});
        parts[3].second = part;
        QVERIFY(writeZip(path, parts));
        QCOMPARE(test::SheetTexts(path), rows);
    }

    // Of the workbook's relationships, only its worksheets' are kept, each of a short id and target
    // and at most 4,096 of them; the others are passed over whatever they hold.
    void workbookRelationships_data()
    {
        QTest::addColumn<QByteArray>("relationships");
        QTest::addColumn<QString>("inDescription"); // empty: the sheet is read
        const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        auto relationship = [&](const QByteArray &id, const QByteArray &kind, const QByteArray &target) {
            return "<Relationship Id=\"" + id + "\" Type=\"" + type + kind + "\" Target=\"" + target + "\"/>";
        };
        auto worksheets = [&](int count) {
            QByteArray rels;
            for (int i = 0; i < count; ++i)
                rels += relationship("w" + QByteArray::number(i), "worksheet",
                                     "worksheets/w" + QByteArray::number(i) + ".xml");
            return rels;
        };
        QByteArray others;
        for (int i = 0; i < 20; ++i)
            others += relationship("x" + QByteArray::number(i), "image", QByteArray(100000, 'a'));
        QTest::newRow("others with long targets") << others << QString();
        QTest::newRow("4,096 worksheets") << worksheets(4095) << QString();
        QTest::newRow("4,097 worksheets") << worksheets(4096) << "工作表超过 4096 个";
        QTest::newRow("worksheet target of 1,025 characters")
            << relationship("w", "worksheet", QByteArray(1025, 'a')) << "过长";
        QTest::newRow("worksheet id of 1,025 characters")
            << relationship(QByteArray(1025, 'w'), "worksheet", "worksheets/w.xml") << "过长";
    }
    void workbookRelationships()
    {
        QFETCH(QByteArray, relationships);
        QFETCH(QString, inDescription);
        auto parts = workbookParts("<row r=\"1\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>");
        QByteArray &rels = parts[2].second;
        rels.insert(rels.indexOf("<Relationship "), relationships);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rels.xlsx"));
        QVERIFY(writeZip(path, parts));
        if (inDescription.isEmpty())
            QCOMPARE(test::SheetTexts(path), Rows{{"a"}});
        else
            expectSheetError(path, inDescription);
    }

    // A package that inflates beyond its budget (here 80 MiB of blanks packed in some 80 KB) is
    // refused at the budget, long before the whole of it is read.
    void zipBombIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
        QVERIFY(writeBlankBomb(path, "<worksheet" + kNs + "><sheetData>", qint64(80) << 20,
                               "<row r=\"1\"><c><v>1</v></c></row></sheetData></worksheet>"));
        QVERIFY(QFileInfo(path).size() < (1 << 20));
        expectSheetError(path, QStringLiteral("过大"));
        QCOMPARE(refusalOf(path),
                 QStringLiteral("Excel 工作簿（.xlsx）过大，无法读取：%1（解压后的内容过大（xl/worksheets/data.xml））")
                     .arg(path));
    }

    // A workbook refused for its size says it is too large, never that it is damaged: beyond the
    // budget of its reading, a cell's or a row's longest text, or the text its size could hold.
    void workbookRefusedForSizeSaysTooLarge_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("description"); // %1: the file's path
        const QString tooLarge =
            QStringLiteral("Excel 工作簿（.xlsx）过大，无法读取：%1（xl/worksheets/data.xml：%2）");
        // 4.8 million empty cells in some 40 KB: each costs its reading, more than the budget.
        const QByteArray cells = "<row>" + QByteArray("<c/>").repeated(16000) + "</row>";
        QTest::newRow("cells beyond the budget")
            << cells.repeated(300) << tooLarge.arg(QStringLiteral("%1"), QStringLiteral("解压后的内容过大"));
        QTest::newRow("cell text of more than 1 MiB")
            << "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + QByteArray((1 << 20) + 1, 'a') + "</t></is></c></row>"
            << tooLarge.arg(QStringLiteral("%1"), QStringLiteral("第 1 行的单元格文字过长"));
        // The shared string of 1 MiB in 17 cells of a row, and in 65 rows.
        const QByteArray shared = "<c t=\"s\"><v>0</v></c>";
        QTest::newRow("row text of more than 16 Mi characters")
            << "<row r=\"1\">" + shared.repeated(17) + "</row>"
            << tooLarge.arg(QStringLiteral("%1"), QStringLiteral("第 1 行的文字超过 16777216 个字符"));
        QTest::newRow("more text than the file could hold")
            << ("<row>" + shared + "</row>").repeated(65)
            << QStringLiteral("表格过大，无法读取：其中的文字比文件所能容纳的多得多（至第 65 行）。");
    }
    void workbookRefusedForSizeSaysTooLarge()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, description);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        QVERIFY(writeZip(path, workbookParts(sheetData, "<si><t>" + QByteArray(1 << 20, 'a') + "</t></si>")));
        QCOMPARE(refusalOf(path), description.contains(u"%1") ? description.arg(path) : description);
    }

    // So do a CSV file and an .xls workbook.
    void otherFilesRefusedForSizeSayTooLarge()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("large.csv"));
        QVERIFY(writeFile(csv, "a," + QByteArray((1 << 20) + 1, 'b') + "\n"));
        QCOMPARE(refusalOf(csv), QStringLiteral("CSV 文件过大，无法读取：%1（第 1 行的字段过长）").arg(csv));
        QVERIFY(writeFile(csv, QByteArray(",").repeated(kSheetMaxColumns) + "x\n"));
        QCOMPARE(refusalOf(csv), QStringLiteral("CSV 文件过大，无法读取：%1（第 1 行超过 16384 列）").arg(csv));
        // A compound file of 257 MB, most of it a hole that takes no room.
        const QString xls = dir.filePath(QStringLiteral("large.xls"));
        QFile file(xls);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 8);
        QVERIFY(file.resize(qint64(257) << 20));
        file.close();
        QCOMPARE(refusalOf(xls), QStringLiteral("Excel 工作簿（.xls）过大，无法读取：%1（文件超过 256 MB）").arg(xls));
    }

    // What an import may stage of a sheet: the fixed limit for a small file, and for a larger one
    // what a CSV of its bytes stages at most (a character a byte for the units, kStagedBytesPerFileByte
    // bytes of temp.mdb for the print data), so that a large file of plain texts stages whole. A
    // workbook gets no more than a CSV of its size, and a sparse file's holes count for nothing.
    void stagedTextGrowsWithTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("written"); // bytes written, the rest of the size a hole
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("counted"); // what the limits count of the file
        const qint64 large = kStagedSheetTextLimit + (4 << 20);
        QTest::newRow("small CSV") << "rows.csv" << qint64(1000) << qint64(1000) << qint64(1000);
        QTest::newRow("large CSV") << "rows.csv" << large << large << large;
        QTest::newRow("large workbook") << "rows.xlsx" << large << large << large;
        QTest::newRow("workbook of holes") << "rows.xlsx" << qint64(1 << 20) << (qint64(166) << 20) << qint64(1 << 20);
    }
    void stagedTextGrowsWithTheFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, written);
        QFETCH(qint64, size);
        QFETCH(qint64, counted);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'x');
            for (qint64 done = 0; done < written; done += block.size())
                QVERIFY(file.write(block.constData(), std::min<qint64>(block.size(), written - done)) > 0);
            QVERIFY(file.resize(size)); // past what was written, a hole: it takes no room
        }
        QVERIFY(SheetFileBytesHeld(path) >= counted - 4096 && SheetFileBytesHeld(path) <= counted);
        const qint64 characters = std::max(kStagedSheetTextLimit, SheetFileBytesHeld(path));
        const qint64 bytes = std::max(kStagedSheetBytesLimit, kStagedBytesPerFileByte * SheetFileBytesHeld(path));
        QCOMPARE(StagedSheetTextLimit(path), characters);
        QCOMPARE(StagedSheetBytesLimit(path), bytes);
        const auto refusedAt = [&](StagedSheetText::Measure measure, qint64 amount) {
            StagedSheetText staged(path, measure);
            try {
                staged.add(amount - 1, 2);
                staged.add(1, 3);
                return std::optional<QString>();
            } catch (const SheetError &e) {
                return std::optional<QString>(e.description());
            }
        };
        QCOMPARE(refusedAt(StagedSheetText::Measure::Characters, characters), std::nullopt);
        QCOMPARE(refusedAt(StagedSheetText::Measure::Characters, characters + 1),
                 QStringLiteral("无法导入表格：%1（文件过大，至第 3 行要导入的文字已超过 %2 个字符）")
                     .arg(path)
                     .arg(characters));
        QCOMPARE(refusedAt(StagedSheetText::Measure::TempBytes, bytes), std::nullopt);
        QCOMPARE(refusedAt(StagedSheetText::Measure::TempBytes, bytes + 1),
                 QStringLiteral("无法导入表格：%1（文件过大，至第 3 行要导入的数据在临时文件中已超过 %2 MB）")
                     .arg(path)
                     .arg(bytes >> 20));
    }

    // .xls files that crash the .xls library or loop in it end the reader process, not the program.
    void hostileXlsFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Made by fuzzing: the library's open call reads past its buffers and crashes.
        QTest::newRow("crash in the library") << readFile(hostileFixture("open-crash.xls"));
        QTest::newRow("sector chain that loops") << compoundFileWithSectorLoop();
    }
    void hostileXlsFiles()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.xls"));
        QVERIFY(writeFile(path, bytes));
        try {
            test::SheetTexts(path);
            QFAIL("the file was read");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QVERIFY2(e.description().contains(QStringLiteral("Excel 工作簿（.xls）")), qPrintable(e.description()));
        }
    }

    // The scan of our own in the reader process takes the hostile files too: cells or a refusal,
    // never a read past a record (the fuzzer found a text whose flags lead past its record's end).
    void ownScanTakesHostileFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("crash in the library") << hostileFixture("open-crash.xls");
        QTest::newRow("text past its record") << hostileFixture("text-past-record.xls");
    }
    void ownScanTakesHostileFiles()
    {
        QFETCH(QString, path);
        QVERIFY(QFileInfo::exists(path));
        try {
            SheetRow row;
            for (auto cells = ReadXlsSheetCells(path); cells && cells->nextRow(row);)
                for (const SheetRowCell &held : row.cells)
                    QVERIFY(CellText(held.cell).size() <= kSheetMaxCellText);
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
        }
        // Through the reader process as any file: rows or a refusal.
        try {
            test::SheetTexts(path);
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
        }
    }

    // The compound file reader of our own stops at a chain that comes back to itself, bounded by
    // the sectors the file has, and says so in Chinese.
    void sectorLoopIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loop.xls"));
        QVERIFY(writeFile(path, compoundFileWithSectorLoop()));
        try {
            ReadXlsSheetCells(path);
            QFAIL("the looping chain was read");
        } catch (const SheetError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("（扇区链无效）")), qPrintable(e.description()));
        }
    }

    // A reader process that hangs without using time of its own (here it waits to open a pipe
    // nobody writes to) is stopped when the program has waited its limit.
    void hangingXlsReaderIsStopped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe.xls"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        XlsReaderLimits limits;
        limits.waitMs = 300;
        try {
            auto reader = OpenXlsSheet(path, limits);
            SheetRow row;
            reader->next(row);
            QFAIL("the reader process answered");
        } catch (const SheetError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("读取超过 0.3 秒")), qPrintable(e.description()));
        }
    }

    // Stand-ins for the reader process: each way a read ends early is told as it happened.
    void xlsReaderEndings_data()
    {
        QTest::addColumn<QString>("standIn"); // a script's body; "(none)" or "(folder)"
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cpuSeconds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "(none)" << 0 << 5 << "（找不到读取程序 ";
        QTest::newRow("not executable") << "exit 0" << 0644 << 5 << "不可执行）";
        QTest::newRow("a folder") << "(folder)" << 0755 << 5 << "不可执行）";
        QTest::newRow("killed from outside") << "kill -KILL $$" << 0755 << 5 << "（读取程序被外部终止（信号 9））";
        QTest::newRow("ended from outside") << "kill -TERM $$" << 0755 << 5 << "（读取程序被外部终止（信号 15））";
        QTest::newRow("crashed") << "kill -SEGV $$" << 0755 << 5 << "（文件已损坏，读取时出错（信号 11））";
        QTest::newRow("ended without the sheet's end") << "exit 4" << 0755 << 5 << "（读取程序意外结束（4））";
        // Its time limit: SIGXCPU, and SIGKILL a second later for one that goes on.
        QTest::newRow("over its time") << "while :; do :; done" << 0755 << 1 << "（读取超过 1 秒，";
        QTest::newRow("over its time, going on")
            << "trap '' XCPU; while :; do :; done" << 0755 << 1 << "（读取超过 1 秒，";
    }
    void xlsReaderEndings()
    {
        QFETCH(QString, standIn);
        QFETCH(int, mode);
        QFETCH(int, cpuSeconds);
        QFETCH(QString, reason);
        const XlsStandIn reader(standIn, mode);
        XlsReaderLimits limits;
        limits.cpuSeconds = cpuSeconds;
        limits.waitMs = 120000; // a busy machine takes long for a CPU second
        try {
            auto sheet = OpenXlsSheet(reader.book, limits, reader.program);
            SheetRow row;
            while (sheet->next(row)) {
            }
            QFAIL("the stand-in was read");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), SheetErrorNumber::Unreadable);
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
    }

    // The program's waits for a reader whose rows come slowly add up: here five rows, each some
    // 0.2 s after the one before, taken as they come, are stopped by a limit of 0.5 s that no
    // wait alone reaches. The reader's own limit counts only its computing.
    void xlsReadIsBoundedByTheClock()
    {
        const XlsStandIn reader(
            QStringLiteral("for n in 1 2 3 4 5; do sleep 0.2; cat \"$0.$n\"; done; cat \"$0.end\""));
        for (int n = 1; n <= 5; ++n) {
            SheetRow row;
            row.number = n;
            row.append(1, SheetCell::numberCell(n));
            QVERIFY(writeFile(reader.program + u'.' + QString::number(n), SheetRowFrame(row)));
        }
        QVERIFY(writeFile(reader.program + QStringLiteral(".end"), SheetEndFrame()));
        XlsReaderLimits limits;
        limits.waitMs = 500;
        QString why;
        try {
            auto sheet = OpenXlsSheet(reader.book, limits, reader.program);
            SheetRow row;
            while (sheet->next(row)) {
            }
        } catch (const SheetError &e) {
            why = e.description();
        }
        QVERIFY2(why.contains(QStringLiteral("（读取超过 0.5 秒，")), qPrintable(why));
    }

    // What the program does between rows is none of the reader's time: the import stages each row
    // in its temporary file, which may take long. A caller busy after the first row until the limit
    // has passed by its own clock, started after the reader's, still gets the rest; a reader that
    // hangs after the first row is still stopped once the program has waited its limit for it.
    void xlsReadLeavesOutTheCallersTime_data()
    {
        QTest::addColumn<bool>("readerGoesOn");
        QTest::newRow("reader goes on") << true;
        QTest::newRow("reader hangs") << false;
    }
    void xlsReadLeavesOutTheCallersTime()
    {
        QFETCH(bool, readerGoesOn);
        SheetRow first, second;
        first.number = 1;
        first.append(1, SheetCell::textCell(QStringLiteral("甲")));
        second.number = 2;
        second.append(1, SheetCell::textCell(QStringLiteral("乙")));
        // A machine too busy to start the reader well within the limit tries a longer one.
        for (int waitMs = 500;; waitMs *= 4) {
            const XlsStandIn reader(QStringLiteral("cat \"$0.first\"; read go < \"$0.go\"; cat \"$0.rest\""));
            QVERIFY(writeFile(reader.program + QStringLiteral(".first"), SheetRowFrame(first)));
            QVERIFY(writeFile(reader.program + QStringLiteral(".rest"), SheetRowFrame(second) + SheetEndFrame()));
            QCOMPARE(::mkfifo(QFile::encodeName(reader.program + QStringLiteral(".go")).constData(), 0600), 0);
            XlsReaderLimits limits;
            limits.waitMs = waitMs;
            QElapsedTimer opened;
            opened.start();
            bool firstTaken = false;
            try {
                auto sheet = OpenXlsSheet(reader.book, limits, reader.program);
                SheetRow row;
                QVERIFY(sheet->next(row));
                QCOMPARE(row.text(1), QStringLiteral("甲"));
                firstTaken = true;
                if (opened.elapsed() >= waitMs / 2) {
                    QVERIFY2(waitMs < 60000, "the reader never ran within the limit");
                    continue;
                }
                QElapsedTimer busy;
                busy.start();
                QVERIFY(QTest::qWaitFor([&] { return busy.elapsed() > waitMs; }, 2 * waitMs));
                if (readerGoesOn) {
                    QFile go(reader.program + QStringLiteral(".go"));
                    QVERIFY(go.open(QIODevice::WriteOnly)); // once the reader waits for it
                    go.write("\n");
                    go.close();
                }
                QStringList rest;
                while (sheet->next(row))
                    rest << row.text(1);
                QVERIFY2(readerGoesOn, "a reader that hangs was read to its end");
                QCOMPARE(rest, QStringList{QStringLiteral("乙")});
                return;
            } catch (const SheetError &e) {
                if (!firstTaken && waitMs < 60000)
                    continue;
                QVERIFY2(!readerGoesOn, qPrintable(e.description()));
                QVERIFY2(e.description().contains(QStringLiteral("（读取超过 ")), qPrintable(e.description()));
                return;
            }
        }
    }

    // A reader that has sent every row and ended stops the clock: however long the program then
    // takes over the rows (here: until the clock is past its limit), they all come. The reader
    // sends its second row once the first is taken, and ends.
    void xlsReadOutlivesTheClockOnceTheReaderEnded()
    {
        SheetRow first, second;
        first.number = 1;
        first.append(1, SheetCell::textCell(QStringLiteral("甲")));
        second.number = 2;
        second.append(1, SheetCell::textCell(QStringLiteral("乙")));
        // A machine too busy to run the reader well within the limit tries a longer one.
        for (int waitMs = 1000;; waitMs *= 4) {
            const XlsStandIn reader(
                QStringLiteral("echo $$ > \"$0.pid\"; cat \"$0.first\"; read go < \"$0.go\"; cat \"$0.rest\""));
            QVERIFY(writeFile(reader.program + QStringLiteral(".first"), SheetRowFrame(first)));
            QVERIFY(writeFile(reader.program + QStringLiteral(".rest"), SheetRowFrame(second) + SheetEndFrame()));
            QCOMPARE(::mkfifo(QFile::encodeName(reader.program + QStringLiteral(".go")).constData(), 0600), 0);
            XlsReaderLimits limits;
            limits.waitMs = waitMs;
            QElapsedTimer opened;
            opened.start();
            try {
                auto sheet = OpenXlsSheet(reader.book, limits, reader.program);
                SheetRow row;
                QVERIFY(sheet->next(row));
                QCOMPARE(row.text(1), QStringLiteral("甲"));
                QFile go(reader.program + QStringLiteral(".go"));
                QVERIFY(go.open(QIODevice::WriteOnly)); // once the reader waits for it
                go.write("\n");
                go.close();
                const auto pid =
                    static_cast<pid_t>(readFile(reader.program + QStringLiteral(".pid")).trimmed().toInt());
                const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
                QVERIFY(process >= 0);
                pollfd ended{process, POLLIN, 0};
                const int polled = ::poll(&ended, 1, 60000);
                ::close(process);
                QCOMPARE(polled, 1);
                if (opened.elapsed() >= waitMs / 2) {
                    QVERIFY2(waitMs < 60000, "the reader never ran within the limit");
                    continue;
                }
                QVERIFY(QTest::qWaitFor([&] { return opened.elapsed() > waitMs; }, 2 * waitMs));
                QStringList rest;
                while (sheet->next(row))
                    rest << row.text(1);
                QCOMPARE(rest, QStringList{QStringLiteral("乙")});
                return;
            } catch (const SheetError &e) {
                QFAIL(qPrintable(e.description()));
            }
        }
    }

    // Rows cross from the reader process in frames: every kind of cell comes back as it went,
    // however the bytes arrive.
    void rowFramesRoundTrip_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("all at once") << (1 << 20);
    }
    void rowFramesRoundTrip()
    {
        QFETCH(int, chunkSize);
        SheetRow first;
        first.number = 3;
        const QList<SheetCell> firstCells{SheetCell::textCell(QStringLiteral("岚木\U0001F600")),
                                          SheetCell(),
                                          SheetCell::numberCell(-0.5),
                                          SheetCell::booleanCell(true),
                                          SheetCell::dateTimeCell(45296.75),
                                          SheetCell::errorCell(QStringLiteral("#N/A"))};
        for (qsizetype c = 0; c < firstCells.size(); ++c)
            first.append(int(c) + 1, firstCells.at(c));
        SheetRow last;
        last.number = 65536;
        last.append(1, SheetCell::textCell(QString(40000, u'票')));
        const QByteArray wire = SheetRowFrame(first) + SheetRowFrame(last)
                                + SheetFailureFrame(1004, QStringLiteral("无法读取")) + SheetEndFrame();
        SheetFrameReader reader;
        QList<SheetRow> rows;
        QString failure;
        bool ended = false;
        for (qsizetype at = 0; at < wire.size(); at += chunkSize) {
            reader.feed(QByteArrayView(wire).sliced(at, std::min<qsizetype>(chunkSize, wire.size() - at)));
            for (;;) {
                SheetRow row;
                int number = 0;
                QString description;
                const SheetFrameReader::Result r = reader.next(row, number, description);
                if (r == SheetFrameReader::Result::NeedMore)
                    break;
                QVERIFY(r != SheetFrameReader::Result::Broken);
                if (r == SheetFrameReader::Result::Row)
                    rows << row;
                else if (r == SheetFrameReader::Result::Failure)
                    failure = QString::number(number) + description;
                else
                    ended = true;
            }
        }
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].number, first.number);
        QCOMPARE(rows[0].cells, first.cells);
        QCOMPARE(rows[1].cells, last.cells);
        QCOMPARE(failure, QStringLiteral("1004无法读取"));
        QVERIFY(ended);
    }

    // Frames no reader process makes are broken, before anything they claim is held.
    void brokenFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        auto frame = [](char kind, const QByteArray &content, quint32 length) {
            QByteArray out(1, kind);
            out.resize(5);
            qToLittleEndian(length, out.data() + 1);
            return out + content;
        };
        auto row = [](qint64 number, quint32 cells, const QByteArray &rest) {
            QByteArray out(12, '\0');
            qToLittleEndian(number, out.data());
            qToLittleEndian(cells, out.data() + 8);
            return out + rest;
        };
        const QByteArray goodRow = row(1, 1, QByteArray("\x00", 1));
        QTest::newRow("unknown kind") << frame('X', {}, 0);
        QTest::newRow("frame beyond 64 MiB") << frame('R', {}, quint32(kMaxSheetFrameBytes + 1));
        QTest::newRow("row 0") << frame('R', row(0, 0, {}), 12);
        QTest::newRow("row past the sheet") << frame('R', row(kSheetMaxRows + 1, 0, {}), 12);
        QTest::newRow("more cells than columns") << frame('R', row(1, kSheetMaxColumns + 1, {}), 12);
        QTest::newRow("unknown cell kind") << frame('R', row(1, 1, QByteArray("\x09", 1)), 13);
        QTest::newRow("text longer than the frame") << frame('R', row(1, 1, QByteArray("\x01\x10\x00\x00\x00", 5)), 17);
        QTest::newRow("bytes left after the cells") << frame('R', goodRow + "x", quint32(goodRow.size() + 1));
        QTest::newRow("end with content") << frame('E', "x", 1);
    }
    void brokenFrames()
    {
        QFETCH(QByteArray, frame);
        SheetFrameReader reader;
        reader.feed(frame);
        SheetRow row;
        int number = 0;
        QString description;
        QCOMPARE(reader.next(row, number, description), SheetFrameReader::Result::Broken);
    }

    void writtenWorkbookReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
        SheetCell kept = SheetCell::textCell(QStringLiteral("007"));
        kept.textFormat = true;
        {
            SheetWriter sheet(path);
            sheet.addRow({SheetCell::textCell(QStringLiteral("岚木打印助手V4.48"))});
            sheet.addRow({kept, SheetCell::numberCell(-5), SheetCell(), SheetCell::textCell(QStringLiteral("=1+1")),
                          SheetCell::booleanCell(true), SheetCell::textCell(QStringLiteral("a\tb\x01 c"))});
            sheet.addRow({});
            sheet.addRow({SheetCell::numberCell(0.1 + 0.2)});
            sheet.finish();
        }
        const Rows expected{{"岚木打印助手V4.48"}, {"007", "-5", "", "=1+1", "True", "a\tb\x01 c"}, {}, {"0.3"}};
        QCOMPARE(test::SheetTexts(path), expected);
        // The formula text is a text cell, not a formula.
        auto reader = OpenSheet(path);
        SheetRow row;
        QVERIFY(reader->next(row) && reader->next(row));
        QCOMPARE(row.cell(4).kind, SheetCell::Kind::Text);
        QCOMPARE(row.cell(2).kind, SheetCell::Kind::Number);
    }

    // A refused or abandoned workbook leaves the file that was there as it was, and no scratch file.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("units.xlsx"));
        QVERIFY(writeFile(path, "old"));
        {
            SheetWriter sheet(path);
            sheet.addRow({SheetCell::textCell(QStringLiteral("a"))});
            QVERIFY_THROWS_EXCEPTION(SheetError,
                                     sheet.addRow({SheetCell::textCell(QString(kSheetMaxCellWrite + 1, u'x'))}));
        }
        {
            SheetWriter sheet(path);
            sheet.addRow({SheetCell::textCell(QStringLiteral("never finished"))});
        }
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"units.xlsx"});
        QVERIFY_THROWS_EXCEPTION(SheetError, SheetWriter(dir.filePath(QStringLiteral("no/such/folder/a.xlsx"))));
    }

    // Cut and scrambled copies of good files give a SheetError or rows, never a crash or a hang.
    void damagedCopiesNeverCrash()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.xlsx"));
        {
            SheetWriter sheet(good);
            for (int r = 0; r < 40; ++r)
                sheet.addRow({SheetCell::textCell(QStringLiteral("行%1").arg(r)), SheetCell::numberCell(r * 1.5),
                              SheetCell::booleanCell(r % 2)});
            sheet.finish();
        }
        const QByteArray csv = QStringLiteral("a,\"b\"\"c\",d\r\n名称,\"x\ny\",1\r\n").toUtf8();
        QRandomGenerator random(20240105);
        int read = 0, refused = 0;
        for (const auto &[name, bytes] :
             {std::pair{QStringLiteral("f.xlsx"), readFile(good)}, std::pair{QStringLiteral("f.csv"), csv}}) {
            const QString path = dir.filePath(name);
            for (int i = 0; i < 150; ++i) {
                QByteArray damaged = bytes;
                if (i % 2 == 0) {
                    damaged.truncate(random.bounded(qsizetype(1), bytes.size()));
                } else {
                    for (int flips = 0; flips < 1 + i % 7; ++flips)
                        damaged[random.bounded(bytes.size())] = char(random.bounded(256));
                }
                QVERIFY(writeFile(path, damaged));
                try {
                    test::SheetTexts(path);
                    ++read;
                } catch (const SheetError &) {
                    ++refused;
                }
            }
        }
        QVERIFY(refused > 0);
        QCOMPARE(read + refused, 300);
    }
};

RZ_TEST_MAIN(TstSheetFiles)
#include "tst_sheet_files.moc"
