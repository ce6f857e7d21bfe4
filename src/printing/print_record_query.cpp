#include "printing/print_record_query.h"

namespace rz {

const QStringList &PrintRecordCategories()
{
    static const QStringList categories{QStringLiteral("打印日期"), QStringLiteral("单位名称"),
                                        QStringLiteral("联系人")};
    return categories;
}

PrintRecordQuery MakePrintRecordQuery(const QString &documentName, const QString &category, const QString &text)
{
    PrintRecordQuery q;
    q.documentName = documentName;
    if (category.isEmpty() || text.isEmpty())
        return q;
    static const char *const columns[] = {"rq", "dwmc", "lxr"};
    const qsizetype i = PrintRecordCategories().indexOf(category);
    if (i < 0)
        return q;
    q.searchColumn = QString::fromLatin1(columns[i]);
    q.searchText = text;
    return q;
}

PrintRecordFilter PrintRecordFilterOf(const PrintRecordQuery &query)
{
    PrintRecordFilter f;
    f.condition = QStringLiteral("djmc = ?");
    f.params << query.documentName;
    // Only the three fixed names ever reach the statement; anything else searches nothing.
    if (query.searchColumn == u"rq" || query.searchColumn == u"dwmc" || query.searchColumn == u"lxr") {
        f.condition += QStringLiteral(" AND ") + query.searchColumn + QStringLiteral(" LIKE ?");
        f.params << QLatin1Char('%') + query.searchText + QLatin1Char('%');
    }
    return f;
}

} // namespace rz
