/*
 * Keeps the paper forms of each printer in one process-wide state. For every printer name it holds
 * what the printer offers, learnt on the first lookup and cached, plus the forms this program
 * added. Every method goes through printerPapers first, so a printer that does not exist yields
 * nothing. Positions count 1-based through the printer's own papers followed by the added forms.
 * setPrinterQuery and reset clear the cache so the next lookup asks again.
 */
#include "print/printer/paper_forms.h"

#include <QHash>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

namespace rz {

namespace {

struct PaperFormsState {
    QHash<QString, QList<PaperForm>> added; // by printer
    QHash<QString, PrinterPapers> printers; // what each printer offers, learnt once
    PaperForms::PrinterQuery query;
};

PaperFormsState &state()
{
    // A function-local static: every caller shares one state, built on first use.
    static PaperFormsState s;
    return s;
}

// Millimetres to whole thousandths, e.g. 210.0004 gives 210000.
int thousandths(double mm) { return int(std::nearbyint(mm * 1000.0)); }

PrinterPapers installedPrinter(const QString &name)
{
    PrinterPapers p;
    // The empty name is the PDF writer: it exists, takes any size and has no papers of its own.
    if (name.isEmpty()) {
        p.exists = true;
        p.acceptsCustomSizes = true;
        return p;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown printer keeps exists false, which every public method treats as absent.
    if (info.isNull())
        return p;
    p.exists = true;
    p.acceptsCustomSizes = info.supportsCustomPageSizes();
    for (const QPageSize &size : info.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // The printer's papers are marked built-in, and remove only searches the added list, so
        // they are never deleted.
        p.papers.append({size.name(), QSize(thousandths(mm.width()), thousandths(mm.height())), true});
    }
    return p;
}

const PrinterPapers &printerPapers(const QString &printer)
{
    PaperFormsState &s = state();
    auto it = s.printers.find(printer);
    if (it == s.printers.end())
        it = s.printers.insert(printer, s.query && !printer.isEmpty() ? s.query(printer) : installedPrinter(printer));
    return *it;
}

} // namespace

QList<PaperForm> PaperForms::forms(const QString &printer)
{
    const PrinterPapers &p = printerPapers(printer);
    if (!p.exists)
        return {};
    // Added forms follow the printer's papers, e.g. the first added form on a printer with 10
    // papers sits at position 11.
    return p.papers + state().added.value(printer);
}

bool PaperForms::printerExists(const QString &printer) { return printerPapers(printer).exists; }

int PaperForms::findBySize(const QString &printer, QSize size, QString *name)
{
    if (name)
        name->clear();
    const QList<PaperForm> all = forms(printer);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Sizes must match to the thousandth. The first match wins, so a printer's own paper is
        // found before an added form of the same size.
        if (all.at(i).size == size) {
            if (name)
                *name = all.at(i).name;
            return int(i + 1);
        }
    }
    return 0;
}

int PaperForms::indexOf(const QString &printer, const QString &name)
{
    const QList<PaperForm> all = forms(printer);
    int found = 0;
    // The scan goes on after a match, so the last form of that name wins.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).name == name)
            found = int(i + 1);
    return found;
}

std::optional<PaperForm> PaperForms::at(const QString &printer, int index)
{
    const QList<PaperForm> all = forms(printer);
    // Index 0, which indexOf and findBySize give for none, yields no form.
    if (index < 1 || index > all.size())
        return std::nullopt;
    return all.at(index - 1);
}

PaperForms::AddResult PaperForms::add(const QString &printer, const QString &name, QSize size)
{
    const PrinterPapers &p = printerPapers(printer);
    if (!p.exists)
        return AddResult::NoPrinter;
    // The old form of that name goes before any check, so even a refused add deletes it.
    remove(printer, name);
    if (!p.acceptsCustomSizes)
        return AddResult::AccessDenied;
    if (size.width() <= 0 || size.height() <= 0)
        return AddResult::InvalidSize;
    state().added[printer].append({name, size, false});
    return AddResult::Added;
}

bool PaperForms::remove(const QString &printer, const QString &name)
{
    if (!printerPapers(printer).exists)
        return false;
    auto it = state().added.find(printer);
    if (it == state().added.end())
        return false;
    // Every added form of that name is removed. The result is true when at least one went.
    return it->removeIf([&](const PaperForm &f) { return f.name == name; }) > 0;
}

void PaperForms::setPrinterQuery(PrinterQuery query)
{
    state().query = std::move(query);
    // The cache is cleared so each printer is asked again through the new query. Added forms stay.
    state().printers.clear();
}

void PaperForms::reset()
{
    state().added.clear();
    state().printers.clear();
}

} // namespace rz
