/*
 * Stores what a finished print run leaves behind. StoreLastPrint writes the last document and the
 * copies into Data.ini. RememberedContentsOf gathers the values of remembered field kinds.
 * RememberFieldContents and StoreRememberedContents write them into the template's List table
 * through storeRemembered, which runs every update in one transaction.
 */
#include "printing/run_results.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "print/field_renderer.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"
#include "document/template_file.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace rz {

void StoreLastPrint(const QString &documentName, const QString &copiesText)
{
    // One write of the file: each write waits for the disk.
    WriteIniValues(DataIniPath(), UnnamedSection,
                   {{QStringLiteral("DJMC"), documentName}, {QStringLiteral("Amount"), copiesText}});
}

namespace {

void storeRemembered(SqlConnection &conn, const RememberedContents &contents)
{
    QStringList missing;
    conn.beginTransaction();
    try {
        for (const auto &[id, value] : contents) {
            conn.execute(QStringLiteral("update List set initialize = ? where Id = ?"), {value, QString::number(id)});
            // An update that touches no row records the id as missing instead of failing, so the
            // other fields are still stored.
            if (conn.changes() == 0)
                missing << QString::number(id);
        }
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
    // Thrown after the commit, so the stored rows stay while the missing ids are reported joined,
    // e.g. "3, 7".
    if (!missing.isEmpty())
        throw DbError(
            DbErrorNumber::NoCurrentRecord,
            QStringLiteral("模板中没有字段 %1 的记录，其内容未能记忆。").arg(missing.join(QStringLiteral(", "))));
}

} // namespace

RememberedContents RememberedContentsOf(const RenderDocument &doc)
{
    RememberedContents contents;
    // A document without a template gives an empty list, which callers treat as nothing to store.
    if (!doc.tmpl)
        return contents;
    for (const TemplateField &f : std::as_const(doc.tmpl->fields)) {
        // A serial number is stored with its document, and another program may have moved it on since.
        if (f.kind().isRemembered() && f.kind() != FieldKindId::SerialNumber)
            contents.append({f.id, doc.values.value(f.id)});
    }
    return contents;
}

void RememberFieldContents(const QString &templatePath, const RenderDocument &doc)
{
    const RememberedContents contents = RememberedContentsOf(doc);
    // Returns before the schema upgrade and the open, so a template without remembered fields is
    // never touched.
    if (contents.isEmpty())
        return;
    UpgradeTemplateSchema(templatePath); // an old file may lack the initialize column
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(templatePath);
    storeRemembered(*conn, contents);
}

bool StoreRememberedContents(const QString &templatePath, const RememberedContents &contents)
{
    if (contents.isEmpty())
        return true;
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(templatePath);
    // Only a Memo column (LONGTEXT) takes texts of any length.
    if (!conn->declaredType(QStringLiteral("List"), QStringLiteral("initialize"))
             .trimmed()
             .startsWith(u"LONGTEXT", Qt::CaseInsensitive))
        return false;
    storeRemembered(*conn, contents);
    return true;
}

} // namespace rz
