/*
 * Runs every read and write of a ytlb list through ItemTable, which holds a database path and, for
 * a template field, the field's id. where and params build each statement's filter and bound
 * values as a pair: for a field list, where appends "AND id = ?" after the caller's condition, and
 * params appends the id after the caller's values in the same order. The purposes list gets
 * neither. Each method opens its own connection for its statements.
 */
#include "shared/item_tables.h"

#include "platform/chinese_collation.h"
#include "platform/sql_connection.h"

namespace rz {

ItemTable ItemTable::purposes(const QString &dbPath) { return ItemTable(dbPath, std::nullopt); }

ItemTable ItemTable::fieldItems(const QString &templatePath, int fieldId) { return ItemTable(templatePath, fieldId); }

QString ItemTable::where(const QString &condition) const
{
    QString sql = QStringLiteral(" WHERE ") + condition;
    if (fieldId_)
        sql += QStringLiteral(" AND id = ?");
    return sql;
}

QVariantList ItemTable::params(const QVariantList &first) const
{
    QVariantList all = first;
    if (fieldId_)
        all << QString::number(*fieldId_); // the id column is a text
    return all;
}

QStringList ItemTable::entries(bool byText) const
{
    // Text order sorts by the pinyin collation and breaks ties by BH, so equal texts keep their
    // entry order.
    const QString order = byText
                              ? QStringLiteral(" ORDER BY YT COLLATE %1, BH").arg(QLatin1String(ChineseCollationName))
                              : QStringLiteral(" ORDER BY BH");
    auto conn = SqlConnection::open(path_);
    // Built here rather than through where, because the unfiltered purpose list has no condition
    // at all; the id value is still bound by params.
    SqlStatement st(*conn, QStringLiteral("SELECT YT FROM ytlb")
                               + (fieldId_ ? QStringLiteral(" WHERE id = ?") : QString()) + order);
    st.bind(params({}));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

bool ItemTable::add(const QString &text) const
{
    auto conn = SqlConnection::open(path_);
    // The count covers only this list, so a text held by another field's list does not block the
    // add.
    if (conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM ytlb") + where(QStringLiteral("YT = ?")), params({text}))
            .toLongLong()
        > 0)
        return false;
    if (fieldId_)
        conn->execute(QStringLiteral("INSERT INTO ytlb (id, YT) VALUES (?, ?)"), {QString::number(*fieldId_), text});
    else
        conn->execute(QStringLiteral("INSERT INTO ytlb (YT) VALUES (?)"), {text});
    return true;
}

void ItemTable::rename(const QString &from, const QString &to) const
{
    auto conn = SqlConnection::open(path_);
    // The subquery picks the lowest BH among matching rows, so only one of several equal texts
    // changes. With no match it yields NULL and no row is updated. The bound values are to, from
    // and then the id, matching the placeholders' order.
    conn->execute(QStringLiteral("UPDATE ytlb SET YT = ? WHERE BH = (SELECT BH FROM ytlb")
                      + where(QStringLiteral("YT = ?")) + QStringLiteral(" ORDER BY BH LIMIT 1)"),
                  params({to, from}));
}

ItemRemoval ItemTable::remove(const std::optional<QString> &text) const
{
    auto conn = SqlConnection::open(path_);
    // where("1") keeps the field filter while counting every row of this list. A list of one row
    // or none is kept, and this check comes before the chosen text is even looked at.
    if (conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM ytlb") + where(QStringLiteral("1")), params({}))
            .toLongLong()
        <= 1)
        return ItemRemoval::LastOne;
    if (!text)
        return ItemRemoval::NoneChosen;
    // Deletes only the first matching row by BH. If no row reads the text, nothing is deleted, yet
    // Removed is still returned.
    conn->execute(QStringLiteral("DELETE FROM ytlb WHERE BH = (SELECT BH FROM ytlb") + where(QStringLiteral("YT = ?"))
                      + QStringLiteral(" ORDER BY BH LIMIT 1)"),
                  params({*text}));
    return ItemRemoval::Removed;
}

QStringList ReadPurposeItems(bool byText) { return ItemTable::purposes().entries(byText); }

QStringList ReadChoiceListItems(const QString &templatePath, int fieldId, bool byText)
{
    return ItemTable::fieldItems(templatePath, fieldId).entries(byText);
}

} // namespace rz
