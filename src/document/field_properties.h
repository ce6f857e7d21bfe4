#pragma once
// What a template file stores as text and the program reads as values: a field's 17 print
// properties, its shrinking (diminish) and pitch (JJ), and the paper's size. Each keeps the text
// as the file or the user gave it, so that a save writes it back unchanged, and is read once,
// when the text is set, into the length, switch or alignment that the designer, the properties
// dialog and the printer go by.
#include "platform/lengths.h"

#include <QString>

#include <array>
#include <optional>

namespace rz {

// A value stored as text. It is set from the text as the file or a dialog box holds it, which it
// keeps exactly (" 3", "1.50", "abc", ""); the value is what Reading::read makes of that text.
template <class Reading>
class StoredValue {
public:
    using Value = typename Reading::Value;

    // "0", the text of a property nobody set.
    StoredValue() : StoredValue(QStringLiteral("0")) {}
    StoredValue(const QString &text) : text_(text), value_(Reading::read(text_)) {}
    // A value the program sets, stored as the text the properties dialog writes for it.
    static StoredValue of(Value value) { return StoredValue(Reading::write(value)); }

    const Value &value() const { return value_; }
    const QString &text() const { return text_; }

    bool operator==(const StoredValue &other) const { return text_ == other.text_; }

private:
    QString text_;
    Value value_;
};

// Millimetres: the text's leading number (margins, line spacing, the paper's width and height).
struct LengthReading {
    using Value = Millimetres;
    static Millimetres read(const QString &text);
};

// A switch: NoPrint, or one of the six border lines.
struct Switch {
    bool on = false;     // the leading number is above 0: the field is left out, the line drawn
    bool ticked = false; // its whole part is 1: the properties dialog ticks the box
};
// The dialog writes "1" and "0"; a file's "2" or "0.5" is on all the same, but opens unticked.
struct SwitchReading {
    using Value = Switch;
    static Switch read(const QString &text);
};

// AlignLR. Only exactly 2 and 3 centre and right-align. Exactly 0 (and so also "" and a text
// without a number) is unset: a spaced amount then prints right to left, and takes 3. Every other
// number is left, as 1 is.
enum class HorizontalAlign { Unset, Left, Centre, Right };
struct HorizontalAlignReading {
    using Value = HorizontalAlign;
    static HorizontalAlign read(const QString &text);
    static QString write(HorizontalAlign align); // "0" .. "3"
};

// AlignTB: exactly 2 is the middle, exactly 3 the bottom, every other text the top.
enum class VerticalAlign { Top, Middle, Bottom };
struct VerticalAlignReading {
    using Value = VerticalAlign;
    static VerticalAlign read(const QString &text);
};

// diminish: shrink the font to fit when the leading number is exactly 1.
struct ShrinkReading {
    using Value = bool;
    static bool read(const QString &text);
};

// JJ, the spacing pitch in millimetres.
struct Pitch {
    // The leading number. A field whose pitch is not 0 prints spaced, one character per pitch; the
    // designer lays its sample out by it.
    Millimetres leading;
    // The whole text read as a number (ReadNumberText), which the printer steps by; nullopt when
    // the text is no number, and the printer then refuses the spaced field.
    std::optional<Millimetres> whole;
};
struct PitchReading {
    using Value = Pitch;
    static Pitch read(const QString &text);
};

using LengthText = StoredValue<LengthReading>;
using SwitchText = StoredValue<SwitchReading>;
using HorizontalAlignText = StoredValue<HorizontalAlignReading>;
using VerticalAlignText = StoredValue<VerticalAlignReading>;
using ShrinkText = StoredValue<ShrinkReading>;
using PitchText = StoredValue<PitchReading>;

// The 17 per-field print properties, each under the name of its List column. A file's Null reads
// as "", which means "not set" like "0".
struct FieldProperties {
    SwitchText NoPrint;
    QString Prefix;
    QString Suffix;
    QString Format; // a number or date pattern
    HorizontalAlignText AlignLR;
    VerticalAlignText AlignTB;
    LengthText LineSpacing; // from a line's top to the next line's top
    SwitchText LineL;
    SwitchText LineR;
    SwitchText LineU;
    SwitchText LineD;
    SwitchText LineLR; // top left to bottom right
    SwitchText LineRL; // top right to bottom left
    LengthText MarginL;
    LengthText MarginR;
    LengthText MarginU;
    LengthText MarginD;

    bool operator==(const FieldProperties &) const = default;
};

// A List column and the property it holds, as text, in the stored order (NoPrint ... MarginD).
struct FieldPropertyColumn {
    const char *column;
    const QString &(*text)(const FieldProperties &);
    void (*setText)(FieldProperties &, const QString &);
};
const std::array<FieldPropertyColumn, 17> &FieldPropertyColumns();

} // namespace rz
