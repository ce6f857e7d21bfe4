#pragma once
// The in-memory form of a template file (.vqx): the TT header row and one record per field of
// the List table. The designer, the printing window, the print renderer and the preview all
// work on this model; geometry is kept in twips exactly as stored, never read back from
// widget pixels.
#include "document/field_kinds.h"
#include "document/field_properties.h"
#include "platform/lengths.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace rz {

inline constexpr Millimetres DefaultPaperWidth(230);
inline constexpr Millimetres DefaultPaperHeight(127);
inline constexpr Twips NewFieldWidth(1200); // a field added in the designer
inline constexpr Twips NewFieldHeight(375);
inline constexpr Twips AuthorFieldWidth(1215); // field 0 as the designer window creates it
inline constexpr Twips AuthorFieldHeight(375);
inline constexpr int MaxFieldId = 32767; // ids are 16-bit signed, at least 0
// A field's size and place from a file stay within the largest paper the designer takes (1000 mm).
inline constexpr Twips MaxFieldSize = ToTwips(Millimetres(1000));

struct FieldFont {
    QString name = QStringLiteral("宋体"); // List Font
    double size = 10.5;                    // List FontSize, points
    bool bold = false;                     // FontBold
    bool italic = false;                   // FontItalic
    bool underline = false;                // FontUnderline
    bool strikethrough = false;            // FontStrikethru

    bool operator==(const FieldFont &) const = default;
};

// One row of List. Defaults are those of a field newly added in the designer.
// Naming rule for the model: a member that mirrors a stored column keeps the column's name
// (LB, JJ, PX, WH, Formula, Pic, NoPrint ...), so code, file format and SQL read alike;
// everything that is not stored gets a readable camelCase name.
struct TemplateField {
    int id = 0;                          // List Id (stored as text)
    FieldKind LB = FieldKindId::OwnName; // kind: the stored text, resolved at load
    ShrinkText diminish;                 // "1" = shrink the font to fit
    PitchText JJ;                        // spacing pitch in mm as typed, see pitch()
    QString Formula;                     // formula text; "" = none
    Twips PX, PY;                        // from the paper's top-left corner
    Twips WH = NewFieldWidth, HT = NewFieldHeight;
    FieldFont font;
    FieldProperties props;
    QByteArray Pic;                    // 图片 fields: JPEG bytes; empty = Null
    std::optional<QString> initialize; // remembered content; nullopt = Null

    const FieldKind &kind() const { return LB; }
    // The spacing pitch: JJ's leading number. A field whose pitch is not 0 prints one character
    // per pitch (spaced); the properties dialog ticks 均列打印 only for a pitch above 0.
    Millimetres pitch() const { return JJ.value().leading; }
    bool spaced() const { return pitch() != Millimetres(0); }

    bool operator==(const TemplateField &) const = default;
};

// The TT row. The printer columns and SameJE may be Null (nullopt): readers keep their own value.
struct TemplateHeader {
    QString xh = QStringLiteral("0001");
    QString Name;
    LengthText WH{QStringLiteral("230")}; // paper width in mm, as typed
    LengthText HT{QStringLiteral("127")}; // paper height in mm, as typed
    QByteArray Pic;                       // background JPEG bytes; empty = Null
    std::optional<QString> PRTname;
    std::optional<QString> PRTPaperSize;
    std::optional<QString> PRTmod;
    std::optional<Millimetres> PRThpx, PRThpy; // offsets used when PRTotn is 1
    std::optional<Millimetres> PRTzpx, PRTzpy; // offsets used when PRTotn is 2
    // 1 = 横向打印: printed with the printer in portrait on a form of the document's size;
    // 2 = 纵向打印: printed with the printer in landscape.
    std::optional<int> PRTotn;
    std::optional<bool> SameJE; // amount fields follow the printing window's amount box

    bool operator==(const TemplateHeader &) const = default;
};

// A whole template: header plus fields keyed by id, iterated in ascending id.
// Ids may have gaps; field 0 always exists in a designer document.
class TemplateDocument {
public:
    TemplateHeader header;
    QMap<int, TemplateField> fields;

    // The designer's blank document: 230 x 127 mm, no name, only field 0 (作者网址, 1215 x 375
    // twips, centred across the paper, top at 0.35 of the free height).
    static TemplateDocument blank();

    // The paper as the header's millimetre texts give it.
    Twips paperWidth() const { return ToTwips(header.WH.value()); }
    Twips paperHeight() const { return ToTwips(header.HT.value()); }

    bool contains(int id) const { return fields.contains(id); }
    TemplateField *find(int id);
    const TemplateField *find(int id) const;
    // Highest id in use, -1 for no field.
    int highestId() const;
    // Smallest id no field has (deleted ids are reused); -1 when all 32768 are taken.
    int lowestFreeId() const;

    // Adds a field at the lowest free id with the defaults of a new field, centred at the top
    // of a paper `paperWidth` wide. Returns nullptr when no id is free.
    TemplateField *addField(Twips paperWidth);
    // Removes a field; field 0 is never removed (returns false).
    bool removeField(int id);

    bool operator==(const TemplateDocument &) const = default;
};

} // namespace rz
