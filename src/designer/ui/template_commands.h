#pragma once
// The designer's template commands as the user meets them: the questions and file dialogs
// around the store's logic, and the boxes it hands back.
#include "designer/template_store.h"

namespace rz {

void NewTemplateCommand(DesignerStoreView &view);                                                 // Command4
void SaveTemplateCommand(DesignerStoreView &view);                                                // Command2
void ImportTemplateCommand(DesignerStoreView &view);                                              // Command5, Timer3
void ExportTemplateCommand(DesignerStoreView &view);                                              // Command6
void DeleteTemplateCommand(DesignerStoreView &view);                                              // Command7
void LoadListedTemplateCommand(DesignerStoreView &view, const QString &itemText, bool listEmpty); // ListView1

} // namespace rz
