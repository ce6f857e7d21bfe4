#pragma once
// Print quality on CUPS. The four levels 差, 一般, 好, 最好 (-1 .. -4) become the IPP
// print-quality (draft, normal, high) where the printer offers more than one, else one of the
// printer's resolutions (lowest for 差, highest for 最好). A printer offering neither keeps its
// own quality.
#include <QString>
#include <QStringList>

namespace rz {

struct PrinterQualityChoices {
    QStringList printQualities; // offered print-quality keywords: "Draft", "Normal", "High"
    QStringList resolutions;    // offered Resolution values as the printer names them ("300dpi")
};

// The option name/value pairs for a quality level; empty for level 0 or a printer with no choice.
QStringList CupsQualityOptions(int quality, const PrinterQualityChoices &choices);

// Reads the choices from the printer's options (lpoptions -l). Empty for an unknown printer.
PrinterQualityChoices QueryPrinterQuality(const QString &printer);

// Parses lpoptions -l output.
PrinterQualityChoices ParsePrinterOptions(const QString &lpoptionsOutput);

} // namespace rz
