#pragma once
// Paper forms per printer: the printer's own papers followed by the forms this program added,
// in that order, with 1-based positions. A form of the document's own size is added under
// "RARIZavezevsize", selected for the print job and deleted again afterwards. Sizes are whole
// thousandths of a millimetre.
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace rz {

struct PaperForm {
    QString name;
    QSize size;           // thousandths of a mm (width, height)
    bool builtIn = false; // one of the printer's own papers: never deleted
};

// What a printer offers. An empty printer name is the PDF writer: any size, no papers of its own.
struct PrinterPapers {
    bool exists = false;
    bool acceptsCustomSizes = false;
    QList<PaperForm> papers;
};

class PaperForms {
public:
    // Every form of the printer, its own papers first. Empty for a printer that does not exist.
    static QList<PaperForm> forms(const QString &printer);
    static bool printerExists(const QString &printer);

    // 1-based position of the first form of exactly that size, 0 none; `name` gets its name
    // ("" when none).
    static int findBySize(const QString &printer, QSize size, QString *name);
    // 1-based position of the form of that name (the last one when several match), 0 none.
    static int indexOf(const QString &printer, const QString &name);
    static std::optional<PaperForm> at(const QString &printer, int index);

    enum class AddResult { Added, NoPrinter, AccessDenied, InvalidSize };
    // Deletes a form of the same name, then adds this one.
    static AddResult add(const QString &printer, const QString &name, QSize size);
    // Deletes a form this program added; the printer's own papers stay.
    static bool remove(const QString &printer, const QString &name);

    // Tests describe printers of their own; nullptr goes back to the installed printers.
    using PrinterQuery = std::function<PrinterPapers(const QString &printer)>;
    static void setPrinterQuery(PrinterQuery query);
    // Forgets added forms and what was learnt of the printers.
    static void reset();
};

} // namespace rz
