#include "printing/run_results.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "print/field_renderer.h"
#include "shared/data_access.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"

#include <QStringList>

namespace rz {

void StoreLastPrint(const QString &documentName, const QString &copiesText)
{
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC"), documentName);
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Amount"), copiesText);
}

void RememberFieldContents(const QString &templatePath, const RenderDocument &doc)
{
    if (!doc.tmpl)
        return;
    UpgradeTemplateSchema(templatePath); // an old file may lack the initialize column
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(templatePath);
    QStringList missing;
    conn->beginTransaction();
    try {
        for (const TemplateField &f : std::as_const(doc.tmpl->fields)) {
            // A serial number is stored with its document, and another program may have moved it on since.
            if (!f.kind().isRemembered() || f.kind() == FieldKindId::SerialNumber)
                continue;
            conn->execute(QStringLiteral("update List set initialize = ? where Id = ?"),
                          {doc.values.value(f.id), QString::number(f.id)});
            if (conn->changes() == 0)
                missing << QString::number(f.id);
        }
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    if (!missing.isEmpty())
        throw DbError(
            DbErrorNumber::NoCurrentRecord,
            QStringLiteral("模板中没有字段 %1 的记录，其内容未能记忆。").arg(missing.join(QStringLiteral(", "))));
}

} // namespace rz
