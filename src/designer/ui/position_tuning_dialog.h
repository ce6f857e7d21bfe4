#pragma once
// The position fine-tuning dialog (FormWZWT, 位置微调): a field's distance from the paper's
// left and top edges and its size in millimetres, changed by typing or in steps of 1 mm, and
// applied on 确定 to the field the dialog was opened for, kept on the paper.
#include "designer/designer_link.h"
#include "designer/position_tuning.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace rz {

class PositionTuningDialog : public QWidget {
    Q_OBJECT
public:
    // Opens on the designer's current field (menuFieldId); the caller shows it.
    explicit PositionTuningDialog(const DesignerLink &link);

    int editedFieldIndex() const { return editedFieldIndex_; }
    PositionBoxes boxes() const;

private:
    void buildControls();
    void step(QLineEdit *box, Millimetres delta);
    void accept();

    DesignerLink link_;
    int editedFieldIndex_ = 0;

    QLabel *captionLabel_ = nullptr;
    QLineEdit *leftBox_ = nullptr, *topBox_ = nullptr, *widthBox_ = nullptr, *heightBox_ = nullptr;
};

// 位置微调 (LMSJWZWT): the fine-tuning dialog for the field menuFieldId names.
PositionTuningDialog *ShowPositionDialog(const DesignerLink &link);

} // namespace rz
