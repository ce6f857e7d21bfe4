/*
 * Filters keys for millimetre boxes and converts between millimetre texts and twips, rounding to
 * two decimals for display and to whole twips for storage.
 */
#include "designer/millimetre_text.h"

#include "shared/number_text.h"
#include "document/template_model.h"

#include <algorithm>
#include <cmath>

namespace rz {

MillimetreKey FilterMillimetreKey(QChar key, const QString &boxText)
{
    if (key == u'\r' || key == u'\n' || key == u'\b')
        return MillimetreKey::Pass;
    if (key >= u'0' && key <= u'9')
        return MillimetreKey::Pass;
    if (key == u'.')
        return boxText.contains(u'.') ? MillimetreKey::Refuse : MillimetreKey::Pass;
    if (key == u' ')
        return MillimetreKey::RefuseAndDeleteSelection;
    return MillimetreKey::Refuse;
}

QString MillimetreText(Millimetres length)
{
    const double millimetres = length.value();
    if (!std::isfinite(millimetres))
        return QString::number(millimetres);
    const double magnitude = std::fabs(millimetres);
    // The decimals are 15 minus the figures before the point. For example 17.64 has 2 such
    // figures, so 13 decimals are printed and the zeros trimmed. Magnitudes below 1 count as one
    // figure and get 14 decimals.
    const int wholeFigures = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(millimetres, 'f', std::clamp(15 - wholeFigures, 0, 15));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value can round to "-0" once trimmed.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString TwipsAsMillimetreText(Twips length)
{
    // For example, 1000 twips are 17.636… mm; times 100 gives 1763.6, which rounds to 1764, so the
    // box shows "17.64".
    return MillimetreText(Millimetres(std::nearbyint(ToMillimetres(length).value() * 100) / 100));
}

std::optional<Millimetres> ReadMillimetreText(const QString &text)
{
    const std::optional<DecimalNumber> number = ReadNumberText(text);
    if (!number)
        return std::nullopt;
    const double value = number->toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return Millimetres(value);
}

Twips MillimetresToTwips(Millimetres length) { return Twips(std::nearbyint(ToTwips(length).value())); }

} // namespace rz
