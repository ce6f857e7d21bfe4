/*
 * Turns a document size into a paper form on a printer and reports how it went.
 * SelectCustomPaperForm first looks for a form of the same rounded size. Failing that, it adds one
 * through AddUserPaperForm and looks it up again by size, passing on any refusal from the add.
 * ApplyCustomPaperSize, GetPaperFormIndex and DeletePaperForm work on the same per-printer list
 * kept by PaperForms.
 */
#include "print/printer/custom_paper.h"

#include "print/printer/paper_forms.h"
#include "shared/product.h"

#include <cmath>

namespace rz {

namespace {
constexpr int kInvalidParameter = 87; // the spooler's answer to a form of no size
} // namespace

QSize PaperFormSize(Micrometres width, Micrometres height)
{
    // std::nearbyint rounds in the current rounding mode, which by default is to nearest with
    // halves to even: 210000.5 gives 210000, 210001.5 gives 210002.
    return QSize(int(std::nearbyint(width.value())), int(std::nearbyint(height.value())));
}

Outcome<QString> AddUserPaperForm(const QString &printer, QSize size, const QString &name)
{
    // Every failure gives "none" as the name. NoPrinter gives no notice at all.
    const QString none = QStringLiteral("none");
    switch (PaperForms::add(printer, name, size)) {
    case PaperForms::AddResult::Added: return {name, std::nullopt};
    case PaperForms::AddResult::AccessDenied:
        return {none, Notice{QStringLiteral("检测到不能对该打印机进行自定义纸张!"), GetProductTitle(), MsgIcon::None}};
    case PaperForms::AddResult::InvalidSize:
        return {none, Notice{QStringLiteral("Error: ") + QString::number(kInvalidParameter),
                             QStringLiteral("Error Adding Form"), MsgIcon::None}};
    case PaperForms::AddResult::NoPrinter: break;
    }
    return {none, std::nullopt};
}

Outcome<int> SelectCustomPaperForm(QString &name, const QString &printer, Micrometres width, Micrometres height)
{
    const QSize size = PaperFormSize(width, height);
    if (!PaperForms::printerExists(printer))
        return {0, std::nullopt};
    QString found;
    // A positive position means a form of exactly this size is already there, own paper or added,
    // and the first such form wins.
    if (PaperForms::findBySize(printer, size, &found) > 0) {
        // The form of this size is used under its own name, so the job finds it by that name.
        name = found;
        return {1, std::nullopt};
    }
    const Outcome<QString> added = AddUserPaperForm(printer, size, name);
    // The size is looked up again rather than trusting the add. After a refused add nothing of
    // this size is found, and findBySize has already cleared `name`.
    if (PaperForms::findBySize(printer, size, &name) == 0) {
        name.clear();
        return {0, added.refusal};
    }
    return {2, added.refusal};
}

std::optional<Notice> ApplyCustomPaperSize(QString &name, const QString &printer, Micrometres width, Micrometres height)
{
    // A zero side makes both sides zero, so the add is refused: InvalidSize on a printer that
    // takes custom sizes, AccessDenied on one that does not.
    if (width == Micrometres(0) || height == Micrometres(0))
        return SelectCustomPaperForm(name, printer, Micrometres(0), Micrometres(0)).refusal;
    return SelectCustomPaperForm(name, printer, width, height).refusal;
}

int GetPaperFormIndex(const QString &name, const QString &printer)
{
    if (!PaperForms::printerExists(printer))
        return 0;
    // When several forms share the name, indexOf gives the position of the last one.
    return PaperForms::indexOf(printer, name);
}

bool DeletePaperForm(const QString &name, const QString &printer) { return PaperForms::remove(printer, name); }

} // namespace rz
