#include "printing/printing_data.h"

#include "platform/program_folder.h"
#include "shared/data_access.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"

#include <QFileInfo>

namespace rz {
namespace {

QString dataMdb() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

QStringList readColumn(const QString &db, const QString &sql, const QString &column, const QVariantList &params = {})
{
    QStringList out;
    SharedConnectionScope scope(db);
    OpenSharedRecordset(sql, CursorType::Keyset, LockType::ReadOnly, params);
    Recordset &rs = SharedRecordset();
    while (!rs.eof()) {
        out << rs.text(column);
        rs.moveNext();
    }
    return out;
}

QString itemOrder(bool byText) { return byText ? QStringLiteral(" order by YT") : QStringLiteral(" order by BH"); }

} // namespace

QStringList ReadOwnUnitNames()
{
    return readColumn(dataMdb(), QStringLiteral("select * from ZJDW"), QStringLiteral("DWJC"));
}

QStringList ReadDocumentList()
{
    return readColumn(dataMdb(), QStringLiteral("select * from djlb ORDER BY BH asc "), QStringLiteral("MC"));
}

bool EnsureUsualDocumentColumn()
{
    const QString db = dataMdb();
    if (ColumnExists(db, QStringLiteral("khxx"), QStringLiteral("cydj")))
        return false;
    DataAccess().CurrentDatabasePath = db;
    ExecuteSql(QStringLiteral("alter table khxx add column cydj Text(50)"));
    return true;
}

std::optional<QString> ReadUsualDocument(const QString &customerNumber)
{
    SharedConnectionScope scope(dataMdb());
    OpenSharedRecordset(QStringLiteral("select * from khxx where bh=?"), CursorType::Keyset, LockType::ReadOnly,
                        {customerNumber});
    Recordset &rs = SharedRecordset();
    if (rs.eof())
        return std::nullopt;
    return rs.hasField(QStringLiteral("cydj")) ? rs.text(QStringLiteral("cydj")) : QString();
}

std::optional<OwnUnitRecord> ReadOwnUnitRecord(const QString &shortName)
{
    static const char *const columns[] = {"dwmc", "dwjc", "LXDZ", "YZBM", "lxr", "YHSJ", "YHDH",
                                          "SF",   "DS",   "KHYH", "ZH",   "GJ",  "QZ",   "FAX"};
    SharedConnectionScope scope(dataMdb());
    OpenSharedRecordset(QStringLiteral("select * from khxx where dwjc=?"), CursorType::Keyset, LockType::ReadOnly,
                        {shortName});
    Recordset &rs = SharedRecordset();
    if (rs.eof())
        return std::nullopt;
    OwnUnitRecord unit;
    for (int i = 0; i < 14; ++i)
        unit.at(static_cast<size_t>(i + 1)) = rs.text(QString::fromLatin1(columns[i]));
    return unit;
}

QStringList ReadChoiceListItems(const QString &templatePath, int fieldId, bool byText)
{
    return readColumn(templatePath, QStringLiteral("select * from ytlb where id=?") + itemOrder(byText),
                      QStringLiteral("YT"), {QString::number(fieldId)});
}

QStringList ReadPurposeItems(bool byText)
{
    return readColumn(dataMdb(), QStringLiteral("select * from ytlb") + itemOrder(byText), QStringLiteral("YT"));
}

bool ListItemsByText()
{
    return LeadingNumber(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"))) != 0;
}

bool StoreSameAmountSwitch(const QString &templatePath, bool on)
{
    if (!QFileInfo::exists(templatePath))
        return false;
    SharedConnectionScope scope(templatePath);
    OpenSharedRecordset(QStringLiteral("select * from TT where xh='0001'"), CursorType::Static, LockType::Optimistic);
    Recordset &rs = SharedRecordset();
    if (!rs.eof()) {
        rs.setValue(QStringLiteral("SameJE"), on);
        rs.update();
    }
    return true;
}

} // namespace rz
