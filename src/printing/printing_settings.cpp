/*
 * Turns stored settings into the printing window's starting state. ReadOpeningSettings reads the
 * unnamed ini section into an OpeningSettings and puts defaults where a value reads as zero or is
 * unknown. ChooseOpeningDocument picks the document to open. TakeTemplatePrintSettings lays a
 * template header's stored print settings over the window's PrintSettings.
 */
#include "printing/printing_settings.h"

#include "printing/field_value_rules.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"

namespace rz {

OpeningSettings ReadOpeningSettings(const QString &iniPath)
{
    // Each call reads the file again through ReadIniValue; the lambda only fixes the path and the
    // unnamed section.
    auto key = [&iniPath](const char *name) {
        return ReadIniValue(iniPath, UnnamedSection, QString::fromLatin1(name));
    };
    OpeningSettings s;
    s.options = ReadPrintOptionsIni(iniPath);
    // No stored paper choice yet (a fresh installation): the document's own size, never the
    // printer's default paper, which would cut a form larger than it.
    if (s.options.printer.PRTPaperSize.trimmed().isEmpty())
        s.options.printer.PRTPaperSize = papers::Custom;
    s.minFontSize = key("MinFontSize");
    // A value whose leading number is zero, including an empty text, falls back to 8.5; any other
    // value is kept as the stored text, not as the parsed number.
    if (LeadingNumber(s.minFontSize) == 0)
        s.minFontSize = QStringLiteral("8.5");
    // Sealing is on only when the leading number is exactly 1; 2, 0 or an empty key leave it off.
    s.sealing = LeadingNumber(key("MLock")) == 1;
    const QString mmax = key("MMax");
    // An MMax that is missing or not one of HighestPlaceItems gives DefaultHighestPlace.
    s.highestPlace = HighestPlaceItems().contains(mmax) ? mmax : DefaultHighestPlace;
    s.copies = key("Amount");
    if (LeadingNumber(s.copies) == 0)
        s.copies = QStringLiteral("1");
    s.lastDocument = key("DJMC");
    return s;
}

QString ChooseOpeningDocument(const QString &usualDocument, const QString &requestDocument, const QString &lastDocument)
{
    // Only the usual document is trimmed for the blank test; a request or last document made of
    // spaces is returned as it is.
    if (!usualDocument.trimmed().isEmpty())
        return usualDocument;
    if (!requestDocument.isEmpty())
        return requestDocument;
    return lastDocument;
}

void TakeTemplatePrintSettings(const TemplateHeader &header, bool takePrinter, PrintSettings &print)
{
    // Each offset is taken only when the header stores one, converted through single precision; an
    // absent one leaves the window's value.
    if (header.PRThpx)
        print.PRThpx = SingleMillimetres(static_cast<float>(header.PRThpx->value()));
    if (header.PRThpy)
        print.PRThpy = SingleMillimetres(static_cast<float>(header.PRThpy->value()));
    if (header.PRTzpx)
        print.PRTzpx = SingleMillimetres(static_cast<float>(header.PRTzpx->value()));
    if (header.PRTzpy)
        print.PRTzpy = SingleMillimetres(static_cast<float>(header.PRTzpy->value()));
    if (header.PRTotn)
        print.PRTotn = *header.PRTotn;
    // Text settings must also be non-blank, so an empty stored paper size keeps the window's
    // paper.
    auto notBlank = [](const std::optional<QString> &v) { return v && !v->trimmed().isEmpty(); };
    if (notBlank(header.PRTPaperSize))
        print.PRTPaperSize = *header.PRTPaperSize;
    if (notBlank(header.PRTmod))
        print.PRTmod = *header.PRTmod;
    if (takePrinter && notBlank(header.PRTname))
        print.PRTname = *header.PRTname;
}

} // namespace rz
