#pragma once
// Spreadsheets as rows of texts in tests: what a reader hands over, and a sheet of text cells.
#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <zip.h>

namespace rz::test {

// Every row of the file's first sheet as texts, trailing empty cells left out.
inline QList<QStringList> SheetTexts(const QString &path)
{
    QList<QStringList> rows;
    auto reader = OpenSheet(path);
    SheetRow row;
    while (reader->next(row)) {
        QStringList texts;
        for (int c = 1; c <= row.lastColumn(); ++c)
            texts << row.text(c);
        rows << texts;
    }
    return rows;
}

// A workbook of text cells, an empty text as an empty cell.
inline void WriteTextSheet(const QString &path, const QList<QStringList> &rows)
{
    SheetWriter sheet(path);
    for (const QStringList &row : rows) {
        QList<SheetCell> cells;
        for (const QString &t : row)
            cells << (t.isEmpty() ? SheetCell() : SheetCell::textCell(t));
        sheet.addRow(cells);
    }
    sheet.finish();
}

// A workbook as spreadsheet programs write one: each text once, among the shared strings, and
// the cells that show it pointing at it, so a text shown in many cells makes a small file. A cell
// may hold a text of up to a million characters; an empty text is no cell. False when the file
// could not be written.
inline bool WriteSharedTextSheet(const QString &path, const QList<QStringList> &rows)
{
    QHash<QString, int> indexOf;
    QByteArray strings, sheetData;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray row = QByteArray::number(r + 1);
        sheetData += "<row r=\"" + row + "\">";
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QString &text = rows.at(r).at(c);
            if (text.isEmpty())
                continue;
            auto index = indexOf.constFind(text);
            if (index == indexOf.constEnd()) {
                index = indexOf.insert(text, int(indexOf.size()));
                strings += "<si><t xml:space=\"preserve\">" + text.toHtmlEscaped().toUtf8() + "</t></si>";
            }
            QByteArray column;
            for (qsizetype n = c + 1; n > 0; n = (n - 1) / 26)
                column.prepend(char('A' + (n - 1) % 26));
            sheetData += "<c r=\"" + column + row + "\" t=\"s\"><v>" + QByteArray::number(*index) + "</v></c>";
        }
        sheetData += "</row>";
    }
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray packageRel = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QList<std::pair<const char *, QByteArray>> parts{
        {"_rels/.rels", "<Relationships xmlns=\"" + packageRel + "\"><Relationship Id=\"rId1\" Type=\"" + rel
                            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel
                                + "\"><sheets><sheet name=\"1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + packageRel + "\"><Relationship Id=\"rId1\" Type=\"" + rel
             + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel
             + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + ns + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + strings + "</sst>"}};
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto &[name, content] : parts) {
        zip_source_t *source = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(zip, name, source, 0) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// The bytes of the workbook WriteSharedTextSheet writes; empty when it could not be made.
inline QByteArray SharedTextSheetBytes(const QList<QStringList> &rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.xlsx"));
    QFile file(path);
    return WriteSharedTextSheet(path, rows) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace rz::test
