/*
 * Sets an import's staging limit from the bytes its sheet file holds on disk, then counts what
 * each row stages against that limit. It throws a SheetError naming the file and row once the
 * running total passes the limit.
 */
#include "platform/staged_sheet_text.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace rz {

qint64 SheetFileBytesHeld(const QString &path)
{
    struct stat status {};
    // A file that stat cannot read counts as holding nothing, so its limit falls back to the fixed
    // floor.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // st_blocks counts 512-byte blocks; the last one may be part empty.
    return std::min<qint64>(status.st_size, qint64(status.st_blocks) * 512);
}

qint64 StagedSheetTextLimit(const QString &path) { return std::max(kStagedSheetTextLimit, SheetFileBytesHeld(path)); }

qint64 StagedSheetBytesLimit(const QString &path)
{
    return std::max(kStagedSheetBytesLimit, kStagedBytesPerFileByte * SheetFileBytesHeld(path));
}

// The limit is fixed here, from the file as it is at construction; later growth of the file does
// not raise it.
StagedSheetText::StagedSheetText(QString path, Measure measure)
    : path_(std::move(path)), measure_(measure),
      limit_(measure == Measure::Characters ? StagedSheetTextLimit(path_) : StagedSheetBytesLimit(path_))
{
}

void StagedSheetText::add(qint64 amount, qint64 row)
{
    total_ += amount;
    // The total is checked after adding, so a row that brings it exactly to the limit still
    // passes.
    if (total_ <= limit_)
        return;
    const QString past = measure_ == Measure::Characters
                             ? QStringLiteral("要导入的文字已超过 %1 个字符").arg(limit_)
                             : QStringLiteral("要导入的数据在临时文件中已超过 %1 MB").arg(limit_ >> 20);
    throw SheetError(
        SheetErrorNumber::Unreadable,
        QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行%3）").arg(path_, QString::number(row), past));
}

} // namespace rz
