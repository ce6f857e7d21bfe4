/*
 * Matches a custom paper size to a form on a named printer through PaperForms, adding a user form
 * when no form of that size exists. Sizes arrive as doubles and are rounded to whole units before
 * any lookup. SelectCustomPaperForm looks the size up first, adds a form only on a miss, then
 * looks the size up again, so the caller's name ends as the printer's own form name or empty.
 * ApplyCustomPaperSize is the entry point for callers, and the index and delete helpers work on
 * forms by name.
 */
#include "print/custom_paper.h"

#include "platform/ui_services.h"
#include "print/paper_forms.h"
#include "shared/product.h"

#include <cmath>

namespace rz {

namespace {
constexpr int kInvalidParameter = 87; // the spooler's answer to a form of no size
} // namespace

// std::nearbyint follows the current rounding mode, which by default sends exact halves to the
// even number: 210000.5 becomes 210000 and 210001.5 becomes 210002.
QSize PaperFormSize(double widthThousandths, double heightThousandths)
{
    return QSize(int(std::nearbyint(widthThousandths)), int(std::nearbyint(heightThousandths)));
}

// Returns the given name when the form was added and the text "none" in every other case. Access
// and size refusals show a message box first, while a missing printer returns quietly. Callers
// that need the stored name look the form up again by size.
QString AddUserPaperForm(const QString &printer, QSize size, const QString &name)
{
    switch (PaperForms::add(printer, name, size)) {
    case PaperForms::AddResult::Added:
        return name;
    case PaperForms::AddResult::AccessDenied:
        ui().message(QStringLiteral("检测到不能对该打印机进行自定义纸张!"), GetProductTitle(), MsgButtons::Ok, MsgIcon::None);
        return QStringLiteral("none");
    case PaperForms::AddResult::InvalidSize:
        ui().message(QStringLiteral("Error: ") + QString::number(kInvalidParameter), QStringLiteral("Error Adding Form"),
                     MsgButtons::Ok, MsgIcon::None);
        return QStringLiteral("none");
    case PaperForms::AddResult::NoPrinter:
        break;
    }
    return QStringLiteral("none");
}

// Returns 0 when the printer is missing, leaving name untouched, or when no form of the size
// exists even after adding, with name cleared. Returns 1 when a form of the size already existed
// and 2 when a form was added and then found. Looking up before adding keeps a second form of the
// same size from being created.
int SelectCustomPaperForm(QString &name, const QString &printer, double widthThousandths, double heightThousandths)
{
    const QSize size = PaperFormSize(widthThousandths, heightThousandths);
    if (!PaperForms::printerExists(printer))
        return 0;
    QString found;
    if (PaperForms::findBySize(printer, size, &found) > 0) {
        // The form of this size is used under its own name, so the job finds it by that name.
        name = found;
        return 1;
    }
    // The add result is not read here. Success is judged by the second lookup, which also writes
    // the stored form's name into name.
    AddUserPaperForm(printer, size, name);
    if (PaperForms::findBySize(printer, size, &name) == 0) {
        name.clear();
        return 0;
    }
    return 2;
}

void ApplyCustomPaperSize(QString &name, const QString &printer, double widthThousandths, double heightThousandths)
{
    // A zero in either dimension sends a size of 0 by 0, so a form with only one real dimension is
    // never requested.
    if (widthThousandths == 0 || heightThousandths == 0)
        SelectCustomPaperForm(name, printer, 0, 0);
    else
        SelectCustomPaperForm(name, printer, widthThousandths, heightThousandths);
}

// 0 stands for a missing printer; any other value comes straight from PaperForms::indexOf.
int GetPaperFormIndex(const QString &name, const QString &printer)
{
    if (!PaperForms::printerExists(printer))
        return 0;
    return PaperForms::indexOf(printer, name);
}

bool DeletePaperForm(const QString &name, const QString &printer)
{
    return PaperForms::remove(printer, name);
}

} // namespace rz
