#pragma once
// Workbooks whose cells share a few texts, written as a spreadsheet program writes them (libxlsxwriter,
// one shared strings table): a small file that shows far more text than it holds.
#include <QFile>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <vector>

namespace rz::bench {

// The workbook of the imports' report: 76,968 rows after the headings, in columns A to O cells
// showing one of 18 Chinese texts of 255 characters, then random numbers in columns P to V; about as much
// text as the reader takes from a file of that size (9.8 MB).
inline constexpr int kSharedTextRows = 76968;
inline constexpr int kSharedTextColumns = 15;
inline constexpr int kSharedTextNumberColumns = 7;

inline QStringList longSharedTexts(int count = 18, int length = 255, QChar letter = u'文')
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(i).rightJustified(4, u'0') + QString(length - 4, letter);
    return texts;
}

// A heading row, then `rows` rows of `columns` cells each showing one of the texts, picked so the
// file does not pack to nothing, and after them `numberColumns` cells of random numbers. False when
// the workbook could not be written.
inline bool writeSharedTextWorkbook(const QString &path, int rows, int columns, const QStringList &texts,
                                    int numberColumns = 0)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    std::vector<QByteArray> utf8;
    for (const QString &t : texts)
        utf8.push_back(t.toUtf8());
    for (int c = 0; c < columns + numberColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QByteArray("h" + QByteArray::number(c)).constData(), nullptr);
    quint32 pick = 2463534242u; // xorshift
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            pick ^= pick << 13;
            pick ^= pick >> 17;
            pick ^= pick << 5;
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8[pick % utf8.size()].constData(), nullptr);
        }
        for (int c = columns; c < columns + numberColumns; ++c) {
            pick ^= pick << 13;
            pick ^= pick >> 17;
            pick ^= pick << 5;
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), pick, nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace rz::bench
