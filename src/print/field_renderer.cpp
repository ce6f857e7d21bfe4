/*
 * Turns a RenderDocument into drawing calls on a PrintSurface, one field at a time in template
 * order. For each printed field it builds a FieldDraw from the template geometry and properties,
 * places the surface pen at the rounded box start and draws the border strokes. It then hands the
 * printed text to exactly one drawer, chosen by pitch first and kind second. BuildPrintedText
 * supplies that text, and SettleSpacedAlignment rewrites template alignment ahead of drawing using
 * the same pitch test the renderer applies.
 */
#include "print/field_renderer.h"

#include "platform/install_settings.h"
#include "print/pattern_format.h"
#include "print/picture_field.h"
#include "print/print_surface.h"
#include "print/render_error.h"
#include "print/spaced_field.h"
#include "print/table_field.h"
#include "print/text_field.h"
#include "shared/blank_text.h"
#include "shared/product.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"

namespace rz {

namespace {

// The pitch: tested by its leading number, then taken whole for the arithmetic.
Millimetres pitchOf(const Pitch &pitch, bool *spaced)
{
    *spaced = pitch.leading != Millimetres(0);
    // Only the leading number decides spacing. A zero leading returns 0 even when a whole value is
    // present.
    if (!*spaced)
        return Millimetres(0);
    // A nonzero leading without a whole value cannot be drawn spaced, so the rest of the page is
    // abandoned with a type-mismatch error. Fields drawn earlier stay on the surface.
    if (!pitch.whole)
        throw RenderError(RenderErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"));
    return *pitch.whole;
}

// Each of the six switches draws one stroke of the box L..R by T..B: the four sides and the two
// diagonals, left-top to right-bottom and right-top to left-bottom. The corners passed in are
// unrounded and already include the paper offset.
void drawBorderLines(PrintSurface &s, const FieldProperties &p, Millimetres L, Millimetres T, Millimetres R,
                     Millimetres B)
{
    if (p.LineL.value().on)
        s.line(L, T, L, B);
    if (p.LineR.value().on)
        s.line(R, T, R, B);
    if (p.LineU.value().on)
        s.line(L, T, R, T);
    if (p.LineD.value().on)
        s.line(L, B, R, B);
    if (p.LineLR.value().on)
        s.line(L, T, R, B);
    if (p.LineRL.value().on)
        s.line(R, T, L, B);
}

} // namespace

// Fills only the author lines and the picture folder; every other member keeps its value.
void RenderDocument::useInstallDefaults()
{
    authorTitle = GetProductTitle();
    authorAddress = InstallSettings::makerWebAddress();
    pictureFolder = PrintingScratch().folder();
}

QString BuildPrintedText(const TemplateField &field, const QString &value)
{
    // An empty or all-blank value returns here, before Format, prefix and suffix are applied.
    QString text = TrimBlanks(value);
    if (text.isEmpty())
        return text;
    const FieldProperties &p = field.props;
    if (!p.Format.isEmpty() && field.kind() != FieldKindId::Date)
        text = FormatWithPattern(text, p.Format);
    QString out;
    if (p.Prefix.isEmpty() && p.Suffix.isEmpty())
        out = TrimBlanks(text);
    else
        out = TrimBlanks(p.Prefix) + TrimBlanks(text) + TrimBlanks(p.Suffix);
    // The replacement runs after joining, so underscores in the prefix and suffix become blanks
    // too: prefix "No_" with value "12" prints "No 12".
    if (out.contains(QLatin1Char('_')))
        out.replace(QLatin1Char('_'), QLatin1Char(' '));
    return out;
}

void RenderPrintPage(PrintSurface &s, const RenderDocument &doc, const RenderMode &mode)
{
    if (!doc.tmpl)
        return;
    // The preview gets no offset, so boxTop and boxBottom equal the unshifted box there.
    const Millimetres off = mode.roundPositions ? ToMillimetres(doc.paperTopOffset) : Millimetres(0);
    for (const TemplateField &field : doc.tmpl->fields) {
        const FieldProperties &p = field.props;
        if (p.NoPrint.value().on)
            continue;

        FieldDraw f;
        f.id = field.id;
        f.kind = field.kind();
        f.left = ToMillimetres(field.PX);
        f.top = ToMillimetres(field.PY);
        f.width = ToMillimetres(field.WH);
        f.height = ToMillimetres(field.HT);
        f.off = off;
        f.mode = mode;

        // The pen is placed before any drawer runs, so drawers find it at the field's rounded
        // start, while the FieldDraw keeps the unrounded box.
        s.penX = RoundTenth(f.left, mode);
        s.penY = RoundTenth(f.boxTop(), mode);
        s.setFont(field.font);
        f.fontSize = field.font.size;

        // A field with no entry in values reads as empty text and prints no text, though its
        // border strokes are still drawn.
        const QString text = BuildPrintedText(field, doc.values.value(field.id));

        f.marginL = p.MarginL.value();
        f.marginR = p.MarginR.value();
        f.marginU = p.MarginU.value();
        f.marginD = ToSingle(p.MarginD.value());
        f.alignLR = p.AlignLR.value();
        f.alignTB = p.AlignTB.value();
        f.lineSpacing = p.LineSpacing.value();
        f.shrink = field.diminish.value();
        f.minFontSize = doc.minFontSize;

        drawBorderLines(s, p, f.left, f.boxTop(), f.right(), f.boxBottom());

        bool spaced = false;
        f.pitch = pitchOf(field.JJ.value(), &spaced);
        // A spaced pitch takes precedence over every kind, so a spaced author or picture field
        // goes to the spaced drawer.
        if (spaced) {
            DrawSpacedField(s, f, text);
        } else if (field.kind() == FieldKindId::Author) {
            DrawAuthorField(s, f, doc.authorTitle, doc.authorAddress);
        } else if (field.kind() == FieldKindId::Picture) {
            // The picture is looked up by field id, for example "<folder>/12.jpg" for field 12.
            DrawPictureField(s, f,
                             doc.pictureFolder + QLatin1Char('/') + QString::number(field.id) + QStringLiteral(".jpg"));
        } else if (field.kind() == FieldKindId::MultiLineTable) {
            DrawTableField(s, f, text);
        } else {
            DrawTextField(s, f, text);
        }
    }
}

// Changes only printed amount fields whose AlignLR is unset and whose pitch has both a nonzero
// leading and a whole value, the case that pitchOf draws spaced. A second run changes nothing,
// because the alignment is no longer unset.
void SettleSpacedAlignment(TemplateDocument &tmpl)
{
    for (TemplateField &field : tmpl.fields) {
        FieldProperties &p = field.props;
        // As drawing reads them: a field not printed and a pitch that is no number never reach it.
        if (p.NoPrint.value().on || !field.kind().isAmount() || p.AlignLR.value() != HorizontalAlign::Unset)
            continue;
        const Pitch &pitch = field.JJ.value();
        if (pitch.leading != Millimetres(0) && pitch.whole)
            p.AlignLR = HorizontalAlignText::of(HorizontalAlign::Right);
    }
}

} // namespace rz
