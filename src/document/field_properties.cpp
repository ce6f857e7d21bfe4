/*
 * Reads the stored texts of field properties into values, writes alignment values back as text,
 * and lists the seventeen per-field properties as named columns. Every reading starts from
 * leadingNumberOf. The Reading structs turn that number into a length, switch, alignment, shrink
 * flag or pitch. The column table pairs each column name with a getter and a setter built from a
 * member pointer, so the properties can be loaded and saved by name without knowing their types.
 */
#include "document/field_properties.h"

#include "shared/number_text.h"

#include <cmath>
#include <type_traits>

namespace rz {
namespace {

// The leading number. Nearly every stored property is "0", "1" or empty: those skip the general
// reader, which copies the text.
double leadingNumberOf(const QString &text)
{
    // Empty text reads as 0, the "not set" value. A single digit such as "1" is its own value; any
    // other text, including a single non-digit character, goes to LeadingNumber.
    const qsizetype n = text.size();
    if (n == 0)
        return 0;
    if (n == 1) {
        const char16_t c = text.at(0).unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0';
    }
    return LeadingNumber(text);
}

template <auto Member>
const QString &propertyText(const FieldProperties &p)
{
    // Plain QString members (Prefix, Suffix, Format) are returned as they are, and StoredValue
    // members give their kept text, so one getter type serves both.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.*Member)>, QString>)
        return p.*Member;
    else
        return (p.*Member).text();
}

template <auto Member>
void setPropertyText(FieldProperties &p, const QString &text)
{
    // For a StoredValue member this converts through its QString constructor, which reads the
    // value again, so text and value stay in step.
    p.*Member = text;
}

template <auto Member>
constexpr FieldPropertyColumn propertyColumn(const char *name)
{
    return {name, &propertyText<Member>, &setPropertyText<Member>};
}

} // namespace

Millimetres LengthReading::read(const QString &text) { return Millimetres(leadingNumberOf(text)); }

Switch SwitchReading::read(const QString &text)
{
    const double n = leadingNumberOf(text);
    // "1.5" is on and ticked, "2" is on but unticked, and "-1" is neither.
    return {n > 0, std::trunc(n) == 1};
}

HorizontalAlign HorizontalAlignReading::read(const QString &text)
{
    const double n = leadingNumberOf(text);
    // Matches are exact: "2.0" reads as 2 and centres, while "2.5" and any negative number fall
    // through to Left.
    if (n == 0)
        return HorizontalAlign::Unset;
    if (n == 2)
        return HorizontalAlign::Centre;
    if (n == 3)
        return HorizontalAlign::Right;
    return HorizontalAlign::Left;
}

QString HorizontalAlignReading::write(HorizontalAlign align)
{
    switch (align) {
    case HorizontalAlign::Unset: return QStringLiteral("0");
    case HorizontalAlign::Left: return QStringLiteral("1");
    case HorizontalAlign::Centre: return QStringLiteral("2");
    case HorizontalAlign::Right: return QStringLiteral("3");
    }
    // Reached only for a value outside the four enumerators; it writes the unset text.
    return QStringLiteral("0");
}

VerticalAlign VerticalAlignReading::read(const QString &text)
{
    const double n = leadingNumberOf(text);
    if (n == 2)
        return VerticalAlign::Middle;
    if (n == 3)
        return VerticalAlign::Bottom;
    return VerticalAlign::Top;
}

bool ShrinkReading::read(const QString &text) { return leadingNumberOf(text) == 1; }

Pitch PitchReading::read(const QString &text)
{
    Pitch p;
    p.leading = Millimetres(leadingNumberOf(text));
    // A single digit has nothing after it, so whole copies leading without a second parse. For
    // longer text both are read: "1.5abc" has leading 1.5, and whole depends on what
    // ReadNumberText makes of the full text.
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        p.whole = p.leading;
        return p;
    }
    if (const std::optional<DecimalNumber> n = ReadNumberText(text))
        p.whole = Millimetres(n->toDouble());
    return p;
}

const std::array<FieldPropertyColumn, 17> &FieldPropertyColumns()
{
    // Order follows the stored order NoPrint ... MarginD. The static is built on the first call
    // and shared afterwards.
    static const std::array<FieldPropertyColumn, 17> columns{{
        propertyColumn<&FieldProperties::NoPrint>("NoPrint"),
        propertyColumn<&FieldProperties::Prefix>("Prefix"),
        propertyColumn<&FieldProperties::Suffix>("Suffix"),
        propertyColumn<&FieldProperties::Format>("Format"),
        propertyColumn<&FieldProperties::AlignLR>("AlignLR"),
        propertyColumn<&FieldProperties::AlignTB>("AlignTB"),
        propertyColumn<&FieldProperties::LineSpacing>("LineSpacing"),
        propertyColumn<&FieldProperties::LineL>("LineL"),
        propertyColumn<&FieldProperties::LineR>("LineR"),
        propertyColumn<&FieldProperties::LineU>("LineU"),
        propertyColumn<&FieldProperties::LineD>("LineD"),
        propertyColumn<&FieldProperties::LineLR>("LineLR"),
        propertyColumn<&FieldProperties::LineRL>("LineRL"),
        propertyColumn<&FieldProperties::MarginL>("MarginL"),
        propertyColumn<&FieldProperties::MarginR>("MarginR"),
        propertyColumn<&FieldProperties::MarginU>("MarginU"),
        propertyColumn<&FieldProperties::MarginD>("MarginD"),
    }};
    return columns;
}

} // namespace rz
