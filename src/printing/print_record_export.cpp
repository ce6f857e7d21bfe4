#include "printing/print_record_export.h"

#include "document/document_name.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/text_excerpt.h"
#include "shared/number_text.h"
#include "shared/product.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cmath>

namespace rz {

namespace {

const QStringList &recordSheetHeadings()
{
    static const QStringList headings{
        QStringLiteral("编号"),     QStringLiteral("打印日期"), QStringLiteral("打印时间"), QStringLiteral("单据名称"),
        QStringLiteral("单位名称"), QStringLiteral("联系人"),   QStringLiteral("金额")};
    return headings;
}

SheetCell exportTextCell(const QString &text)
{
    return text.isEmpty() ? SheetCell::empty() : SheetCell::textCell(text);
}

// A stored number (xh, JE) as a number cell; a value that is no number stays its text.
SheetCell exportNumberCell(const QString &text)
{
    if (text.isEmpty())
        return SheetCell::empty();
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? SheetCell::numberCell(value) : SheetCell::textCell(text);
}

int exportPercentOf(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    return static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

} // namespace

RecordSheetFields ReadRecordSheetFields(const QString &documentName)
{
    RecordSheetFields fields;
    const QString path = IsPlainDocumentName(documentName) ? TemplatePathFor(documentName) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        fields.highestField = FieldsWithoutTemplate;
        return fields;
    }
    fields.templateFound = true;
    auto conn = SqlConnection::open(path);
    SqlStatement st(*conn, QStringLiteral("SELECT Id, LB FROM List"));
    while (st.step()) {
        bool ok = false;
        const int id = st.value(0).toString().trimmed().toInt(&ok);
        if (!ok || id < 0)
            continue;
        fields.kinds.insert(id, st.value(1).toString());
        fields.highestField = std::max(fields.highestField, id);
    }
    return fields;
}

Notice MissingTemplateNotice(const QString &documentName)
{
    return {QStringLiteral("未找到") + TextExcerpt(documentName)
                + QStringLiteral("模板文件 !\n将不能取得对应字段定义!"),
            QStringLiteral("提示"), MsgIcon::Exclamation};
}

Notice NothingToExportNotice()
{
    return {QStringLiteral("没有可以导出的记录！"), QStringLiteral("错误提示"), MsgIcon::Exclamation};
}

SheetCell RecordFieldCell(const QString &text)
{
    if (text.isEmpty())
        return SheetCell::empty();
    SheetCell cell = SheetCell::textCell(text);
    const DecimalNumber leading = LeadingDecimal(text);
    cell.textFormat = !leading.isZero() && !leading.negative;
    return cell;
}

qint64 ExportPrintRecords(const PrintRecordQuery &query, const RecordSheetFields &fields, const QString &sheetPath,
                          const ExportProgress &progress, const QString &recordPath)
{
    auto conn = SqlConnection::open(recordPath);
    const qint64 total = CountPrintRecords(*conn, query);

    SheetWriter sheet(sheetPath);
    sheet.addRow({SheetCell::textCell(GetProductTitle())});
    QList<SheetCell> headings;
    for (const QString &h : recordSheetHeadings())
        headings << SheetCell::textCell(h);
    for (int i = 0; i <= fields.highestField; ++i)
        headings << exportTextCell(fields.kinds.value(i));
    sheet.addRow(headings);

    const std::unique_ptr<SqlStatement> select = SelectPrintRecords(*conn, query);
    SqlStatement &st = *select;
    // Where each exported column stands in the row; -1 for a column the file lacks (read as empty).
    QHash<QString, int> at;
    for (int c = 0; c < st.columnCount(); ++c)
        at.insert(st.columnName(c).toLower(), c);
    auto columnOf = [&at](const QString &name) { return at.value(name.toLower(), -1); };
    const int columns[] = {columnOf(QStringLiteral("xh")),   columnOf(QStringLiteral("rq")),
                           columnOf(QStringLiteral("sj")),   columnOf(QStringLiteral("djmc")),
                           columnOf(QStringLiteral("dwmc")), columnOf(QStringLiteral("lxr")),
                           columnOf(QStringLiteral("JE"))};
    QList<int> textColumns;
    for (int i = 0; i <= fields.highestField; ++i)
        textColumns << columnOf(QStringLiteral("TX") + QString::number(i));
    auto text = [&st](int c) {
        if (c < 0)
            return QString();
        const QVariant v = sqlvalue::FromStorage(st.value(c), st.columnDeclType(c));
        return v.isNull() ? QString() : v.toString();
    };

    qint64 written = 0;
    int shown = -1;
    QList<SheetCell> row;
    while (st.step()) {
        row.clear();
        row << exportNumberCell(text(columns[0]));
        for (int k = 1; k <= 5; ++k)
            row << exportTextCell(text(columns[k]));
        row << exportNumberCell(text(columns[6]));
        for (int c : std::as_const(textColumns))
            row << RecordFieldCell(text(c));
        sheet.addRow(row);
        ++written;
        if (progress) {
            const int percent = exportPercentOf(written, std::max(total, written));
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    }
    sheet.finish();
    return written;
}

} // namespace rz
