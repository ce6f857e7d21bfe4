#include "document/document_name.h"

#include "platform/program_folder.h"

#include <QList>

#include <algorithm>
#include <array>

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
    if (at < 0 || at >= points.size() || points.at(at) != 0x200D || at + 1 >= points.size())
        return false;
    qsizetype before = at - 1;
    while (before >= 0
           && (points.at(before) == 0xFE0F || (points.at(before) >= 0x1F3FB && points.at(before) <= 0x1F3FF)))
        --before;
    return before >= 0 && QChar::category(points.at(before)) == QChar::Symbol_Other
           && QChar::category(points.at(at + 1)) == QChar::Symbol_Other;
}

// The emoji variation selector right after a pictograph joined to another one belongs to the
// picture they make together.
bool selectsJoinedPictograph(const QList<char32_t> &points, qsizetype at)
{
    return at >= 1 && QChar::category(points.at(at - 1)) == QChar::Symbol_Other
           && (joinsPictographs(points, at + 1) || joinsPictographs(points, at - 2));
}

// Unicode's default-ignorable code points (DerivedCoreProperties.txt of Unicode 15): programs
// draw nothing for them, whatever their category.
struct CodePointRange {
    char32_t first;
    char32_t last;
};
constexpr std::array<CodePointRange, 17> kDefaultIgnorable{{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x061C, 0x061C},   // arabic letter mark
    {0x115F, 0x1160},   // hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},   // khmer inherent vowels
    {0x180B, 0x180F},   // mongolian variation selectors and vowel separator
    {0x200B, 0x200F},   // zero width space, joiners, direction marks
    {0x202A, 0x202E},   // direction embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, isolates, deprecated format characters
    {0x3164, 0x3164},   // hangul filler
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFEFF, 0xFEFF},   // zero width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},   // halfwidth hangul filler
    {0xFFF0, 0xFFF8},   // unassigned, kept ignorable
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol beam and phrase controls
    {0xE0000, 0xE0FFF}, // tags and variation selectors 17 to 256
}};

bool isDefaultIgnorable(char32_t u)
{
    return std::any_of(kDefaultIgnorable.begin(), kDefaultIgnorable.end(),
                       [u](const CodePointRange &r) { return u >= r.first && u <= r.last; });
}

// Whether the character at `at` shows as itself, so that a name holding it cannot look exactly
// like another one.
bool showsInName(const QList<char32_t> &points, qsizetype at)
{
    const char32_t u = points.at(at);
    if (u == 0x200D)
        return joinsPictographs(points, at);
    if (u == 0xFE0F)
        return selectsJoinedPictograph(points, at);
    // Invisible ones ("运\u200b单" and "运\u034f单" show as "运单"), the writing direction controls
    // (a name shows as another, its end read backwards) and the blank braille pattern.
    if (isDefaultIgnorable(u) || u == 0x2800)
        return false;
    switch (QChar::category(u)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    // Private characters show as the font at hand draws them, or not at all; a code point this
    // program's Unicode does not know yet, as nothing or as a box like any other.
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned: return false;
    default: return true;
    }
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
        if (!showsInName(*points, i))
            return false;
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
