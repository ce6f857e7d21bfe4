#pragma once
// The query behind the print records browser and its export: the records of one document and,
// when a category and a search text are both given, only those whose print date, unit name or
// contact contains the text. Document and text are bound values; "%" and "_" in the text act as
// wildcards, as LIKE takes them.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace rz {

struct PrintRecordQuery {
    QString documentName; // djmc
    QString searchColumn; // rq, dwmc or lxr; empty: every record of the document
    QString searchText;

    bool operator==(const PrintRecordQuery &) const = default;
};

// The categories of the browser's 分类 box, in order: 打印日期, 单位名称, 联系人.
const QStringList &PrintRecordCategories();

// The query the search forms from the boxes. An empty category or search text, or a typed
// category that is none of the three, gives every record of the document.
PrintRecordQuery MakePrintRecordQuery(const QString &documentName, const QString &category, const QString &text);

// The WHERE clause (without the word) of the query over table Record, and its bound values.
struct PrintRecordFilter {
    QString condition;
    QVariantList params;
};
PrintRecordFilter PrintRecordFilterOf(const PrintRecordQuery &query);

// The query's order: newest print date first; within a date, the record saved last first.
inline const QString PrintRecordOrder = QStringLiteral("rq DESC, xh DESC");

} // namespace rz
