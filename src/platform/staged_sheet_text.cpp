#include "platform/staged_sheet_text.h"

namespace rz {

void StagedSheetText::add(qint64 characters, qint64 row)
{
    total_ += characters;
    if (total_ <= kStagedSheetTextLimit)
        return;
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法导入表格：%1（文件过大，至第 %2 行要导入的文字已超过 %3 个字符）")
                         .arg(path_)
                         .arg(row)
                         .arg(kStagedSheetTextLimit));
}

} // namespace rz
