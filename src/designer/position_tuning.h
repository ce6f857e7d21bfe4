#pragma once
// The fine-tuning dialog's arithmetic: a field's place and size as millimetre texts, steps of
// 1 mm, and the new geometry in twips, kept on the paper.
#include "document/template_model.h"

#include <QString>

#include <optional>

namespace rz {

// The four boxes: distance from the paper's left and top edges, width and height, in mm.
struct PositionBoxes {
    QString left;   // Text1
    QString top;    // Text2
    QString width;  // Text3
    QString height; // Text4

    bool operator==(const PositionBoxes &) const = default;
};

// The texts the dialog opens with; the height is first rounded to whole twips.
PositionBoxes PositionBoxesOf(const TemplateField &field);

// A step button: the box's number plus delta; nullopt when the text is no number.
std::optional<QString> StepMillimetreBox(const QString &boxText, Millimetres delta);

struct FieldGeometry {
    Twips PX, PY, WH, HT;

    bool operator==(const FieldGeometry &) const = default;
};

struct PositionOutcome {
    std::optional<FieldGeometry> geometry; // empty when the boxes were refused
    QString refusal;                       // why, for the message box
};

// 确定: each box whose text differs from the field's current value (shown as at the load)
// gives the new value, box x 56.7 rounded to whole twips; a box left as shown keeps the value
// exactly. Width and height are cut to the largest paper (MaxPaperSize). Then the box is kept on the paper: top,
// bottom, left, right in that order, sizes unchanged. Boxes that are no number, and a width or height not above 0, are
// refused.
PositionOutcome ApplyPositionBoxes(const PositionBoxes &boxes, const TemplateField &field, TwipsSize paper);

} // namespace rz
