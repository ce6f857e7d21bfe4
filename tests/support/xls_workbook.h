#pragma once
// .xls workbooks made record by record, for what no spreadsheet application writes or what would
// take it long: BIFF8 records, a workbook stream of one worksheet, the compound file around it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace rz::test::xls {

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray record(quint16 type, const QByteArray &data)
{
    return le16(type) + le16(quint16(data.size())) + data;
}
inline QByteArray place(quint16 row, quint16 column) { return le16(row) + le16(column) + le16(0); }

// A workbook stream of one worksheet holding `cells` (cell records), its DIMENSION as given;
// `globals`: records of the workbook's own, the shared string table say.
inline QByteArray workbookStream(const QByteArray &cells, quint32 rows, quint16 columns, const QByteArray &globals = {})
{
    const QByteArray bof = le16(0x0600) + le16(0x0005) + le32(0) + le32(0) + le32(0x0600);
    QByteArray book = record(0x0809, bof);
    for (int i = 0; i < 16; ++i) // the cell formats every workbook has, all "General"
        book += record(0x00E0, le16(0) + le16(0) + le16(i < 15 ? 0xFFF5 : 0x0001) + QByteArray(14, '\0'));
    // Room enough that the stream is kept in the file's big sectors, not its small-stream ones.
    book += record(0x00EB, QByteArray(4200, '\0'));
    const QByteArray sheetName = QByteArray("\x02\x00", 2) + "S1";
    const qsizetype boundSheetAt = book.size();
    book += record(0x0085, le32(0) + QByteArray("\x00\x00", 2) + sheetName);
    book += globals;
    book += record(0x000A, {});
    qToLittleEndian(quint32(book.size()), book.data() + boundSheetAt + 4);
    QByteArray sheet = record(0x0809, le16(0x0600) + le16(0x0010) + le32(0) + le32(0) + le32(0x0600));
    sheet += record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
    sheet += cells;
    sheet += record(0x000A, {});
    return book + sheet;
}

// A compound file of 4096-byte sectors holding `stream` as its "Workbook"; of 512-byte sectors, as
// Excel writes them, for a file LibreOffice is to read (it takes no other), up to some 7 MB.
inline QByteArray compoundFile(const QByteArray &stream, quint32 sectorBytes = 4096)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatMark = 0xFFFFFFFD;
    const quint32 streamSectors = quint32((stream.size() + sectorBytes - 1) / sectorBytes);
    quint32 fatSectors = 1;
    while (fatSectors * (sectorBytes / 4) < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 directory = fatSectors, first = fatSectors + 1;
    QByteArray header(sectorBytes, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    auto put16 = [&header](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
    auto put32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    put16(0x18, 0x3E);
    put16(0x1A, sectorBytes == 4096 ? 4 : 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, sectorBytes == 4096 ? 12 : 9);
    put16(0x20, 6);
    put32(0x2C, fatSectors);
    put32(0x30, directory);
    put32(0x38, 4096);
    put32(0x3C, kEnd);
    put32(0x44, kEnd);
    for (int i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, quint32(i) < fatSectors ? quint32(i) : kFree);
    QByteArray fat(fatSectors * sectorBytes, '\xFF');
    auto fatEntry = [&fat](quint32 sector, quint32 next) { qToLittleEndian(next, fat.data() + 4 * sector); };
    for (quint32 s = 0; s < fatSectors; ++s)
        fatEntry(s, kFatMark);
    fatEntry(directory, kEnd);
    for (quint32 s = 0; s < streamSectors; ++s)
        fatEntry(first + s, s + 1 < streamSectors ? first + s + 1 : kEnd);
    QByteArray entries(sectorBytes, '\0');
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
    for (int i = 2; i < int(sectorBytes / 128); ++i) // unused entries point nowhere
        entry(i, {}, 0, 0xFFFFFFFF, 0, 0);
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(1, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, first, quint32(stream.size()));
    QByteArray body = stream;
    body.resize(qsizetype(streamSectors) * sectorBytes, '\0');
    return header + fat + entries + body;
}

// The characters of a text as a record keeps them: one byte each when all are Latin-1 (`wide`
// false), else two.
inline QByteArray textChars(const QString &text, bool &wide)
{
    wide = false;
    for (const QChar c : text)
        wide = wide || c.unicode() > 0xFF;
    QByteArray chars;
    for (const QChar c : text)
        chars += wide ? le16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return chars;
}

// A text as a record keeps it: its count, its flags, its characters.
inline QByteArray unicodeText(const QString &text)
{
    bool wide = false;
    const QByteArray chars = textChars(text, wide);
    return le16(quint16(text.size())) + QByteArray(1, wide ? '\x01' : '\x00') + chars;
}

// A LABEL record: a text of the cell's own, one byte a character when it is Latin-1, else two.
inline QByteArray label(quint16 row, quint16 column, const QString &text)
{
    return record(0x0204, place(row, column) + unicodeText(text));
}

// A record of a text that goes on in CONTINUE records, as a record holds 8,224 bytes at most:
// `head` (a cell's place, say), the count claimed and the first piece's flags and characters; each
// later piece in a CONTINUE record of its own, after a flags byte saying whether its characters
// take one byte or two.
inline QByteArray continuedText(quint16 type, const QByteArray &head, quint16 count, const QList<QString> &pieces)
{
    QByteArray records;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        bool wide = false;
        const QByteArray chars = textChars(pieces.at(i), wide);
        const QByteArray flags(1, wide ? '\x01' : '\x00');
        records += i == 0 ? record(type, head + le16(count) + flags + chars) : record(0x003C, flags + chars);
    }
    return records;
}

} // namespace rz::test::xls
