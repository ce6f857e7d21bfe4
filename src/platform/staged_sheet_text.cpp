#include "platform/staged_sheet_text.h"

#include <QFileInfo>

#include <algorithm>

namespace rz {

qint64 StagedSheetTextLimit(const QString &path) { return std::max(kStagedSheetTextLimit, QFileInfo(path).size()); }

StagedSheetText::StagedSheetText(QString path) : path_(std::move(path)), limit_(StagedSheetTextLimit(path_)) {}

void StagedSheetText::add(qint64 characters, qint64 row)
{
    total_ += characters;
    if (total_ <= limit_)
        return;
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行要导入的文字已超过 %3 个字符）")
                         .arg(path_)
                         .arg(row)
                         .arg(limit_));
}

} // namespace rz
