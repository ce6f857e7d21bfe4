#include "shared/unit_table.h"

#include "platform/sql_connection.h"

#include <QHash>

namespace rz {

namespace {

// The length a text column's declared type allows ("VARCHAR(255)", "TEXT(50)"); none for a type
// without one (LONGTEXT).
std::optional<qsizetype> declaredTextLength(const QString &declaredType)
{
    const qsizetype open = declaredType.indexOf(u'(');
    // Example: "VARCHAR(255)" gives open 7 and close 11, so the name is "VARCHAR" and the digits
    // "255".
    const qsizetype close = declaredType.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return std::nullopt;
    const QString name = declaredType.left(open).trimmed();
    if (!name.endsWith(u"CHAR", Qt::CaseInsensitive) && !name.endsWith(u"TEXT", Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const qsizetype length = QStringView(declaredType).mid(open + 1, close - open - 1).trimmed().toLongLong(&ok);
    // Digits that do not parse, or a negative number, give none.
    return ok && length >= 0 ? std::optional<qsizetype>(length) : std::nullopt;
}

} // namespace

UnitColumnLengths DeclaredUnitColumnLengths(SqlConnection &conn)
{
    // Column names compare without case, as SQL names do.
    QHash<QString, QString> typeOf;
    SqlStatement st(conn, QStringLiteral("PRAGMA table_info(khxx)"));
    while (st.step())
        typeOf.insert(st.value(1).toString().toUpper(), st.value(2).toString());
    UnitColumnLengths lengths;
    for (size_t i = 0; i < kUnitColumns.size(); ++i)
        lengths[i] = declaredTextLength(typeOf.value(QString::fromLatin1(kUnitColumns[i].column).toUpper()));
    return lengths;
}

UnitColumnLengths DeclaredUnitColumnLengths(const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    return DeclaredUnitColumnLengths(*conn);
}

std::optional<QString> OverLongUnitValue(const UnitRecord &unit, const UnitColumnLengths &lengths)
{
    for (size_t i = 0; i < kUnitColumns.size(); ++i) {
        // A value exactly as long as its column fits; a column without a length is never reported.
        if (!lengths[i] || (unit.*kUnitColumns[i].member).size() <= *lengths[i])
            continue;
        return QStringLiteral("“%1”超过 %2 个字符，字段太小而不能接受所要添加的数据的数量。")
            .arg(QString::fromUtf16(kUnitColumns[i].caption))
            .arg(*lengths[i]);
    }
    return std::nullopt;
}

} // namespace rz
