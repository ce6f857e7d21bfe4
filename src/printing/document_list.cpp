/*
 * Lists template files by document name and pairs them with the stored frequent-document list for
 * the editor's two-list choice.
 */
#include "printing/document_list.h"

#include "platform/chinese_collation.h"
#include "platform/program_folder.h"
#include "shared/document_list_table.h"
#include "document/document_name.h"

#include <QDir>

#include <algorithm>

namespace rz {

QStringList ListAvailableTemplates(const QString &folder)
{
    const QString extension = QStringLiteral(".vqx");
    QStringList names;
    // Hidden files count too; the glob follows QDir's case rules, so the case-sensitive suffix
    // check below is what decides.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.vqx")}, QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (!file.endsWith(extension, Qt::CaseSensitive))
            continue;
        const QString name = file.chopped(extension.size());
        if (IsPlainDocumentName(name))
            names << name;
    }
    ChineseCollation &collation = ChineseCollation::instance();
    // Sorted with the shared ChineseCollation instance's compare.
    std::sort(names.begin(), names.end(),
              [&collation](const QString &a, const QString &b) { return collation.compare(a, b) < 0; });
    return names;
}

QStringList ListAvailableTemplates() { return ListAvailableTemplates(TemplateFolderPath()); }

TwoListChoice OpenDocumentListChoice()
{
    // The stored frequent list is passed as read, and TwoListChoice::of gets every available
    // template alongside it.
    const QStringList chosen = ReadFrequentDocuments();
    return TwoListChoice::of(ListAvailableTemplates(), chosen);
}

} // namespace rz
