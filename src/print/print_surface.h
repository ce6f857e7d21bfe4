#pragma once
// The drawing surface the renderer works on: a printer-like page in millimetres with a print
// position, a font, a pen width in device dots, and Print/Line/Circle/PaintPicture. Positions
// are converted to device units here and drawn through an unscaled painter (text drawn through
// a millimetre-scaled painter comes out wrong in PDF). The same class serves a printer, a PDF
// writer and a screen image; with no painter it only measures and records, for tests.
#include "document/template_model.h"
#include "platform/lengths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QPaintDevice;

namespace rz {

// One recorded drawing operation. Coordinates are millimetres from the paper's top-left
// corner (the scale origin already applied).
struct DrawOp {
    enum class Kind { Text, Line, Circle, Picture };
    Kind kind = Kind::Text;
    double x = 0, y = 0;   // text: top-left; line: start; circle: centre; picture: top-left
    double x2 = 0, y2 = 0; // line: end; picture: x + width, y + height
    double radius = 0;     // circle
    QString text;          // text
    double fontSize = 0;   // text: points
    QString fontName;      // text: the template's face name
    bool bold = false;
    int penWidth = 1; // line and circle: device dots
    QSize imageSize;  // picture
};

class PrintSurface {
public:
    // Draws through `painter` onto its device. The painter's transform must be the identity.
    explicit PrintSurface(QPainter *painter);
    // Draws nothing: measures as a device of `dpi` dots per inch would, for tests and layout.
    explicit PrintSurface(double dpi);
    ~PrintSurface();
    PrintSurface(const PrintSurface &) = delete;
    PrintSurface &operator=(const PrintSurface &) = delete;

    // Scale origin: the point x = scaleLeft, y = scaleTop lies at the paper's top-left corner.
    // A rightward offset d is scaleLeft = -d.
    void setScaleOrigin(Millimetres scaleLeft, Millimetres scaleTop);
    Millimetres scaleLeft() const { return Millimetres(scaleLeft_); }
    Millimetres scaleTop() const { return Millimetres(scaleTop_); }

    // The print position in the scale.
    Millimetres penX;
    Millimetres penY;

    // Font: every attribute at once, then the size alone (read back as the size in use).
    void setFont(const FieldFont &font);
    void setFontSize(double points);
    double fontSize() const { return font_.size; }
    bool fontBold() const { return font_.bold; }
    const FieldFont &font() const { return font_; }

    // Width of the widest line and height of all lines of `text` in the current font.
    Millimetres textWidth(const QString &text);
    Millimetres textHeight(const QString &text);

    // Draws `text` with its top-left corner at the print position, then moves the position
    // one line height down and back to the left edge of the scale, also for an empty text.
    void print(const QString &text);

    // Straight line and circle in the current pen (solid black, drawWidth() dots wide).
    void line(Millimetres x1, Millimetres y1, Millimetres x2, Millimetres y2);
    void circle(Millimetres cx, Millimetres cy, Millimetres radius);
    // The whole picture stretched to the rectangle.
    void paintPicture(const QImage &picture, Millimetres x, Millimetres y, Millimetres width, Millimetres height);

    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int dots) { drawWidth_ = dots < 1 ? 1 : dots; }
    // Size of one pen dot; the device's own dot unless set (a PDF has no dots of its own).
    Millimetres dotSize() const { return Millimetres(dotMm_); }
    void setDotSize(Millimetres size) { dotMm_ = size.value(); }

    // Recording keeps every drawing operation in ops(); off unless switched on.
    void setRecording(bool on) { recording_ = on; }
    const QList<DrawOp> &ops() const { return ops_; }
    void clearOps() { ops_.clear(); }

private:
    struct FontEntry;
    FontEntry &entry();
    FontEntry &lookup(const FieldFont &font);
    double lineWidth(FontEntry &e, const QString &line);
    QPointF toDevice(double x, double y) const;
    // The pen of lines and circles, drawWidth() dots wide, set on the painter when it changed.
    void useStrokePen();

    QPainter *painter_ = nullptr;
    std::unique_ptr<QImage> metricsImage_;
    QPaintDevice *metricsDevice_ = nullptr;
    double unitsPerMmX_ = 1, unitsPerMmY_ = 1;
    double dotMm_ = 0.1;
    double scaleLeft_ = 0, scaleTop_ = 0;
    int drawWidth_ = 1;

    FieldFont font_;
    FontEntry *current_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<FontEntry>> fonts_;
    const FontEntry *painterFont_ = nullptr;
    int painterPen_ = -1;

    bool recording_ = false;
    QList<DrawOp> ops_;
};

} // namespace rz
