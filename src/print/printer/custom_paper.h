#pragma once
// The print job's custom paper: a form of the document's own size on the chosen printer,
// found or added under "RARIZavezevsize", its position among the printer's forms, and its
// deletion at the end of the run. A form's size is whole micrometres (thousandths of a millimetre).
#include "platform/lengths.h"
#include "platform/notice.h"

#include <QSize>
#include <QString>

namespace rz {

// A document size as a form size: each side rounded to a whole micrometre (halves to even).
QSize PaperFormSize(Micrometres width, Micrometres height);

// Defines and selects a form of the given size. A form of exactly that size that the printer
// already has is used under its own name, which `name` then holds. Otherwise `name` is added
// (replacing an older form of that name). Gives 0 when nothing could be selected (`name` is
// then empty), 1 when an existing form was selected, 2 when the form was added. A printer that
// refuses custom sizes gives the refusal "检测到不能对该打印机进行自定义纸张!".
Outcome<int> SelectCustomPaperForm(QString &name, const QString &printer, Micrometres width, Micrometres height);

// As SelectCustomPaperForm, with a width or height of 0 taken as 0 x 0 (which is refused); gives
// the printer's refusal.
std::optional<Notice> ApplyCustomPaperSize(QString &name, const QString &printer, Micrometres width,
                                           Micrometres height);

// Adds the form (deleting one of the same name first); gives the name, or "none" after a
// failure, with the printer's message as the refusal.
Outcome<QString> AddUserPaperForm(const QString &printer, QSize size, const QString &name);

// 1-based position of the form of that name among the printer's forms, 0 none.
int GetPaperFormIndex(const QString &name, const QString &printer);

// Deletes a form the program added; the printer's own papers are never deleted.
bool DeletePaperForm(const QString &name, const QString &printer);

} // namespace rz
