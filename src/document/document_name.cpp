#include "document/document_name.h"

#include "platform/program_folder.h"

namespace rz {

namespace {

// The characters that turn the direction text is shown in: with one, a name shows in a list as
// another name, its end read backwards.
bool isDirectionControl(char16_t u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

bool IsPlainDocumentName(const QString &name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name.contains(QStringLiteral("..")))
        return false;
    // Every file SQLite makes beside the template (the longest is "<name>.vqx-journal") must be
    // a file name of at most 255 bytes.
    if ((name + QStringLiteral(".vqx-journal")).toUtf8().size() > 255)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t u = c.unicode();
        // A surrogate must be half of a pair: a lone one has no file name of its own.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || isDirectionControl(u))
            return false;
        switch (u) {
        case u'/':
        case u'\\':
        case u'<':
        case u'>':
        case u':':
        case u'"':
        case u'|':
        case u'?':
        case u'*': return false;
        default: break;
        }
    }
    return true;
}

QString TemplatePathFor(const QString &name)
{
    return TemplateFolderPath() + QLatin1Char('/') + name + QStringLiteral(".vqx");
}

QString FileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString DocumentNameFromFileName(const QString &fileName)
{
    if (fileName.endsWith(QStringLiteral(".vqx"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4);
    return fileName;
}

} // namespace rz
