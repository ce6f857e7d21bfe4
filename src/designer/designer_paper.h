#pragma once
// Arithmetic of the designer's paper: size boxes and the display grid (scrolling is the
// shared paper frame's).
#include "platform/lengths.h"
#include "shared/paper_scrolling.h"

#include <QList>
#include <QString>

namespace rz {

inline constexpr Twips PaperSizeThreshold(50);   // smaller size changes are ignored
inline constexpr Millimetres MaxPaperSize(1000); // larger sizes are clamped

// Key filter of the width and height boxes.
enum class SizeKeyVerdict {
    Pass,
    Refuse,                   // dropped with a beep
    RefuseAndDeleteSelection, // a blank: dropped with a beep, selected text deleted
};
// `key` is the typed character ('\r' for Enter, '\b' for Backspace).
SizeKeyVerdict FilterSizeKey(QChar key, const QString &currentText);

// Millimetres of a size box's text (its leading number), clamped to 0..MaxPaperSize.
Millimetres PaperMillimetres(const QString &boxText);
// True when the box's text lies outside 0..MaxPaperSize (the box then shows the clamped value).
bool PaperSizeNeedsClamp(const QString &boxText);
// The text a box shows after its value was clamped.
QString ClampedPaperText(const QString &boxText);

// Apply-the-size test: true when the new size differs by more than 50 twips.
bool PaperSizeChanged(Twips current, Twips wanted);

// Grid spacing from the spacing box's millimetres: the leading number, 5 when not above 0, and
// never closer than `minimum` (one screen pixel), so a grid never holds more lines than pixels.
Millimetres GridSpacing(const QString &comboText, Millimetres minimum);

// Positions in twips of the grid lines: horizontal lines at y = 56.7 × s × n below the paper's
// height, vertical lines at x = 56.7 × s × m below its width.
struct GridLines {
    QList<double> horizontal; // y values
    QList<double> vertical;   // x values
};
GridLines ComputeGridLines(TwipsSize paper, Millimetres spacing);

} // namespace rz
