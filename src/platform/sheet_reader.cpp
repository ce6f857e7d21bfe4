/*
 * Implements what every sheet kind shares: finding a cell in a sparse row, turning the stored rows
 * a concrete reader yields into a gapless numbered sequence, and parsing A1 references. next()
 * holds at most one stored row ahead. It checks row order, the row limit and the text budget set
 * at construction, replacing lone surrogates before the text is counted.
 */
#include "platform/sheet_reader.h"

#include <algorithm>

namespace rz {

namespace {

// A half of a surrogate pair alone is no character: it becomes U+FFFD, as UTF-8 text (the
// database, the written workbook) has it.
void replaceLoneSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A high surrogate followed by a low one is a valid pair; ++i skips the low half so it is
        // not taken as lone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            text[i] = QChar(QChar::ReplacementCharacter);
    }
}

} // namespace

const SheetCell &SheetRow::cell(int column) const
{
    // Every missing column returns this by reference, so it must outlive all callers: a function
    // static.
    static const SheetCell none;
    if (column < 1 || cells.isEmpty())
        return none;
    // Columns ascend and differ, so column c is at most the c-th cell: at once in a row without
    // gaps, else found among the cells before it.
    const qsizetype end = std::min<qsizetype>(column, cells.size());
    // Example: cells at columns 1, 2 and 3 with column 3 asked give end 3, and cells[2] is column
    // 3 at once. Cells at 2 and 9 with column 9 asked give end 2, and cells[1] is 9.
    if (cells.at(end - 1).column == column)
        return cells.at(end - 1).cell;
    const auto at = std::lower_bound(cells.cbegin(), cells.cbegin() + end, column,
                                     [](const SheetRowCell &c, int wanted) { return c.column < wanted; });
    return at != cells.cbegin() + end && at->column == column ? at->cell : none;
}

// Example: a 1,000-byte file allows 67,108,864 + 24,000 = 67,132,864 characters for the whole
// sheet.
SheetReader::SheetReader(qint64 fileBytes) : textLeft_(kSheetTextFloor + kSheetTextPerFileByte * fileBytes) {}

bool SheetReader::next(SheetRow &row)
{
    // A stored row is read only when none is pending. Once the file has ended, ended_ keeps
    // readStoredRow from being called again.
    if (!havePending_ && !ended_) {
        pending_ = SheetRow();
        havePending_ = readStoredRow(pending_);
        ended_ = !havePending_;
        // Numbers must strictly ascend: a repeated or backwards row number is damage, not a gap.
        if (havePending_ && pending_.number <= lastNumber_)
            throw SheetError(SheetErrorNumber::Unreadable,
                             QStringLiteral("表格的行顺序错乱（第 %1 行出现在第 %2 行之后），文件可能已损坏。")
                                 .arg(pending_.number)
                                 .arg(lastNumber_));
        if (havePending_ && pending_.number > kSheetMaxRows)
            throw SheetError(SheetErrorNumber::Unreadable,
                             QStringLiteral("表格超过 %1 行，无法读取。").arg(kSheetMaxRows));
        if (havePending_) {
            for (SheetRowCell &held : pending_.cells) {
                replaceLoneSurrogates(held.cell.text);
                // The budget is spent across the whole sheet and never given back.
                textLeft_ -= held.cell.text.size();
            }
            if (textLeft_ < 0)
                throw SheetError(SheetErrorNumber::Unreadable,
                                 QStringLiteral("表格过大，无法读取：其中的文字比文件所能容纳的多得多（至第 %1 行）。")
                                     .arg(pending_.number));
        }
    }
    if (!havePending_)
        return false;
    // Example: stored rows 1 and 4 come out as 1, then empty rows 2 and 3 while row 4 stays
    // pending, then 4.
    ++lastNumber_;
    if (pending_.number == lastNumber_) {
        row = std::move(pending_);
        havePending_ = false;
    } else {
        row = SheetRow();
        row.number = lastNumber_;
    }
    return true;
}

std::optional<SheetCellPlace> SheetCellOfReference(QStringView reference)
{
    SheetCellPlace place;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            place.column = place.column * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            place.column = place.column * 26 + (c - u'A' + 1);
        else
            break;
        // Base 26 without a zero: A=1, Z=26, AA=27. Checking after each letter keeps the column
        // from overflowing on long letter runs.
        if (place.column > kSheetMaxColumns)
            return std::nullopt;
    }
    const qsizetype letters = i;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        place.row = place.row * 10 + (c - u'0');
        if (place.row > kSheetMaxRows)
            return std::nullopt;
    }
    // At least one letter and one figure are needed, and row 0 ("A0") is refused.
    if (letters == 0 || i == letters || place.row < 1)
        return std::nullopt;
    return place;
}

} // namespace rz
