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
#include "shared/number_text.h"
#include "shared/product.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"

namespace rz {

namespace {

// A property read as a number. Most are "0", "1" or empty: read those without the general reader.
double propNumber(const QString &text)
{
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

// The pitch: tested by its leading number, then converted whole for the arithmetic.
double pitchOf(const QString &jj, bool *spaced)
{
    *spaced = propNumber(jj) != 0;
    if (!*spaced)
        return 0;
    const std::optional<DecimalNumber> n = ReadNumberText(jj);
    if (!n)
        throw RenderError(RenderErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"));
    return n->toDouble();
}

void drawBorderLines(PrintSurface &s, const FieldProperties &p, Millimetres L, Millimetres T, Millimetres R,
                     Millimetres B)
{
    if (propNumber(p.FieldLineL) > 0)
        s.line(L, T, L, B);
    if (propNumber(p.FieldLineR) > 0)
        s.line(R, T, R, B);
    if (propNumber(p.FieldLineU) > 0)
        s.line(L, T, R, T);
    if (propNumber(p.FieldLineD) > 0)
        s.line(L, B, R, B);
    if (propNumber(p.FieldLineLR) > 0)
        s.line(L, T, R, B);
    if (propNumber(p.FieldLineRL) > 0)
        s.line(R, T, L, B);
}

} // namespace

void RenderDocument::useInstallDefaults()
{
    authorTitle = GetProductTitle();
    authorAddress = InstallSettings::makerWebAddress();
    pictureFolder = PrintingScratch().folder();
}

QString BuildPrintedText(const TemplateField &field, const QString &value)
{
    QString text = TrimBlanks(value);
    if (text.isEmpty())
        return text;
    const FieldProperties &p = field.props;
    if (!p.FieldFormat.isEmpty() && field.kind() != FieldKindId::Date)
        text = FormatWithPattern(text, p.FieldFormat);
    QString out;
    if (p.FieldPrefix.isEmpty() && p.FieldSuffix.isEmpty())
        out = TrimBlanks(text);
    else
        out = TrimBlanks(p.FieldPrefix) + TrimBlanks(text) + TrimBlanks(p.FieldSuffix);
    if (out.contains(QLatin1Char('_')))
        out.replace(QLatin1Char('_'), QLatin1Char(' '));
    return out;
}

void RenderPrintPage(PrintSurface &s, const RenderDocument &doc, const RenderMode &mode)
{
    if (!doc.tmpl)
        return;
    const Millimetres off(mode.roundPositions ? doc.paperTopOffset / 1000.0 : 0.0);
    for (const TemplateField &field : doc.tmpl->fields) {
        const FieldProperties &p = field.props;
        if (propNumber(p.FieldNoPrint) > 0)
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

        s.CurrentX = RoundTenth(f.left, mode);
        s.CurrentY = RoundTenth(f.boxTop(), mode);
        s.setFont(field.font);
        f.fontSize = field.font.size;

        const QString text = BuildPrintedText(field, doc.values.value(field.id));

        f.marginL = Millimetres(propNumber(p.FieldMarginL));
        f.marginR = Millimetres(propNumber(p.FieldMarginR));
        f.marginU = Millimetres(propNumber(p.FieldMarginU));
        f.marginD = SingleMillimetres(float(propNumber(p.FieldMarginD)));
        f.alignLR = propNumber(p.FieldAlignLR);
        f.alignTB = propNumber(p.FieldAlignTB);
        f.lineSpacing = p.FieldLineSpacing;
        f.shrink = propNumber(field.diminish) == 1;
        f.minFontSize = doc.minFontSize;

        drawBorderLines(s, p, f.left, f.boxTop(), f.right(), f.boxBottom());

        bool spaced = false;
        f.pitch = Millimetres(pitchOf(field.JJ, &spaced));
        if (spaced) {
            DrawSpacedField(s, f, text);
        } else if (field.kind() == FieldKindId::Author) {
            DrawAuthorField(s, f, doc.authorTitle, doc.authorAddress);
        } else if (field.kind() == FieldKindId::Picture) {
            DrawPictureField(s, f,
                             doc.pictureFolder + QLatin1Char('/') + QString::number(field.id) + QStringLiteral(".jpg"));
        } else if (field.kind() == FieldKindId::MultiLineTable) {
            DrawTableField(s, f, text);
        } else {
            DrawTextField(s, f, text);
        }
    }
}

void SettleSpacedAlignment(TemplateDocument &tmpl)
{
    for (TemplateField &field : tmpl.fields) {
        FieldProperties &p = field.props;
        // As drawing reads them: a field not printed and a pitch that is no number never reach it.
        if (propNumber(p.FieldNoPrint) > 0 || !field.kind().isAmount() || propNumber(p.FieldAlignLR) != 0)
            continue;
        if (propNumber(field.JJ) != 0 && ReadNumberText(field.JJ))
            p.FieldAlignLR = QStringLiteral("3");
    }
}

} // namespace rz
