#include "document/document_name.h"

#include "platform/program_folder.h"

#include <QList>

namespace rz {

namespace {

// The code points of a name; none when it holds half of a surrogate pair alone, which is no
// character and has no file name of its own.
std::optional<QList<char32_t>> codePointsOfName(const QString &name)
{
    QList<char32_t> points;
    points.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            points << QChar::surrogateToUcs4(c, name.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            return std::nullopt;
        } else {
            points << c.unicode();
        }
    }
    return points;
}

// A zero width joiner between two pictographs (a variation selector or a skin tone may follow
// the first) draws them as one picture: it shows.
bool joinsPictographs(const QList<char32_t> &points, qsizetype at)
{
    if (points.at(at) != 0x200D || at + 1 >= points.size())
        return false;
    qsizetype before = at - 1;
    while (before >= 0
           && (points.at(before) == 0xFE0F || (points.at(before) >= 0x1F3FB && points.at(before) <= 0x1F3FF)))
        --before;
    return before >= 0 && QChar::category(points.at(before)) == QChar::Symbol_Other
           && QChar::category(points.at(at + 1)) == QChar::Symbol_Other;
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
    const std::optional<QList<char32_t>> points = codePointsOfName(name);
    if (!points)
        return false;
    for (qsizetype i = 0; i < points->size(); ++i) {
        const char32_t u = points->at(i);
        switch (QChar::category(u)) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        // Private characters show as the font at hand draws them, or not at all.
        case QChar::Other_PrivateUse: return false;
        // Invisible ones ("运\u200b单" shows as "运单") and the writing direction controls,
        // with which a name shows as another, its end read backwards.
        case QChar::Other_Format:
            if (!joinsPictographs(*points, i))
                return false;
            break;
        default: break;
        }
        switch (u) {
        case U'/':
        case U'\\':
        case U'<':
        case U'>':
        case U':':
        case U'"':
        case U'|':
        case U'?':
        case U'*': return false;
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
