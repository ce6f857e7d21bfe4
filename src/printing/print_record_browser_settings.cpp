#include "printing/print_record_browser_settings.h"

#include "shared/ini_settings.h"
#include "shared/number_text.h"

#include <QStringList>

#include <algorithm>

namespace rz {

PrintRecordColumnWidths ReadPrintRecordColumnWidths(const QString &iniPath)
{
    PrintRecordColumnWidths widths{};
    for (size_t k = 0; k < widths.size(); ++k) {
        const Twips w(LeadingNumber(ReadIniValue(iniPath, PrintRecordSection, QString::number(k + 1))));
        widths[k] = std::max(w, MinPrintRecordColumnWidth);
    }
    return widths;
}

QString ColumnWidthText(Twips width) { return QString::number(width.value(), 'g', 15); }

void WritePrintRecordColumnWidths(const QString &iniPath, const PrintRecordColumnWidths &widths)
{
    for (size_t k = 0; k < widths.size(); ++k)
        WriteIniValue(iniPath, PrintRecordSection, QString::number(k + 1), ColumnWidthText(widths[k]));
}

bool ReadCloseAfterReprint(const QString &iniPath)
{
    return LeadingNumber(ReadIniValue(iniPath, PrintRecordSection, QStringLiteral("Exit"))) != 0;
}

void WriteCloseAfterReprint(const QString &iniPath, bool on)
{
    WriteIniValue(iniPath, PrintRecordSection, QStringLiteral("Exit"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString PrintRecordsHelpText(const QString &webAddress, const QString &imNumber)
{
    const QStringList notes{
        QStringLiteral("1、不同单据的打印记录请选择单据名称分别查看；"),
        QStringLiteral("2、如果想查看详细资料，请先以指定条件查找到需要的记录，然后导出到EXCEL文件查看；"),
        QStringLiteral("3、如要删除记录，请在对应记录前面打'√'然后点删除按钮；"),
        QStringLiteral("4、打印记录导出时，如果对应模板不存在,将不能取得对应的字段含义；"),
        QStringLiteral("5、双击对应记录，可进入打印界面，重新打印该记录。"),
    };
    QString closing = QStringLiteral("如果有什么建议，或者使用中还有其他疑问请到我的网站：") + webAddress;
    if (!imNumber.isEmpty())
        closing += QStringLiteral(" 或者QQ：") + imNumber;
    closing += QStringLiteral("留言。");
    QString text = QStringLiteral("说明：\n\n");
    for (const QString &n : notes)
        text += n + QStringLiteral("\n\n");
    return text + QStringLiteral("\n\n") + closing;
}

} // namespace rz
