/*
 * Runs the formula editor window, whose only edit state is the FormulaDraft draft_.
 * ShowFormulaEditor switches the shared designer state into formula-pick mode with field clicks
 * not yet allowed, before the dialog is built. The constructor then opens the draft from the
 * field's stored formula. Keypad keys, 清除 and canvas clicks routed through PickFormulaOperand and
 * pickField change the draft through the Formula functions, which share the
 * formulaPickClickAllowed flag. showDraft then displays draft_.display. 确定 copies draft_.stored
 * into the field, found again by index, and every close turns pick mode off and redraws.
 */
#include "designer/ui/formula_editor_dialog.h"

#include "platform/ui_services.h"
#include "shared/ui/window_helpers.h"
#include "designer/ui/field_dialog_support.h"
#include "designer/ui/designer_paper_widget.h"
#include "shared/ui/screen_twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace rz {

FormulaEditorDialog::FormulaEditorDialog(const DesignerLink &link) : link_(link)
{
    setObjectName(QStringLiteral("FormGLGS"));
    buildControls();
    SetUpFieldDialog(this, Twips(5355), Twips(3645));
    SetFormTopmost(this);

    const TemplateField *field = AttachToCurrentField(this, link_, editedFieldIndex_);
    if (!field)
        return;
    captionLabel_->setText(FormulaEditorCaption(field->LB.text(), editedFieldIndex_));
    // The draft resolves field ids to kind texts through kindLookup and reads the shared
    // click-allowed flag as it opens.
    draft_ = OpenFormulaDraft(field->Formula, kindLookup(), link_.state->formulaPickClickAllowed);
    showDraft();
}

void FormulaEditorDialog::buildControls()
{
    auto *top = new QVBoxLayout(this);
    auto *frame = new QGroupBox(this);
    auto *fl = new QVBoxLayout(frame);

    captionLabel_ = new QLabel(QStringLiteral("字段定义"), frame);
    captionLabel_->setObjectName(QStringLiteral("Label2"));
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSizeF(12);
    captionLabel_->setFont(headingFont);
    captionLabel_->setStyleSheet(QStringLiteral("color: blue"));
    fl->addWidget(captionLabel_);

    formulaText_ = new QPlainTextEdit(frame);
    formulaText_->setObjectName(QStringLiteral("Text1"));
    // The display is read-only, so the formula changes only through the keypad, 清除 and field
    // picks.
    formulaText_->setReadOnly(true);
    formulaText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    formulaText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse presses land on the viewport, not on the QPlainTextEdit itself, so the filter watches
    // the viewport.
    formulaText_->viewport()->installEventFilter(this);
    fl->addWidget(formulaText_, 1);

    fl->addLayout(buildKeypad(frame));
    top->addWidget(frame, 1);
    top->addLayout(buildButtonRow());
}

QLayout *FormulaEditorDialog::buildKeypad(QWidget *parent)
{
    // The keypad: 0-4 and "." over 5-9, then after a gap "+ * &" over "- /".
    auto *pad = new QGridLayout;
    pad->setSpacing(2);
    // A key is 495 twips square in pixels, and at least 1 pixel.
    const int key = std::max(1, ToPixels(this, Twips(495)));
    auto makeKey = [parent, key](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setFixedSize(key, key);
        b->setAutoDefault(false);
        return b;
    };
    for (int d = 0; d <= 9; ++d) {
        QPushButton *b = makeKey(QStringLiteral("Command1_%1").arg(d), QString::number(d));
        // Digits sit at row d / 5 and column d % 5. For example, 7 goes to row 1, column 2.
        pad->addWidget(b, d / 5, d % 5);
        connect(b, &QPushButton::clicked, this, [this, d] {
            bool scratch = false;
            // The conditional yields an lvalue: the designer's flag while the designer is alive,
            // otherwise a local scratch bool, so the call never touches a designer state that is
            // gone.
            FormulaPressDigit(draft_, d, link_.alive() ? link_.state->formulaPickClickAllowed : scratch);
            showDraft();
        });
    }
    QPushButton *point = makeKey(QStringLiteral("Command2_4"), QStringLiteral("."));
    pad->addWidget(point, 0, 5);
    connect(point, &QPushButton::clicked, this, [this] {
        FormulaPressPoint(draft_);
        showDraft();
    });
    // Column 6 is left empty as a gap half a key wide between the digits and the operators.
    pad->setColumnMinimumWidth(6, key / 2);
    struct Op {
        int index;
        const char *caption;
        QChar op;
        const char *tip;
        int row, column;
    };
    // The & key's caption is "&&" because a single & in a QPushButton caption marks a shortcut
    // letter; "&&" shows one &. Its empty tip means it gets no tooltip.
    const Op ops[] = {
        {0, "+", u'+', "加", 0, 7}, {1, "-", u'-', "减", 1, 7}, {2, "*", u'*', "乘", 0, 8},
        {3, "/", u'/', "除", 1, 8}, {7, "&&", u'&', "", 0, 9},
    };
    for (const Op &o : ops) {
        QPushButton *b = makeKey(QStringLiteral("Command2_%1").arg(o.index), QString::fromUtf8(o.caption));
        if (*o.tip)
            b->setToolTip(QString::fromUtf8(o.tip));
        pad->addWidget(b, o.row, o.column);
        const QChar op = o.op;
        connect(b, &QPushButton::clicked, this, [this, op] {
            bool scratch = false;
            FormulaPressOperator(draft_, op, link_.alive() ? link_.state->formulaPickClickAllowed : scratch);
            showDraft();
        });
    }
    auto *padRow = new QHBoxLayout;
    padRow->addLayout(pad);
    padRow->addStretch();
    return padRow;
}

QLayout *FormulaEditorDialog::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    QPushButton *help = MakeDialogButton(this, "Command6", "说明");
    QPushButton *clear = MakeDialogButton(this, "Command5", "清除");
    QPushButton *ok = MakeDialogButton(this, "Command3", "确定");
    QPushButton *cancel = MakeDialogButton(this, "Command4", "取消");
    for (QPushButton *b : {help, clear, ok, cancel})
        buttons->addWidget(b);

    connect(help, &QPushButton::clicked, this,
            [] { ui().message(FormulaHelpText(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Exclamation); });
    connect(clear, &QPushButton::clicked, this, [this] {
        bool scratch = false;
        FormulaClear(draft_, link_.alive() ? link_.state->formulaPickClickAllowed : scratch);
        showDraft();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // A field deleted while the editor was open takes no formula.
        if (TemplateField *field = link_.field(editedFieldIndex_))
            field->Formula = draft_.stored;
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

FieldKindLookup FormulaEditorDialog::kindLookup() const
{
    // The lambda holds its own copy of the link, so lookups do not go through this dialog.
    const DesignerLink link = link_;
    return [link](int id) -> std::optional<QString> {
        if (const TemplateField *f = link.field(id))
            return f->LB.text();
        return std::nullopt;
    };
}

void FormulaEditorDialog::showDraft()
{
    formulaText_->setPlainText(draft_.display);
    // Moving the cursor to the end keeps the newest part of a long, wrapped formula in view.
    formulaText_->moveCursor(QTextCursor::End);
}

bool FormulaEditorDialog::pickField(int fieldId)
{
    // A pick is refused when the designer is gone, pick mode is off, the id names no field, or
    // FormulaPickField declines it. Only a taken pick marks the operand and redraws.
    if (!link_.alive() || !link_.state->formulaPickMode)
        return false;
    const TemplateField *field = link_.field(fieldId);
    if (!field)
        return false;
    if (!FormulaPickField(draft_, fieldId, field->LB.text(), editedFieldIndex_, link_.state->formulaPickClickAllowed))
        return false;
    link_.state->lastPickedOperandId = fieldId;
    showDraft();
    link_.redraw();
    return true;
}

bool FormulaEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the display empties the clipboard, so nothing copied from it travels on.
    if (watched == formulaText_->viewport() && event->type() == QEvent::MouseButtonPress)
        ui().setClipboardText(QString());
    return QWidget::eventFilter(watched, event);
}

void FormulaEditorDialog::closeEvent(QCloseEvent *event)
{
    // Leaving pick mode on close returns canvas clicks to normal for the designer.
    if (link_.alive())
        link_.state->formulaPickMode = false;
    link_.redraw();
    event->accept();
}

FormulaEditorDialog *ShowFormulaEditor(const DesignerLink &link)
{
    QPointer<FormulaEditorDialog> &slot = FieldDialogSlots().formula;
    // Pick mode is set up only when no editor is open yet and the current field exists, so
    // reopening an open editor keeps its pick state.
    if (!slot && link.alive() && link.field(link.state->menuFieldId)) {
        link.state->formulaPickMode = true;
        link.state->formulaPickClickAllowed = false;
    }
    return ShowFieldDialogOnce(slot, link);
}

bool PickFormulaOperand(int fieldId)
{
    FormulaEditorDialog *editor = FieldDialogSlots().formula.data();
    return editor && editor->pickField(fieldId);
}

} // namespace rz
