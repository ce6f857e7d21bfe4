#pragma once
// The printing window's settings: what it reads from data/Data.ini when it opens, the print
// settings a template carries, and the choice of the document it opens with.
#include "print/print_options.h"
#include "document/template_model.h"

#include <QString>

namespace rz {

// What the window's boxes start with besides the options.
struct OpeningSettings {
    PrintOptions options;
    QString minFontSize = QStringLiteral("8.5"); // 最小字号 (Text3)
    bool sealing = false;                        // 金额大写封位 (Check2) from MLock
    QString highestPlace;                        // 最高位 (Combo1) from MMax, default 最高位 万
    QString copies = QStringLiteral("1");        // 打印份数 (Text1) from Amount
    QString lastDocument;                        // DJMC
};

// Reads the keys of the unnamed section of Data.ini: the print options and the window's boxes.
// The key Printer names the printer, empty or not; the system's current printer plays no part.
OpeningSettings ReadOpeningSettings(const QString &iniPath);

// The document the window opens with: the unit's usual document, else the request's, else
// the last one printed (a blank text counts as none).
QString ChooseOpeningDocument(const QString &usualDocument, const QString &requestDocument,
                              const QString &lastDocument);

// The template's own print settings over the window's: offsets and orientation when stored,
// paper and quality when not blank, the printer only with `takePrinter` (PRTMark above 0).
void TakeTemplatePrintSettings(const TemplateHeader &header, bool takePrinter, PrintSettings &print);

} // namespace rz
