/*
 * Two places for a print job's pages. The CUPS seam lists the system's printers, opens a
 * high-resolution QPrinter on the named one and merges quality options into its engine's CUPS
 * option list. The PDF seam sends every page to one file whatever device is chosen, and keeps the
 * device and quality options of its last run for checking.
 */
#include "print/printer/printer_seam.h"

#include "print/print_quality.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

namespace rz {

namespace {
// Qt's CUPS print engine takes job options as name/value pairs under this property key.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
} // namespace

QStringList CupsPrinterSeam::installedPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString CupsPrinterSeam::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

std::unique_ptr<QPrinter> CupsPrinterSeam::open(const QString &device)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(device);
    return printer;
}

QStringList CupsPrinterSeam::applyQuality(QPrinter &printer, const QString &device, int quality)
{
    // Output that is not native, such as PDF, takes no CUPS options, so nothing is set and the
    // empty list tells the caller the device keeps its own quality.
    const QStringList options = CupsQualityOptions(quality, QueryPrinterQuality(device));
    if (options.isEmpty() || printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    QStringList all = printer.printEngine()->property(kCupsOptions).toStringList();
    // Both lists hold name/value pairs. A name found at an even index has its value replaced, else
    // the pair is appended: all {"a","x","q","1"} with options {"q","2"} becomes
    // {"a","x","q","2"}.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        const qsizetype at = all.indexOf(options.at(i));
        if (at >= 0 && at % 2 == 0 && at + 1 < all.size())
            all[at + 1] = options.at(i + 1);
        else
            all << options.at(i) << options.at(i + 1);
    }
    printer.printEngine()->setProperty(kCupsOptions, all);
    return options;
}

PdfPrinterSeam::PdfPrinterSeam(QString outputFile, QStringList printers)
    : outputFile_(std::move(outputFile)), printers_(std::move(printers))
{
}

std::unique_ptr<QPrinter> PdfPrinterSeam::open(const QString &device)
{
    // Both are reset on each open, so a run that never applies a quality shows no options left
    // from an earlier run.
    lastDevice = device;
    lastQualityOptions.clear();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(outputFile_);
    return printer;
}

QStringList PdfPrinterSeam::applyQuality(QPrinter &, const QString &, int quality)
{
    // A PDF has no quality of its own: keep what a three-level printer would have been given.
    lastQualityOptions =
        CupsQualityOptions(quality, {{QStringLiteral("Draft"), QStringLiteral("Normal"), QStringLiteral("High")}, {}});
    return lastQualityOptions;
}

} // namespace rz
