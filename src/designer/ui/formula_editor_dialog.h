#pragma once
// The formula editor (FormGLGS, 关联公式) of the designer's current field. A keypad of
// digits, the point and the operators, and fields picked on the canvas, build the formula;
// 清除 is the only way back. The designer is in formula-pick mode while the editor is open.
#include "designer/designer_link.h"
#include "designer/formula_editing.h"

#include <QWidget>

class QLabel;
class QLayout;
class QPlainTextEdit;

namespace rz {

class FormulaEditorDialog : public QWidget {
    Q_OBJECT
public:
    // Opens on the designer's current field (menuFieldId) and allows the next field click.
    explicit FormulaEditorDialog(const DesignerLink &link);

    // The formula being edited.
    const QString &formula() const { return draft_.stored; }
    int editedFieldIndex() const { return editedFieldIndex_; }

    // A click on field box fieldId in formula-pick mode: taken as the next operand when the
    // keypad allows one and the field is not the edited one. Then it is the operand picked
    // last (framed in red) and the designer redraws. Returns whether it was taken.
    bool pickField(int fieldId);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QLayout *buildKeypad(QWidget *parent);
    QLayout *buildButtonRow();
    void showDraft();
    FieldKindLookup kindLookup() const;

    DesignerLink link_;
    int editedFieldIndex_ = 0;
    FormulaDraft draft_;

    QLabel *captionLabel_ = nullptr;
    QPlainTextEdit *formulaText_ = nullptr;
};

// 关联公式 (LMSJGLGS): formula-pick mode on with field clicks not yet allowed, then the editor
// for the field menuFieldId names.
FormulaEditorDialog *ShowFormulaEditor(const DesignerLink &link);

// A click on field box fieldId that the canvas took in formula-pick mode: the open editor
// appends it when it may (see FormulaEditorDialog::pickField). False when no editor is open.
bool PickFormulaOperand(int fieldId);

} // namespace rz
