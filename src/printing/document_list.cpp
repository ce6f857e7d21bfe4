#include "printing/document_list.h"

#include "platform/chinese_collation.h"
#include "platform/program_folder.h"
#include "shared/data_access.h"
#include "shared/unit_table.h"
#include "document/document_name.h"

#include <QDir>

#include <algorithm>

namespace rz {

QStringList ListAvailableTemplates(const QString &folder)
{
    const QString extension = QStringLiteral(".vqx");
    QStringList names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.vqx")}, QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (!file.endsWith(extension, Qt::CaseSensitive))
            continue;
        const QString name = file.chopped(extension.size());
        if (IsPlainDocumentName(name))
            names << name;
    }
    ChineseCollation &collation = ChineseCollation::instance();
    std::sort(names.begin(), names.end(),
              [&collation](const QString &a, const QString &b) { return collation.compare(a, b) < 0; });
    return names;
}

QStringList ListAvailableTemplates() { return ListAvailableTemplates(ProgramFolder::rel(QStringLiteral("Template"))); }

QStringList ReadFrequentDocuments()
{
    QStringList names;
    SharedConnectionScope scope(MainDatabasePath());
    SqlStatement st(SharedConnection(), QStringLiteral("SELECT MC FROM djlb ORDER BY ID, BH"));
    while (st.step())
        names << st.value(0).toString();
    return names;
}

void StoreFrequentDocuments(const QStringList &names)
{
    SharedConnectionScope scope(MainDatabasePath());
    SqlConnection &conn = SharedConnection();
    conn.beginTransaction();
    try {
        conn.executeNative(QStringLiteral("DELETE FROM djlb"));
        for (qsizetype i = 0; i < names.size(); ++i)
            conn.executeNative(QStringLiteral("INSERT INTO djlb (ID, MC) VALUES (?, ?)"),
                               {QVariant(qlonglong(i)), names.at(i)});
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

TwoListChoice OpenDocumentListChoice()
{
    const QStringList chosen = ReadFrequentDocuments();
    return TwoListChoice::of(ListAvailableTemplates(), chosen);
}

} // namespace rz
