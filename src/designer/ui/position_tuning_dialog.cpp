/*
 * Tunes the place and size of one designer field through four millimetre text boxes. The
 * constructor fills them from PositionBoxesOf the current field. The arrow and plus/minus buttons
 * each step one box by 1 mm through StepMillimetreBox, which beeps when the box holds no number.
 * Nothing reaches the field before 确定. ApplyPositionBoxes then checks the four texts against the
 * paper and either returns a refusal, shown while the dialog stays open, or new PX, PY, WH and HT
 * values that are copied into the field.
 */
#include "designer/ui/position_tuning_dialog.h"

#include "platform/ui_services.h"
#include "designer/ui/field_dialog_support.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz {

PositionTuningDialog::PositionTuningDialog(const DesignerLink &link) : link_(link)
{
    setObjectName(QStringLiteral("FormWZWT"));
    buildControls();
    SetUpFieldDialog(this, Twips(4545), Twips(4575));

    const TemplateField *field = AttachToCurrentField(this, link_, editedFieldIndex_);
    if (!field)
        return;
    // The caption is the field's LB text, "_" and its index, for example "<LB text>_3" for field
    // 3.
    captionLabel_->setText(field->LB.text() + QLatin1Char('_') + QString::number(editedFieldIndex_));
    const PositionBoxes b = PositionBoxesOf(*field);
    leftBox_->setText(b.left);
    topBox_->setText(b.top);
    widthBox_->setText(b.width);
    heightBox_->setText(b.height);
}

void PositionTuningDialog::buildControls()
{
    auto *top = new QVBoxLayout(this);

    captionLabel_ = new QLabel(QStringLiteral("字段定义"), this);
    captionLabel_->setObjectName(QStringLiteral("Label2"));
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSizeF(12);
    captionLabel_->setFont(headingFont);
    captionLabel_->setStyleSheet(QStringLiteral("color: blue"));
    top->addWidget(captionLabel_);

    auto *frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto *f3 = new QVBoxLayout(frame3);

    auto *frame1 = new QGroupBox(frame3);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(frame1);
    // All four boxes go through the same millimetre key filter.
    auto *keys = new MillimetreKeyFilter(this);
    const char *captions[] = {"与左边距离", "与上边距离", "宽度", "高度"};
    // Pointers to the member pointers let the loop fill leftBox_ through heightBox_ in caption
    // order.
    QLineEdit **boxes[] = {&leftBox_, &topBox_, &widthBox_, &heightBox_};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(frame1);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        keys->guard(box);
        *boxes[i] = box;
        g1->addWidget(new QLabel(QString::fromUtf8(captions[i]), frame1), i, 0);
        g1->addWidget(box, i, 1);
        g1->addWidget(new QLabel(QStringLiteral("毫米"), frame1), i, 2);
    }
    f3->addWidget(frame1);

    auto *frame2 = new QGroupBox(frame3);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g2 = new QGridLayout(frame2);
    struct Step {
        int number;
        const char *caption;
        const char *tip;
        QLineEdit *box;
        double deltaMm;
        int row, column;
    };
    // Arrows as a cross for the place; "+"/"-" pairs for the size.
    const Step steps[] = {
        {3, "↑", "上移1毫米", topBox_, -1, 0, 1},     {1, "←", "左移1毫米", leftBox_, -1, 1, 0},
        {2, "→", "右移1毫米", leftBox_, +1, 1, 2},    {4, "↓", "下移1毫米", topBox_, +1, 2, 1},
        {8, "+", "宽加1毫米", widthBox_, +1, 0, 4},   {7, "-", "宽减1毫米", widthBox_, -1, 0, 5},
        {10, "+", "高加1毫米", heightBox_, +1, 2, 4}, {9, "-", "高减1毫米", heightBox_, -1, 2, 5},
    };
    g2->addWidget(new QLabel(QStringLiteral("宽"), frame2), 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("高"), frame2), 2, 3);
    for (const Step &s : steps) {
        auto *b = new QPushButton(QString::fromUtf8(s.caption), frame2);
        b->setObjectName(QStringLiteral("Command%1").arg(s.number));
        b->setToolTip(QString::fromUtf8(s.tip));
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        g2->addWidget(b, s.row, s.column);
        QLineEdit *box = s.box;
        const Millimetres delta(s.deltaMm);
        // Box and delta are captured by value, so each button keeps its own box and step.
        connect(b, &QPushButton::clicked, this, [this, box, delta] { step(box, delta); });
    }
    f3->addWidget(frame2);
    top->addWidget(frame3, 1);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Command5"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command6"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &PositionTuningDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

PositionBoxes PositionTuningDialog::boxes() const
{
    return {leftBox_->text(), topBox_->text(), widthBox_->text(), heightBox_->text()};
}

void PositionTuningDialog::step(QLineEdit *box, Millimetres delta)
{
    // A box emptied or pasted over with no number takes no step.
    if (const std::optional<QString> text = StepMillimetreBox(box->text(), delta))
        box->setText(*text);
    else
        QApplication::beep();
}

void PositionTuningDialog::accept()
{
    // The field the dialog was opened for, also when another one was right-clicked since.
    TemplateField *field = link_.field(editedFieldIndex_);
    if (!field) {
        close();
        return;
    }
    const PositionOutcome outcome = ApplyPositionBoxes(boxes(), *field, link_.paper());
    // A refused geometry leaves the field untouched and the dialog open, so the user can correct
    // the boxes.
    if (!outcome.geometry) {
        ui().message(outcome.refusal, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    field->PX = outcome.geometry->PX;
    field->PY = outcome.geometry->PY;
    field->WH = outcome.geometry->WH;
    field->HT = outcome.geometry->HT;
    // Redraws before closing, so the canvas shows the field's new box.
    link_.redraw();
    close();
}

PositionTuningDialog *ShowPositionDialog(const DesignerLink &link)
{
    // Uses the position slot of FieldDialogSlots, like the other two field dialogs.
    return ShowFieldDialogOnce(FieldDialogSlots().position, link);
}

} // namespace rz
