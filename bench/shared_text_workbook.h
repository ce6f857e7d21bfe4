#pragma once
// Workbooks whose cells share a few texts, written as a spreadsheet program writes them (libxlsxwriter,
// one shared strings table): a small file that shows far more text than it holds.
#include <QFile>
#include <QList>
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

// `count` different texts of `length` Chinese characters (3 bytes each in UTF-8).
inline QStringList longSharedTexts(int count = 18, int length = 255)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QString text(length, Qt::Uninitialized);
        for (int k = 0; k < length; ++k)
            text[k] = QChar(char16_t(0x4E00 + (i * 131 + k) % 0x5000));
        texts << text;
    }
    return texts;
}

// A heading row, then `rows` rows: in column c (0 for A) a cell showing one of textsOfColumn[c]
// (none where that list is empty), picked so that the file does not pack to nothing; after them
// `numberColumns` cells of random numbers. False when the workbook could not be written.
inline bool writeSharedTextWorkbook(const QString &path, int rows, const QList<QStringList> &textsOfColumn,
                                    int numberColumns = 0)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    std::vector<std::vector<QByteArray>> utf8(size_t(textsOfColumn.size()));
    for (qsizetype c = 0; c < textsOfColumn.size(); ++c)
        for (const QString &t : textsOfColumn.at(c))
            utf8[size_t(c)].push_back(t.toUtf8());
    const int columns = int(textsOfColumn.size());
    for (int c = 0; c < columns + numberColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QByteArray("h" + QByteArray::number(c)).constData(), nullptr);
    quint32 pick = 2463534242u; // xorshift
    auto next = [&pick] {
        pick ^= pick << 13;
        pick ^= pick >> 17;
        pick ^= pick << 5;
        return pick;
    };
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::vector<QByteArray> &texts = utf8[size_t(c)];
            if (!texts.empty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), texts[next() % texts.size()].constData(),
                                       nullptr);
        }
        for (int c = columns; c < columns + numberColumns; ++c)
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), next(), nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace rz::bench
