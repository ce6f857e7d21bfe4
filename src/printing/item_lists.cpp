#include "printing/item_lists.h"

#include "printing/printing_data.h"
#include "shared/data_access.h"
#include "shared/unit_table.h"
#include "shared/ini_settings.h"

namespace rz {
namespace {

const QString kPrompt = QStringLiteral("提示");

qint64 scalar(SqlConnection &conn, const QString &sql, const QVariantList &params)
{
    SqlStatement st(conn, sql);
    st.bind(params);
    return st.step() ? st.value(0).toLongLong() : 0;
}

} // namespace

ItemListScope PurposeListScope() { return {true, QString(), 0}; }

ItemListScope FieldItemsScope(const QString &templatePath, int fieldId) { return {false, templatePath, fieldId}; }

ItemListEditing::ItemListEditing(ItemListScope scope) : scope_(std::move(scope)) {}

QString ItemListEditing::prompt() const
{
    return scope_.purposes ? QStringLiteral("请输入款项用途(10字以内)") : QStringLiteral("请输入列表项(20字以内)");
}

QString ItemListEditing::database() const { return scope_.purposes ? MainDatabasePath() : scope_.templatePath; }

// The list's rows: every purpose, or the field's items.
QString ItemListEditing::where(const QString &condition) const
{
    QString sql = QStringLiteral(" WHERE ") + condition;
    if (!scope_.purposes)
        sql += QStringLiteral(" AND id = ?");
    return sql;
}

QVariantList ItemListEditing::params(const QVariantList &first) const
{
    QVariantList all = first;
    if (!scope_.purposes)
        all << QString::number(scope_.fieldId);
    return all;
}

void ItemListEditing::open()
{
    if (ListItemsByText())
        setByText(true);
    else
        reload();
}

void ItemListEditing::setByText(bool on)
{
    byText_ = on;
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"),
                  on ? QStringLiteral("1") : QStringLiteral("0"));
    reload();
}

void ItemListEditing::reload()
{
    entries_ =
        scope_.purposes ? ReadPurposeItems(byText_) : ReadChoiceListItems(scope_.templatePath, scope_.fieldId, byText_);
}

std::optional<Notice> ItemListEditing::add(const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    {
        SharedConnectionScope scope(database());
        SqlConnection &conn = SharedConnection();
        if (scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ytlb") + where(QStringLiteral("YT = ?")),
                   params({*answer}))
            > 0) {
            const QString what = scope_.purposes ? QStringLiteral("款项用途 ") : QStringLiteral("列表项 ");
            return Notice{what + *answer + QStringLiteral(" 已经存在!"), kPrompt, MsgIcon::Exclamation};
        }
        if (scope_.purposes)
            conn.executeNative(QStringLiteral("INSERT INTO ytlb (YT) VALUES (?)"), {*answer});
        else
            conn.executeNative(QStringLiteral("INSERT INTO ytlb (id, YT) VALUES (?, ?)"),
                               {QString::number(scope_.fieldId), *answer});
    }
    reload();
    return std::nullopt;
}

void ItemListEditing::rename(int row, const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty() || row < 0 || row >= entries_.size())
        return;
    {
        SharedConnectionScope scope(database());
        SharedConnection().executeNative(QStringLiteral("UPDATE ytlb SET YT = ? WHERE BH = (SELECT BH FROM ytlb")
                                             + where(QStringLiteral("YT = ?"))
                                             + QStringLiteral(" ORDER BY BH LIMIT 1)"),
                                         params({*answer, entries_.at(row)}));
    }
    reload();
}

std::optional<Notice> ItemListEditing::remove(int row)
{
    {
        SharedConnectionScope scope(database());
        SqlConnection &conn = SharedConnection();
        // Counted in the file, not in the list shown: another editor may have changed it.
        if (scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ytlb") + where(QStringLiteral("1")), params({})) <= 1)
            return Notice{QStringLiteral("不能删除全部!"), kPrompt, MsgIcon::Exclamation};
        if (row < 0 || row >= entries_.size())
            return std::nullopt;
        conn.executeNative(QStringLiteral("DELETE FROM ytlb WHERE BH = (SELECT BH FROM ytlb")
                               + where(QStringLiteral("YT = ?")) + QStringLiteral(" ORDER BY BH LIMIT 1)"),
                           params({entries_.at(row)}));
    }
    reload();
    return std::nullopt;
}

} // namespace rz
