#pragma once
// What the designer draws inside a field box: the sample of the field's kind placed by its
// alignment and margins (or laid out one character per pitch when the field prints spaced),
// the frame in the field's state colour, the border lines and the rules of a multi-line table.
// The plan is a list of drawing steps in twips inside the box; the box widget only paints it.
//
// Two redraws share the plan: the quick one of a box being dragged or resized, and the full
// one that redraws every box after a command.
#include "designer/designer_state.h"
#include "document/template_model.h"

#include <QColor>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <variant>

namespace rz {

enum class FieldRedraw { Quick, Full };

// The state colours of a box.
namespace fieldcolour {
inline const QColor Blue{0, 0, 255};   // samples, left-to-right spaced digits, frame without formula
inline const QColor Red{255, 0, 0};    // right-to-left spaced amounts, operand just picked
inline const QColor Green{0, 255, 0};  // frame of a field with a formula
inline const QColor Cyan{0, 255, 255}; // frame of a selected field (full redraw)
inline const QColor Black{0, 0, 0};    // the legacy line kinds (quick redraw)
} // namespace fieldcolour

// Text measured in the box's font at a point size, in twips.
class SampleMetrics {
public:
    virtual ~SampleMetrics() = default;
    virtual double textWidth(const QString &text, double pointSize) const = 0;
    virtual double textHeight(const QString &text, double pointSize) const = 0;
};

struct DrawPictureStep {
    QString path; // stretched over the whole box when it is a JPEG file
};
struct DrawTextStep {
    QString text;
    QPointF at;       // top-left corner of the text, twips
    double pointSize; // the box's font at this size
    QColor colour;
};
struct DrawLineStep {
    QLineF line; // twips
    QColor colour;
    Qt::PenStyle style; // Qt::SolidLine, Qt::DotLine or Qt::DashDotDotLine
};
using FieldDrawStep = std::variant<DrawPictureStep, DrawTextStep, DrawLineStep>;

struct FieldDrawing {
    QList<FieldDrawStep> steps; // painted in order over the paper's pixels
    bool sendToBottom = false;  // 多行表格 (full) and 右斜线 (quick) lie under the other boxes
    bool pictureField = false;  // a plain 图片 field of the full redraw: raises highestPictureId
};

// What the drawing reads besides the field.
struct FieldDrawContext {
    QDateTime now;                        // today's date and the clock at the redraw
    const DesignerState *state = nullptr; // formulaPickMode, lastPickedOperandId, menuFieldId, selectedFieldIds
    QString productTitle;                 // 作者网址: GetProductTitle
    QString makerWebAddress;              // 作者网址: the installation's MakerWebAddress
    QString picturePath;                  // 图片: the field's scratch picture
};

// The sample text of the plain path: kind & "_" & id, the tick option, today's date in the
// kind's pattern, capitals of today's year, month or day. Empty for the kinds that show no text
// (the line kinds; 多行表格线 in the quick redraw; 作者网址, which draws its title instead).
QString DesignerSampleText(const TemplateField &field, const QDateTime &now, FieldRedraw redraw);

// Plans the drawing of one box and applies what a redraw leaves on the field: a spaced amount
// field with AlignLR "0" gets "3"; the 作者网址 box keeps font size 8.5; a 横线 or 竖线 box
// becomes 50 twips high or wide in the quick redraw.
FieldDrawing PlanFieldDrawing(TemplateField &field, const FieldDrawContext &ctx, FieldRedraw redraw,
                              const SampleMetrics &metrics);

// The state colour of the frame (and of the border lines and table rules).
QColor FieldStateColour(const TemplateField &field, const DesignerState &st, FieldRedraw redraw);

} // namespace rz
