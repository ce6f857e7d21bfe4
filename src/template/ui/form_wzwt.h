#pragma once
// The position fine-tuning dialog FormWZWT (位置微调): a field's distance from the paper's
// left and top edges and its size in millimetres, changed by typing or in steps of 1 mm, and
// applied on 确定 to the field the dialog was opened for, kept on the paper.
#include "template/designer_link.h"
#include "template/position_tuning.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace rz {

class FormWZWT : public QWidget {
    Q_OBJECT
public:
    // Opens on the designer's current field (PICindex); the caller shows it.
    explicit FormWZWT(const DesignerLink &link);

    int EditedFieldIndex() const { return editedFieldIndex_; }
    PositionBoxes boxes() const;

private:
    void buildControls();
    void step(QLineEdit *box, double delta);
    void accept();

    DesignerLink link_;
    int editedFieldIndex_ = 0;

    QLabel *label2_ = nullptr;
    QLineEdit *text1_ = nullptr, *text2_ = nullptr, *text3_ = nullptr, *text4_ = nullptr;
};

// 位置微调 (LMSJWZWT): the fine-tuning dialog for the field PICindex names.
FormWZWT *ShowPositionDialog(const DesignerLink &link);

} // namespace rz
