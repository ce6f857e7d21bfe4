/*
 * Builds the visible-columns form from the list's column widths and the Listitems section of the
 * ini file. It also turns a confirmed form back into new widths and stored captions. A width of 0
 * means a hidden column, and array index k-1 is column k, for k from 1 to UnitColumnCount.
 */
#include "units/visible_columns.h"

#include "shared/ini_settings.h"
#include "units/unit_columns.h"

namespace rz {

namespace {
const QString kColumnCaptionSection = QStringLiteral("Listitems");
// These columns never read Listitems; they always show their default caption.
bool fixedCaption(int k) { return k <= 3 || k == 12 || k == 14 || k == 15; }
} // namespace

// Editability follows CaptionIsCustom, not fixedCaption.
bool CaptionBoxEditable(int k) { return CaptionIsCustom(k); }

VisibleColumnsForm OpenVisibleColumns(const ColumnWidths &widths, const QString &iniPath)
{
    VisibleColumnsForm form;
    for (int k = 1; k <= UnitColumnCount; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        form.ticked[i] = widths[i] != 0;
        QString caption;
        if (!fixedCaption(k))
            caption = ReadIniValue(iniPath, kColumnCaptionSection, QString::number(k));
        // A stored caption that is blank or only spaces falls back to the default. Any other
        // stored caption is kept as stored, untrimmed.
        form.captions[i] = caption.trimmed().isEmpty() ? DefaultColumnCaption(k) : caption;
    }
    return form;
}

VisibleColumnsForm DefaultVisibleColumns()
{
    VisibleColumnsForm form;
    for (int k = 1; k <= UnitColumnCount; ++k) {
        form.ticked[static_cast<size_t>(k - 1)] = true;
        form.captions[static_cast<size_t>(k - 1)] = DefaultColumnCaption(k);
    }
    return form;
}

VisibleColumnsResult ApplyVisibleColumns(const VisibleColumnsForm &form, const ColumnWidths &current,
                                         const ColumnCaptionTable &captions, const QString &iniPath)
{
    VisibleColumnsResult result;
    result.widths = current;
    for (int k = 1; k <= UnitColumnCount; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        // A column that is already shown keeps its current width. A column that was hidden (0) and
        // is now ticked gets ShownAgainWidthTwips (1000).
        if (!form.ticked[i])
            result.widths[i] = 0;
        else if (current[i] == 0)
            result.widths[i] = ShownAgainWidthTwips;
        // Every caption is written, including the fixed ones and those of unticked columns.
        WriteIniValue(iniPath, kColumnCaptionSection, QString::number(k), form.captions[i]);
        // captions is indexed by k rather than k-1. Columns 1..3 never ask for a restart.
        if (k >= 4 && form.captions[i] != captions.at(k))
            result.askRestart = true;
    }
    return result;
}

QString VisibleColumnsNote(const QString &webAddress, const QString &imNumber)
{
    // Pairs of CRLF separate the paragraphs of the note.
    const QString two = QStringLiteral("\r\n\r\n");
    return QStringLiteral("说明：") + two + QStringLiteral("1、为了正确显示，自定义内容不要过长，最好在5个字以内；")
           + two
           + QStringLiteral("2、自定义显示内容仅在主界面及客户信息录入窗口有效，模板设计窗口及打印记录导出字段名称还是"
                            "按软件默认内容。")
           + two + QStringLiteral("3、对于不想在主界面单位列表显示的内容，将其前面的'√'去掉即可。") + two
           + QStringLiteral("\r\n") + QStringLiteral("如果有什么建议，或者使用中还有其他疑问请到我的网站：")
           + webAddress + QStringLiteral(" 或者QQ：") + imNumber + QStringLiteral("留言。");
}

} // namespace rz
