#pragma once
// State of the designer window that its canvas, commands and dialogs share.
#include "platform/lengths.h"

#include <QSet>
#include <QString>

namespace rz {

struct DesignerState {
    QString handedInTemplatePath; // a .vqx path handed in from outside; the import takes and empties it (ShellVqxName)
    int menuFieldId = 0;          // the field last right-clicked: target of the field menu and dialogs (PICindex)
    bool formulaPickMode = false; // clicks on field boxes pick formula operands (GLGS)
    bool formulaPickClickAllowed = false; // the next field click may become an operand (GLGSClkENB)
    int lastPickedOperandId = 0;          // the operand picked last, framed in red (GLGSID)
    QSet<int> selectedFieldIds;           // ids of the selected fields (FieldSelected)
    Twips paperPressX;                    // last press on the paper
    Twips paperPressY;
};

} // namespace rz
