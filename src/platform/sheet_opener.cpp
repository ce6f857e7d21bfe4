// Which reader a file needs, told by its content.
#include "platform/sheet_reader.h"

#include <QFile>
#include <QFileInfo>

namespace rz {

// Checks the path and reads at most eight bytes, then picks the reader by their signature. The
// name matters only for CSV, so a workbook with another extension still opens as a workbook.
std::unique_ptr<SheetReader> OpenSheet(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw SheetError(ErrorNumber::FileNotFound, QStringLiteral("文件未找到：%1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(ErrorNumber::PermissionDenied, QStringLiteral("无法读取文件：%1").arg(path));
    // A shorter file just yields fewer bytes and matches no signature.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return OpenXlsxSheet(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return OpenXlsSheet(path);
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return OpenCsvSheet(path);
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("文件不是 Excel 工作簿（.xls、.xlsx）或 CSV 文件：%1").arg(path));
}

} // namespace rz
