#include "printing/own_unit_list.h"

#include "printing/own_unit_rename.h"
#include "printing/printing_data.h"
#include "shared/data_access.h"
#include "shared/unit_table.h"
#include "shared/session_state.h"

namespace rz {
namespace {

const QString kOwnUnitPrompt = QStringLiteral("提示");

Notice exclamation(const QString &text) { return {text, kOwnUnitPrompt, MsgIcon::Exclamation}; }

qint64 ownUnitScalar(SqlConnection &conn, const QString &sql, const QVariantList &params = {})
{
    SqlStatement st(conn, sql);
    st.bind(params);
    return st.step() ? st.value(0).toLongLong() : 0;
}

QString ownUnitDataPath() { return MainDatabasePath(); }

// Names compare as the tables do: without regard to case.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

OwnUnitListEditing::OwnUnitListEditing(QString boxText) : boxText_(std::move(boxText)) {}

void OwnUnitListEditing::reload() { names_ = ReadOwnUnitNames(); }

void OwnUnitListEditing::publish()
{
    QString list = QStringLiteral("*");
    for (const QString &name : std::as_const(names_))
        list += name + QLatin1Char('*');
    Session().ownUnitList = list;
}

std::optional<Notice> OwnUnitListEditing::add(const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    {
        SharedConnectionScope scope(ownUnitDataPath());
        SqlConnection &conn = SharedConnection();
        if (ownUnitScalar(conn, QStringLiteral("SELECT COUNT(*) FROM ZJDW WHERE DWJC = ?"), {*answer}) > 0)
            return exclamation(QStringLiteral("自己单位(简称) ") + *answer + QStringLiteral(" 已经存在!"));
        conn.executeNative(QStringLiteral("INSERT INTO ZJDW (DWJC) VALUES (?)"), {*answer});
    }
    reload();
    publish();
    return std::nullopt;
}

std::optional<Notice> OwnUnitListEditing::rename(int row, const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty() || row < 0 || row >= names_.size())
        return std::nullopt;
    const QString from = names_.at(row);
    const OwnUnitRename result = RenameOwnUnit(from, *answer);
    reload();
    if (result == OwnUnitRename::NameExists)
        return exclamation(QStringLiteral("自己单位(简称) ") + *answer + QStringLiteral(" 已经存在!"));
    if (result == OwnUnitRename::UnitExists)
        return exclamation(QStringLiteral("单位简称 ") + *answer + QStringLiteral(" 已经存在!"));
    if (result == OwnUnitRename::Renamed) {
        // The old name is gone everywhere: the box and the logged-in user follow the unit.
        if (sameName(boxText_, from))
            boxText_ = *answer;
        if (sameName(Session().user.ownUnit, from))
            Session().user.ownUnit = *answer;
    }
    publish();
    return std::nullopt;
}

std::optional<Notice> OwnUnitListEditing::remove(int row)
{
    {
        SharedConnectionScope scope(ownUnitDataPath());
        SqlConnection &conn = SharedConnection();
        // Counted in the table, not in the list shown: another editor may have changed it.
        if (ownUnitScalar(conn, QStringLiteral("SELECT COUNT(*) FROM ZJDW")) <= 1)
            return exclamation(QStringLiteral("不能删除全部!"));
        if (row < 0 || row >= names_.size())
            return std::nullopt;
        conn.executeNative(QStringLiteral("DELETE FROM ZJDW WHERE rowid = (SELECT rowid FROM ZJDW WHERE DWJC = ? "
                                          "ORDER BY rowid LIMIT 1)"),
                           {names_.at(row)});
    }
    reload();
    publish();
    return std::nullopt;
}

OwnUnitBoxContents OwnUnitListEditing::finish()
{
    reload();
    publish();
    return {names_, boxText_};
}

} // namespace rz
