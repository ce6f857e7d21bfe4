#pragma once
// The field renderer: draws one filled document, every field once at its place on the paper,
// on a printer, a PDF or a screen surface. The printing window, the preview and the tests all
// hand it the same document: the loaded template, each field's value text and the settings.
#include "print/field_draw.h"
#include "print/print_settings.h"
#include "document/template_model.h"

#include <QHash>
#include <QString>

namespace rz {

class PrintSurface;

struct RenderDocument {
    // The loaded template: geometry, fonts, kinds and the 17 print properties of every field.
    // Not owned; drawing leaves it as it is.
    const TemplateDocument *tmpl = nullptr;
    // The value of every field by id; a missing id is the empty text.
    QHash<int, QString> values;
    // The amount the document's print record keeps (金额); not drawn.
    QString recordAmount;
    // The smallest size of automatic shrinking, the printing window's text as typed.
    QString minFontSize = QStringLiteral("8.5");
    // Folder holding the picture of picture field n as "<n>.jpg".
    QString pictureFolder;
    // The author field's two lines.
    QString authorTitle;
    QString authorAddress;
    PrintSettings settings;
    // Added to every vertical position on paper (A4/B4/A3 printed landscape); the preview
    // ignores it.
    Micrometres paperTopOffset;

    // Author lines and picture folder of this installation and the printing window.
    void useInstallDefaults();
};

// The printed text of a field: the value trimmed of blanks, formatted by Format (not for
// 日期, whose value is already formatted), between the trimmed prefix and suffix; "_" prints
// as a blank. An empty value prints nothing, prefix and suffix included.
QString BuildPrintedText(const TemplateField &field, const QString &value);

// Draws every field of the document in ascending id, once. Starts and ends no page. A field
// the renderer cannot draw raises RenderError.
void RenderPrintPage(PrintSurface &surface, const RenderDocument &doc, const RenderMode &mode = RenderMode::printer());

// A printed amount field spaced with its left-right alignment unset draws right to left, as one
// aligned "3": its AlignLR becomes "3", as the designer shows it. Done when a template is
// loaded for printing, so that every print and preview of it draws from the template unchanged.
void SettleSpacedAlignment(TemplateDocument &tmpl);

} // namespace rz
