#include "units/unit_sheets.h"

#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "shared/pinyin_initials.h"
#include "shared/product.h"
#include "units/unit_columns.h"

#include <cmath>

namespace rz {

namespace {

// Import: the sheet column (B = 2 … T = 20) each unit member comes from; R (18) is not read.
struct ImportColumn {
    int column;
    QString UnitRecord::*member;
};
constexpr std::array<ImportColumn, 18> kImportColumns{{
    {2, &UnitRecord::name},
    {3, &UnitRecord::shortName},
    {4, &UnitRecord::address},
    {5, &UnitRecord::postCode},
    {6, &UnitRecord::contact},
    {7, &UnitRecord::mobile},
    {8, &UnitRecord::telephone},
    {9, &UnitRecord::fax},
    {10, &UnitRecord::province},
    {11, &UnitRecord::city},
    {12, &UnitRecord::web},
    {13, &UnitRecord::remark},
    {14, &UnitRecord::customerFlag},
    {15, &UnitRecord::supplierFlag},
    {16, &UnitRecord::bank},
    {17, &UnitRecord::account},
    {19, &UnitRecord::country},
    {20, &UnitRecord::district},
}};

// Reports a percentage only when it changes.
class ProgressSteps {
public:
    ProgressSteps(const PercentDone &progress, qint64 total) : progress_(progress), total_(total) {}
    void done(qint64 count)
    {
        if (!progress_)
            return;
        const int percent = PercentOf(count, total_);
        if (percent != last_) {
            last_ = percent;
            progress_(percent);
        }
    }

private:
    const PercentDone &progress_;
    qint64 total_;
    int last_ = -1;
};

} // namespace

const QStringList &UnitSheetHeadings()
{
    static const QStringList headings{
        QStringLiteral("客户编号"),   QStringLiteral("单位名称"), QStringLiteral("单位简称"),
        QStringLiteral("联系地址"),   QStringLiteral("邮政编码"), QStringLiteral("联系人"),
        QStringLiteral("联系人手机"), QStringLiteral("用户电话"), QStringLiteral("用户传真"),
        QStringLiteral("所属省份"),   QStringLiteral("所属地市"), QStringLiteral("网址"),
        QStringLiteral("备注"),       QStringLiteral("是否客户"), QStringLiteral("是否供应商"),
        QStringLiteral("开户银行"),   QStringLiteral("帐号"),     QStringLiteral("拼音码"),
        QStringLiteral("国家"),       QStringLiteral("区镇")};
    return headings;
}

int PercentOf(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    return static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

UnitSelection UnitExportSelection(const QString &category, const QString &searchText)
{
    if (category.isEmpty() || searchText.isEmpty())
        return {};
    const int column = CategoryColumn(category);
    if (column == 0)
        return {}; // the list searches nothing in particular for a category that is none of the nine
    return {UnitColumnField(column), searchText};
}

qint64 CountUnitsToExport(const UnitSelection &selection, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    return CountSelectedUnits(*conn, selection);
}

qint64 ExportUnitsToSheet(const UnitSelection &selection, const QString &dbPath, const QString &sheetPath,
                          const PercentDone &progress)
{
    auto conn = SqlConnection::open(dbPath);
    // One read transaction: the count and the rows see the same units.
    conn->execute(QStringLiteral("BEGIN"));
    const qint64 total = CountSelectedUnits(*conn, selection);
    SheetWriter sheet(sheetPath);
    sheet.addRow({SheetCell::textCell(GetProductTitle())});
    QList<SheetCell> headings;
    for (const QString &h : UnitSheetHeadings())
        headings << SheetCell::textCell(h);
    sheet.addRow(headings);
    ProgressSteps steps(progress, total);
    qint64 written = 0;
    QList<SheetCell> cells;
    ForEachSelectedUnit(
        *conn, selection, [](const QStringList &) {},
        [&](const QVariantList &values) {
            cells.clear();
            for (const QVariant &v : values)
                cells << (v.isNull() ? SheetCell() : CellForStoredText(v.toString()));
            sheet.addRow(cells);
            steps.done(++written);
        });
    conn->rollback();
    sheet.finish();
    return written;
}

QList<UnitRecord> ReadUnitSheet(const QString &sheetPath)
{
    QList<UnitRecord> units;
    auto reader = OpenSheet(sheetPath);
    SheetRow row;
    while (reader->next(row)) {
        if (row.number < 3)
            continue;
        if (row.text(2).isEmpty() && row.text(4).isEmpty() && row.text(6).isEmpty())
            break;
        UnitRecord unit;
        for (const ImportColumn &c : kImportColumns)
            unit.*c.member = row.text(c.column);
        units << unit;
    }
    return units;
}

QStringList SaveImportedUnits(const QList<UnitRecord> &units, const QString &dbPath, const PercentDone &progress)
{
    QList<UnitRecord> stored = units;
    for (UnitRecord &u : stored)
        u.pinyinCode = GetPinyinInitials(u.name);
    auto conn = SqlConnection::open(dbPath);
    // Immediate: the numbers are taken and used under one write lock.
    conn->beginTransaction();
    ProgressSteps steps(progress, stored.size());
    const QStringList numbers = InsertNewUnits(*conn, stored, [&](qsizetype done) { steps.done(done); });
    conn->commit();
    return numbers;
}

} // namespace rz
