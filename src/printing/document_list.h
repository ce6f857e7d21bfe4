#pragma once
// The frequently used documents (shared/document_list_table.h) that the printing window's
// document box offers, and the templates they are chosen from.
#include "shared/two_list_choice.h"

#include <QString>
#include <QStringList>

namespace rz {

// The document names of the template files in `folder`: files whose name ends in ".vqx"
// exactly (lower case), without it, in pinyin order. Names the printing window would refuse to
// open are left out.
QStringList ListAvailableTemplates(const QString &folder);
// The program folder's Template/.
QStringList ListAvailableTemplates();

// The editor's opening: the list on the right, the other templates on the left.
TwoListChoice OpenDocumentListChoice();

} // namespace rz
