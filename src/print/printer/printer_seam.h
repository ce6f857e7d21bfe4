#pragma once
// Where the print job's pages go. The real seam is the installed CUPS printers (QPrinterInfo);
// tests and benchmarks print into a PDF file under a printer name of their own.
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace rz {

class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    // Device names of the installed printers, in the system's order.
    virtual QStringList installedPrinters() const = 0;
    // The system's default printer, "" when there is none.
    virtual QString defaultPrinter() const = 0;
    // A printer that prints on `device` (one of installedPrinters()).
    virtual std::unique_ptr<QPrinter> open(const QString &device) = 0;
    // Sets the print quality -1 (差) .. -4 (最好) where the device offers a choice; gives the
    // print options set, empty when the device keeps its own quality.
    virtual QStringList applyQuality(QPrinter &printer, const QString &device, int quality) = 0;
};

// The installed printers through CUPS.
class CupsPrinterSeam final : public PrinterSeam {
public:
    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    std::unique_ptr<QPrinter> open(const QString &device) override;
    QStringList applyQuality(QPrinter &printer, const QString &device, int quality) override;
};

// Every page into one PDF file, whichever of its printer names is chosen.
class PdfPrinterSeam final : public PrinterSeam {
public:
    explicit PdfPrinterSeam(QString outputFile, QStringList printers = {QStringLiteral("PDF")});
    QStringList installedPrinters() const override { return printers_; }
    QString defaultPrinter() const override { return printers_.value(0); }
    std::unique_ptr<QPrinter> open(const QString &device) override;
    QStringList applyQuality(QPrinter &printer, const QString &device, int quality) override;

    QString outputFile() const { return outputFile_; }
    void setOutputFile(const QString &file) { outputFile_ = file; }
    // The device and quality options of the last run.
    QString lastDevice;
    QStringList lastQualityOptions;

private:
    QString outputFile_;
    QStringList printers_;
};

} // namespace rz
