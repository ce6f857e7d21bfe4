/*
 * Converts a field's place and size into millimetre texts for the fine-tuning dialog and back
 * again. Step buttons move a box by a millimetre delta. The resulting geometry is kept positive,
 * within the largest paper, and on the paper.
 */
#include "designer/position_tuning.h"

#include "designer/canvas_logic.h"
#include "designer/designer_paper.h"
#include "designer/millimetre_text.h"

#include <algorithm>

#include <cmath>

namespace rz {

PositionBoxes PositionBoxesOf(const TemplateField &field)
{
    return {TwipsAsMillimetreText(field.PX), TwipsAsMillimetreText(field.PY), TwipsAsMillimetreText(field.WH),
            TwipsAsMillimetreText(Twips(std::nearbyint(field.HT.value())))};
}

std::optional<QString> StepMillimetreBox(const QString &boxText, Millimetres delta)
{
    const std::optional<Millimetres> value = ReadMillimetreText(boxText);
    if (!value)
        return std::nullopt;
    return MillimetreText(*value + delta);
}

PositionOutcome ApplyPositionBoxes(const PositionBoxes &boxes, const TemplateField &field, TwipsSize paper)
{
    const QString *texts[] = {&boxes.left, &boxes.top, &boxes.width, &boxes.height};
    const Twips current[] = {field.PX, field.PY, field.WH, field.HT};
    Twips result[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<Millimetres> mm = ReadMillimetreText(*texts[i]);
        // Every box must hold a number, unchanged ones too, before any value is taken.
        if (!mm)
            return {std::nullopt, QStringLiteral("请输入正确的数字！")};
        // A box whose text equals the current value's text keeps the stored twips exactly, rather
        // than a value re-read from the two-decimal text.
        result[i] = TwipsAsMillimetreText(current[i]) == *texts[i] ? current[i] : MillimetresToTwips(*mm);
    }
    FieldGeometry g{result[0], result[1], result[2], result[3]};
    // A box cannot take a size of nothing or less; the "-" steps could ask for one.
    if (g.WH <= Twips(0) || g.HT <= Twips(0))
        return {std::nullopt, QStringLiteral("宽度和高度必须大于0！")};
    // Never larger than the largest paper: the designer draws each box as a picture.
    constexpr Twips largest = ToTwips(MaxPaperSize);
    // Sizes are cut before ClampBoxToPaper, so the clamp sees the final width and height.
    g.WH = std::min(g.WH, largest);
    g.HT = std::min(g.HT, largest);
    ClampBoxToPaper(g.PX, g.PY, {g.WH, g.HT}, paper);
    return {g, QString()};
}

} // namespace rz
