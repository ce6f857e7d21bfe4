/*
 * Builds an .xlsx through libxlsxwriter in a scratch file created beside the target, then renames
 * it over the target in finish(). Book holds the library's workbook, worksheet and text format.
 * The constructor sets everything up or removes the scratch file and throws; addRow writes one row
 * at the next index; finish closes and moves the file. Once book_ is gone the writer is closed:
 * addRow and finish throw, and the destructor removes nothing.
 */
#include "platform/sheet_writer.h"

#include "platform/sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace rz {

namespace {

[[noreturn]] void writerFailed(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable, QStringLiteral("无法写入 Excel 工作簿：%1（%2）").arg(path, why));
}

QString lxwErrorText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

struct SheetWriter::Book {
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *textFormat = nullptr;
    QByteArray tmpDir;
    ~Book()
    {
        if (workbook)
            lxw_workbook_free(workbook);
    }
};

SheetWriter::SheetWriter(const QString &path) : book_(std::make_unique<Book>()), path_(path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        writerFailed(path, QStringLiteral("文件夹不存在"));
    {
        // A name of our own beside the target, so the final move stays on one file system.
        QTemporaryFile scratch(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        // QTemporaryFile replaces XXXXXX with a unique suffix, so two writers to one target never
        // share a scratch name.
        if (!scratch.open())
            writerFailed(path, QStringLiteral("无法在文件夹中建立文件：%1").arg(scratch.errorString()));
        // The scratch file must outlive this QTemporaryFile: the library writes to it by name, and
        // finish() renames it.
        scratch.setAutoRemove(false);
        scratchPath_ = scratch.fileName();
    }
    // Kept in Book because options.tmpdir points into these bytes for the workbook's whole life.
    book_->tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // In constant-memory mode rows must be added in ascending order; rows_ only ever grows, which
    // keeps that.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = book_->tmpDir.data();
    book_->workbook = workbook_new_opt(QFile::encodeName(scratchPath_).constData(), &options);
    if (!book_->workbook) {
        QFile::remove(scratchPath_);
        writerFailed(path, QStringLiteral("无法建立工作簿"));
    }
    book_->sheet = workbook_add_worksheet(book_->workbook, nullptr);
    book_->textFormat = workbook_add_format(book_->workbook);
    if (!book_->sheet || !book_->textFormat) {
        QFile::remove(scratchPath_);
        writerFailed(path, QStringLiteral("无法建立工作表"));
    }
    // "@" is the Text number format, given to cells that ask for textFormat.
    format_set_num_format(book_->textFormat, "@");
}

SheetWriter::~SheetWriter()
{
    // Not finished: the workbook is freed first, then the scratch file is removed, leaving the
    // target untouched.
    if (book_) {
        book_.reset();
        QFile::remove(scratchPath_);
    }
}

void SheetWriter::addRow(const QList<SheetCell> &cells)
{
    if (!book_)
        writerFailed(path_, QStringLiteral("工作簿已关闭"));
    // rows_ is the zero-based index of the row being added, so this refuses the row after the last
    // one allowed.
    if (rows_ >= kSheetMaxRows)
        writerFailed(path_, QStringLiteral("超过 %1 行").arg(kSheetMaxRows));
    if (cells.size() > kSheetMaxColumns)
        writerFailed(path_, QStringLiteral("第 %1 行超过 %2 列").arg(rows_ + 1).arg(kSheetMaxColumns));
    const auto row = static_cast<lxw_row_t>(rows_);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const SheetCell &cell = cells.at(i);
        const auto column = static_cast<lxw_col_t>(i);
        // A null format leaves the cell in the default format.
        lxw_format *format = cell.textFormat ? book_->textFormat : nullptr;
        lxw_error e = LXW_NO_ERROR;
        switch (cell.kind) {
        case SheetCell::Kind::Empty: continue;
        case SheetCell::Kind::Number: e = worksheet_write_number(book_->sheet, row, column, cell.value, format); break;
        case SheetCell::Kind::Boolean:
            e = worksheet_write_boolean(book_->sheet, row, column, cell.value != 0, format);
            break;
        case SheetCell::Kind::Text:
        // Dates and errors are written as their text from CellText, not as numbers.
        case SheetCell::Kind::DateTime:
        case SheetCell::Kind::Error: {
            QString text = CellText(cell);
            // The limit counts UTF-16 units, before NUL characters are replaced.
            if (text.size() > kSheetMaxCellWrite)
                writerFailed(path_, QStringLiteral("第 %1 行第 %2 列的文字超过 %3 个字符，单元格放不下")
                                        .arg(rows_ + 1)
                                        .arg(i + 1)
                                        .arg(kSheetMaxCellWrite));
            // A C string ends at NUL: the character would cut the text short.
            text.replace(QChar(u'\0'), QChar(0xFFFD));
            e = worksheet_write_string(book_->sheet, row, column, text.toUtf8().constData(), format);
            break;
        }
        }
        if (e != LXW_NO_ERROR)
            writerFailed(path_, QStringLiteral("第 %1 行第 %2 列：%3").arg(rows_ + 1).arg(i + 1).arg(lxwErrorText(e)));
    }
    // Counted only once every cell was written. A throw leaves rows_ as it was, though cells
    // already written stay in the sheet.
    ++rows_;
}

void SheetWriter::finish()
{
    if (!book_)
        writerFailed(path_, QStringLiteral("工作簿已关闭"));
    // book_ is reset before closing, so even a failed close leaves the writer closed and the
    // destructor does nothing more.
    lxw_workbook *workbook = std::exchange(book_->workbook, nullptr);
    book_.reset();
    const lxw_error e = workbook_close(workbook);
    if (e != LXW_NO_ERROR) {
        QFile::remove(scratchPath_);
        writerFailed(path_, lxwErrorText(e));
    }
    // rename() replaces the target in one step: readers see the old file or the new one.
    if (std::rename(QFile::encodeName(scratchPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratchPath_);
        writerFailed(path_, why);
    }
    // QTemporaryFile creates files readable by the owner only; the finished file also gets read
    // access for group and others.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace rz
