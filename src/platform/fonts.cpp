/*
 * Maps the Windows face names that templates ask for to ordered lists of installed families and
 * registers them as Qt font substitutions. A QFont naming a template face then falls to the first
 * listed family that is installed. The table is built once, on first use. ResolvedFamily reflects
 * these mappings only after InstallFontSubstitutions has run.
 */
#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace rz {

namespace {
const QString kSong = QStringLiteral("AR PL UMing CN");
const QString kKai = QStringLiteral("AR PL UKai CN");
const QString kHei = QStringLiteral("WenQuanYi Zen Hei");
const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");

const QHash<QString, QStringList> &table()
{
    // Each list holds the closest installed face first, then a fallback of the other style. Latin
    // faces fall back to a CJK face, so Chinese text in an Arial field still finds glyphs.
    static const QHash<QString, QStringList> t = {
        {QStringLiteral("宋体"), {kSong, kHei}},
        {QStringLiteral("新宋体"), {kSong, kHei}},
        {QStringLiteral("SimSun"), {kSong, kHei}},
        {QStringLiteral("NSimSun"), {kSong, kHei}},
        {QStringLiteral("宋体-方正超大字符集"), {kSong, kHei}},
        {QStringLiteral("仿宋_GB2312"), {kSong, kHei}},
        {QStringLiteral("仿宋"), {kSong, kHei}},
        {QStringLiteral("FangSong"), {kSong, kHei}},
        {QStringLiteral("黑体"), {kHei, kSong}},
        {QStringLiteral("SimHei"), {kHei, kSong}},
        {QStringLiteral("微软雅黑"), {kHei, kSong}},
        {QStringLiteral("Microsoft YaHei"), {kHei, kSong}},
        {QStringLiteral("楷体_GB2312"), {kKai, kSong}},
        {QStringLiteral("楷体"), {kKai, kSong}},
        {QStringLiteral("KaiTi"), {kKai, kSong}},
        {QStringLiteral("隶书"), {kKai, kSong}},
        {QStringLiteral("LiSu"), {kKai, kSong}},
        {QStringLiteral("幼圆"), {kHei, kSong}},
        {QStringLiteral("Arial"), {kSans, kHei}},
        {QStringLiteral("Tahoma"), {kSans, kHei}},
        {QStringLiteral("Verdana"), {kSans, kHei}},
        {QStringLiteral("MS Sans Serif"), {kSans, kHei}},
        {QStringLiteral("Times New Roman"), {kSerif, kSong}},
        {QStringLiteral("Courier New"), {kMono, kSong}},
    };
    return t;
}
} // namespace

void InstallFontSubstitutions()
{
    // Registers each template name with its list in order; a name missing from the table gets no
    // substitution.
    for (auto it = table().cbegin(); it != table().cend(); ++it)
        QFont::insertSubstitutions(it.key(), it.value());
}

QString ResolvedFamily(const QString &templateFace)
{
    // QFontInfo reports the family the font matcher actually chose, after substitutions and
    // fallbacks, not the name asked for.
    QFont f(templateFace);
    return QFontInfo(f).family();
}

} // namespace rz
