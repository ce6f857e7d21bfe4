#pragma once
// Plain text fields: alignment inside the margins, automatic shrinking, wrapping at the box
// width and at line breaks, line spacing, and the drawn currency sign at a line start.
#include "print/field_draw.h"

#include <QString>

#include <optional>

namespace rz {

class PrintSurface;

// The line machinery that plain text and table fields share, for one field.
class FieldTextWriter {
public:
    FieldTextWriter(PrintSurface &surface, const FieldDraw &field);

    // Available width A = W - ML - MR.
    Millimetres available() const { return available_; }
    // Start x of a text measured whole in the current font (alignment and margins).
    SingleMillimetres horizontalStart(const QString &measured) const;
    // Top of the first line by the vertical alignment, rounded as the mode says.
    SingleMillimetres verticalStart() const;

    // Shrinks the surface's font by steps of 1.1 until `rest` fits `width`, down to the
    // printing window's minimum size.
    void shrinkFont(const QString &rest, Millimetres width);
    // Sets the start of the line whose top is Y: a leading "￥" of `text` is drawn with strokes
    // and removed from it; the text then starts one "0" further right.
    void startLine(QString &text);
    // Prints `line` and steps Y down by the line spacing (single spacing when not above the
    // line height).
    void printLine(const QString &line, SingleMillimetres lineSpacing);
    // The currency sign in pen strokes for a line whose top is y, starting at x.
    void drawCurrencySign(Millimetres x, Millimetres y);

    // The line start, kept as singles like the printer's own position.
    SingleMillimetres X;
    SingleMillimetres Y;
    bool signMark = false;

private:
    PrintSurface &s_;
    const FieldDraw &f_;
    Millimetres available_;
};

// The next line of `rest` at width `width`: up to the first line break (removed) or the last
// character that still fits. std::nullopt when the line would be all of `rest`, which then loses
// a final break. At least one character is taken, so a box narrower than one character still
// makes progress.
std::optional<QString> TakeNextLine(PrintSurface &surface, QString &rest, Millimetres width);

// The first k such that the first k characters of `text` (k in 1..limit) are wider than
// `width`; 0 when none is. Prefix widths grow with k.
qsizetype FirstOverflow(PrintSurface &surface, const QString &text, qsizetype limit, Millimetres width);

// The minimum font size of automatic shrinking, converted when a step needs it.
double MinimumFontSize(const QString &text);

void DrawTextField(PrintSurface &surface, const FieldDraw &field, const QString &text);

} // namespace rz
