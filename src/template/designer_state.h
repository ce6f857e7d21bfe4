#pragma once
// State of the designer window that its canvas, commands and dialogs share.
#include <QSet>
#include <QString>

namespace rz {

struct DesignerState {
    QString ShellVqxName;   // a .vqx path handed in from outside; the import takes and empties it
    int PICindex = 0;       // the field last right-clicked: target of the field menu and dialogs
    bool GLGS = false;      // formula-pick mode
    bool GLGSClkENB = false;
    int GLGSID = 0;         // the operand picked last
    QSet<int> FieldSelected; // ids of the selected fields
    double PaperPressX = 0; // last press on the paper, twips
    double PaperPressY = 0;
};

} // namespace rz
