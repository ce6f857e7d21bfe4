/*
 * Builds and drives the modeless field-properties window for one designer field. The constructor
 * lays out every control, attaches to the designer's current field, takes the kind order from the
 * mode key of the data ini file, opens a FieldPropertiesForm from the field, and paints it. Each
 * control writes straight into form_ from its click or textEdited handler. Handlers whose change
 * can alter other controls then call showForm, which repaints every control from form_. The field
 * itself is written only by accept, which looks it up again by index, and every close asks the
 * designer to redraw.
 */
#include "designer/ui/field_properties_dialog.h"

#include "platform/program_folder.h"
#include "platform/ui_services.h"
#include "shared/ini_settings.h"
#include "designer/ui/field_dialog_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rz {
namespace {

// The constructor and chooseOrder both read and write the kind order under this key, in the
// unnamed section of the data ini file.
const QString kModeKey = QStringLiteral("mode");

// The small square beside a border check box, with the line that border draws (Shape1/Line2).
class BorderSample : public QWidget {
public:
    // The 22 by 22 size is fixed, so the inset square painted below stays the same on every
    // sample.
    BorderSample(BorderLine line, QWidget *parent) : QWidget(parent), line_(line) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // rect() spans 0..21, so the dotted square runs from (2,2) to (18,18), and the black
        // border line is drawn along it.
        const QRect r = rect().adjusted(2, 2, -3, -3);
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1));
        switch (line_) {
        case BorderLine::Left: p.drawLine(r.topLeft(), r.bottomLeft()); break;
        case BorderLine::Right: p.drawLine(r.topRight(), r.bottomRight()); break;
        case BorderLine::Top: p.drawLine(r.topLeft(), r.topRight()); break;
        case BorderLine::Bottom: p.drawLine(r.bottomLeft(), r.bottomRight()); break;
        case BorderLine::TopLeftToBottomRight: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case BorderLine::TopRightToBottomLeft: p.drawLine(r.topRight(), r.bottomLeft()); break;
        }
    }

private:
    // Set once from static_cast<BorderLine>(i) in buildBordersAndMargins, so the enum's order
    // decides which line stands beside check box i.
    BorderLine line_;
};

// Builds indexed object names, for example Indexed("Option3", 4) gives "Option3_4".
QString Indexed(const char *name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }

// The text is replaced only when it differs, because QLineEdit::setText clears the undo history
// and moves the cursor, which would disturb a box the user is typing in.
void ShowCheckedText(QCheckBox *check, QLineEdit *box, const CheckedText &state)
{
    check->setChecked(state.ticked);
    box->setEnabled(state.enabled);
    if (box->text() != state.text)
        box->setText(state.text);
}

} // namespace

FieldPropertiesDialog::FieldPropertiesDialog(const DesignerLink &link) : link_(link)
{
    setObjectName(QStringLiteral("FormBQSX"));
    buildControls();
    SetUpFieldDialog(this, Twips(5700), Twips(6975));

    // On failure, the dialog keeps the opening state from buildControls, form_ stays default-built
    // and orderShown_ stays false, so neither order button is checked.
    const TemplateField *field = AttachToCurrentField(this, link_, editedFieldIndex_);
    if (!field)
        return;

    // Writing the order straight back stores it as KindOrderModeText spells it, whatever text the
    // key held before.
    const FieldKindOrder order = FieldKindOrderFromMode(ReadIniValue(DataIniPath(), UnnamedSection, kModeKey));
    form_ = OpenFieldPropertiesForm(*field, order);
    // This must be set before showForm, which checks an order button only when this flag is true.
    orderShown_ = true;
    WriteIniValue(DataIniPath(), UnnamedSection, kModeKey, KindOrderModeText(order));
    showForm();
}

void FieldPropertiesDialog::buildControls()
{
    auto *top = new QVBoxLayout(this);
    top->addLayout(buildKindOrderRow());

    auto *frame = new QGroupBox(this);
    auto *frameRow = new QHBoxLayout(frame);
    kindList_ = new QListWidget(frame);
    kindList_->setObjectName(QStringLiteral("List1"));
    kindList_->setFixedWidth(120);
    frameRow->addWidget(kindList_);
    // Only user moves reach this handler, because showForm blocks the list's signals while it
    // refills it. A row of -1 means there is no current item, so no kind is chosen. ChooseKind can
    // change the other properties, so the whole form is repainted.
    connect(kindList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        ChooseKind(form_, kindList_->item(row)->text());
        showForm();
    });

    auto *right = new QVBoxLayout;
    frameRow->addLayout(right);
    right->addWidget(buildPropertiesGroup(frame));
    right->addWidget(buildAlignmentGroup(frame));
    right->addLayout(buildBordersAndMargins(frame));
    top->addWidget(frame, 1);
    top->addLayout(buildButtonRow());

    // The opening state before a field fills it: the pitch box shows "0", the left and top
    // alignments are chosen.
    pitchText_->setText(QStringLiteral("0"));
    // Index 0 is 左对齐 and index 3 is 上对齐, matching alignLR = 1 and alignTB = 1 in showForm's
    // mapping.
    alignButtons_[0]->setChecked(true);
    alignButtons_[3]->setChecked(true);
}

// 字段排列: the two orders of the kind list.
QLayout *FieldPropertiesDialog::buildKindOrderRow()
{
    auto *orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("字段排列:"), this));
    const char *orderCaptions[] = {"快递优先", "票据优先"};
    auto *orderGroup = new QButtonGroup(this);
    // Button i gets group id i. Index 0 stands for ExpressFirst and index 1 for BillFirst, the
    // same mapping showForm uses to check a button.
    for (int i = 0; i < 2; ++i) {
        kindOrderButtons_[size_t(i)] = new QRadioButton(QString::fromUtf8(orderCaptions[i]), this);
        kindOrderButtons_[size_t(i)]->setObjectName(Indexed("Option1", i));
        orderGroup->addButton(kindOrderButtons_[size_t(i)], i);
        orderRow->addWidget(kindOrderButtons_[size_t(i)]);
        const auto order = i == 0 ? FieldKindOrder::ExpressFirst : FieldKindOrder::BillFirst;
        // clicked fires only on user clicks, not on setChecked, so showForm checking a button does
        // not call chooseOrder again.
        connect(kindOrderButtons_[size_t(i)], &QRadioButton::clicked, this, [this, order] { chooseOrder(order); });
    }
    orderRow->addStretch();
    return orderRow;
}

// 属性: the ticks and their texts.
QGroupBox *FieldPropertiesDialog::buildPropertiesGroup(QWidget *parent)
{
    auto *props = new QGroupBox(QStringLiteral("属性"), parent);
    auto *pg = new QGridLayout(props);
    auto makeCheck = [props](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), props);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto makeBox = [props](const char *name) {
        auto *t = new QLineEdit(props);
        t->setObjectName(QLatin1String(name));
        return t;
    };
    shrinkBox_ = makeCheck("Check2", "自动缩小");
    noPrintBox_ = makeCheck("Check6", "不打印");
    spacingBox_ = makeCheck("Check1", "均列打印");
    formatBox_ = makeCheck("Check5", "格式化");
    prefixBox_ = makeCheck("Check3", "前缀");
    suffixBox_ = makeCheck("Check4", "后缀");
    pitchText_ = makeBox("Text2");
    formatText_ = makeBox("Text4");
    prefixText_ = makeBox("Text1");
    suffixText_ = makeBox("Text3");
    lineSpacingText_ = makeBox("Text5");
    pg->addWidget(shrinkBox_, 0, 0);
    pg->addWidget(noPrintBox_, 0, 1, 1, 2);
    pg->addWidget(spacingBox_, 1, 0);
    pg->addWidget(new QLabel(QStringLiteral("间距"), props), 1, 1);
    pg->addWidget(pitchText_, 1, 2);
    pg->addWidget(formatBox_, 2, 0);
    pg->addWidget(new QLabel(QStringLiteral("字串"), props), 2, 1);
    pg->addWidget(formatText_, 2, 2);
    pg->addWidget(prefixBox_, 3, 0);
    pg->addWidget(new QLabel(QStringLiteral("字符"), props), 3, 1);
    pg->addWidget(prefixText_, 3, 2);
    pg->addWidget(suffixBox_, 4, 0);
    pg->addWidget(new QLabel(QStringLiteral("字符"), props), 4, 1);
    pg->addWidget(suffixText_, 4, 2);
    pg->addWidget(new QLabel(QStringLiteral("折行间距"), props), 5, 0);
    pg->addWidget(lineSpacingText_, 5, 1, 1, 2);

    // Of the property texts, only the pitch box is put under the millimetre key filter.
    auto *keys = new MillimetreKeyFilter(this);
    keys->guard(pitchText_);

    // Each tick goes through its Set function and then repaints, because ShowCheckedText also
    // applies the enabled state of the tick's text box from form_.
    auto wireCheck = [this](QCheckBox *c, void (*set)(FieldPropertiesForm &, bool)) {
        connect(c, &QCheckBox::clicked, this, [this, set](bool ticked) {
            set(form_, ticked);
            showForm();
        });
    };
    wireCheck(spacingBox_, &SetSpacing);
    wireCheck(shrinkBox_, &SetShrink);
    wireCheck(prefixBox_, &SetPrefix);
    wireCheck(suffixBox_, &SetSuffix);
    wireCheck(formatBox_, &SetFormat);
    wireCheck(noPrintBox_, &SetNoPrint);
    // textEdited fires for typing but not for setText, so showForm's updates never loop back.
    // Texts go into form_ without a repaint.
    connect(pitchText_, &QLineEdit::textEdited, this, [this](const QString &t) { form_.spacing.text = t; });
    connect(formatText_, &QLineEdit::textEdited, this, [this](const QString &t) { form_.format.text = t; });
    connect(prefixText_, &QLineEdit::textEdited, this, [this](const QString &t) { form_.prefix.text = t; });
    connect(suffixText_, &QLineEdit::textEdited, this, [this](const QString &t) { form_.suffix.text = t; });
    connect(lineSpacingText_, &QLineEdit::textEdited, this, [this](const QString &t) { form_.lineSpacing = t; });
    return props;
}

// 对齐: left-right and top-bottom.
QGroupBox *FieldPropertiesDialog::buildAlignmentGroup(QWidget *parent)
{
    auto *align = new QGroupBox(QStringLiteral("对齐"), parent);
    auto *ag = new QGridLayout(align);
    const char *alignCaptions[] = {"左对齐", "中对齐", "右对齐", "上对齐", "中对齐", "下对齐"};
    auto *lr = new QButtonGroup(this);
    auto *tb = new QButtonGroup(this);
    ag->addWidget(new QLabel(QStringLiteral("左右对齐:"), align), 0, 0, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("上下对齐:"), align), 2, 0, 1, 3);
    // Buttons 0..2 go to the left-right group and 3..5 to the top-bottom group, each with value i
    // % 3 + 1. For example, i = 4 goes in row 3, column 1, and stores alignTB = 2, which showForm
    // maps back to index 2 + 2 = 4.
    for (int i = 0; i < 6; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(alignCaptions[i]), align);
        o->setObjectName(Indexed("Option3", i));
        alignButtons_[size_t(i)] = o;
        (i < 3 ? lr : tb)->addButton(o, i % 3 + 1);
        ag->addWidget(o, i < 3 ? 1 : 3, i % 3);
        const bool leftRight = i < 3;
        const int value = i % 3 + 1;
        // Alignment clicks change no other control, so there is no repaint.
        connect(o, &QRadioButton::clicked, this,
                [this, leftRight, value] { (leftRight ? form_.alignLR : form_.alignTB) = value; });
    }
    return align;
}

// 边框 and 边距 side by side.
QLayout *FieldPropertiesDialog::buildBordersAndMargins(QWidget *parent)
{
    auto *lowRow = new QHBoxLayout;
    auto *borders = new QGroupBox(QStringLiteral("边框"), parent);
    auto *bg = new QGridLayout(borders);
    // Check box i sits in row i / 2 and column (i % 2) * 2, with its sample to the right. For
    // example, i = 3 takes row 1, columns 2 and 3.
    for (int i = 0; i < 6; ++i) {
        auto *c = new QCheckBox(borders);
        c->setObjectName(Indexed("Check7", i));
        borderBoxes_[size_t(i)] = c;
        auto *sample = new BorderSample(static_cast<BorderLine>(i), borders);
        sample->setObjectName(Indexed("Shape1", i));
        bg->addWidget(c, i / 2, (i % 2) * 2);
        bg->addWidget(sample, i / 2, (i % 2) * 2 + 1);
        connect(c, &QCheckBox::clicked, this, [this, i](bool ticked) { form_.lines[size_t(i)] = ticked; });
    }
    lowRow->addWidget(borders);

    auto *margins = new QGroupBox(QStringLiteral("边距"), parent);
    auto *mg = new QGridLayout(margins);
    const char *marginCaptions[] = {"左", "右", "上", "下"};
    // The margins go left, right, top, bottom into Text6..Text9. For example, i = 2 (上) lands in
    // row 1, columns 0 and 1.
    for (int i = 0; i < 4; ++i) {
        auto *t = new QLineEdit(margins);
        t->setObjectName(QStringLiteral("Text%1").arg(6 + i));
        marginTexts_[size_t(i)] = t;
        mg->addWidget(new QLabel(QString::fromUtf8(marginCaptions[i]), margins), i / 2, (i % 2) * 2);
        mg->addWidget(t, i / 2, (i % 2) * 2 + 1);
        connect(t, &QLineEdit::textEdited, this, [this, i](const QString &s) { form_.margins[size_t(i)] = s; });
    }
    lowRow->addWidget(margins);
    return lowRow;
}

QLayout *FieldPropertiesDialog::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    QPushButton *help = MakeDialogButton(this, "Command3", "说明");
    QPushButton *ok = MakeDialogButton(this, "Command1", "确定");
    QPushButton *cancel = MakeDialogButton(this, "Command2", "取消");
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    connect(help, &QPushButton::clicked, this, [] {
        ui().message(FieldPropertiesHelpText(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
    });
    connect(ok, &QPushButton::clicked, this, &FieldPropertiesDialog::accept);
    // Cancel closes without storing form_, but closeEvent still asks for a redraw.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

void FieldPropertiesDialog::showForm()
{
    // Check boxes and buttons react to clicks only; the list reacts to every change of row.
    const QSignalBlocker blockList(kindList_);

    // Until the opening or a click has chosen an order, both order buttons stay unchecked.
    if (orderShown_)
        kindOrderButtons_[form_.order == FieldKindOrder::BillFirst ? 1 : 0]->setChecked(true);
    const QStringList kinds = OfferedFieldKinds(form_.order);
    QStringList shown;
    for (int i = 0; i < kindList_->count(); ++i)
        shown << kindList_->item(i)->text();
    // The list is rebuilt only when its texts differ from the offered kinds, so an unchanged list
    // keeps its items.
    if (shown != kinds) {
        kindList_->clear();
        kindList_->addItems(kinds);
    }
    // An empty or unoffered listKind gives row -1. The selection is then cleared as well, so no
    // item appears chosen.
    const int row = form_.listKind.isEmpty() ? -1 : kinds.indexOf(form_.listKind);
    kindList_->setCurrentRow(row);
    if (row < 0)
        kindList_->clearSelection();

    shrinkBox_->setChecked(form_.shrink);
    noPrintBox_->setChecked(form_.noPrint);
    ShowCheckedText(spacingBox_, pitchText_, form_.spacing);
    ShowCheckedText(formatBox_, formatText_, form_.format);
    ShowCheckedText(prefixBox_, prefixText_, form_.prefix);
    ShowCheckedText(suffixBox_, suffixText_, form_.suffix);
    if (lineSpacingText_->text() != form_.lineSpacing)
        lineSpacingText_->setText(form_.lineSpacing);

    // This expects alignLR and alignTB in 1..3, as the click handlers store them. For example,
    // alignTB = 3 checks button 5 (下对齐).
    alignButtons_[size_t(form_.alignLR - 1)]->setChecked(true);
    alignButtons_[size_t(form_.alignTB + 2)]->setChecked(true);
    // Middle and bottom alignment are enabled or disabled together by a single flag, and top
    // always stays enabled.
    alignButtons_[4]->setEnabled(form_.alignTBMiddleBottomEnabled);
    alignButtons_[5]->setEnabled(form_.alignTBMiddleBottomEnabled);

    for (size_t i = 0; i < borderBoxes_.size(); ++i)
        borderBoxes_[i]->setChecked(form_.lines[i]);
    for (size_t i = 0; i < marginTexts_.size(); ++i)
        if (marginTexts_[i]->text() != form_.margins[i])
            marginTexts_[i]->setText(form_.margins[i]);
}

void FieldPropertiesDialog::chooseOrder(FieldKindOrder order)
{
    // The order is saved to the ini file at once, so it is kept even when the dialog is later
    // cancelled.
    SwitchKindOrder(form_, order);
    orderShown_ = true;
    WriteIniValue(DataIniPath(), UnnamedSection, kModeKey, KindOrderModeText(order));
    showForm();
}

void FieldPropertiesDialog::accept()
{
    // The field the dialog was opened for; one deleted meanwhile takes nothing.
    if (TemplateField *field = link_.field(editedFieldIndex_))
        StoreFieldPropertiesForm(form_, *field);
    close();
}

void FieldPropertiesDialog::closeEvent(QCloseEvent *event)
{
    // Every way of closing comes through here, so the canvas is always redrawn.
    link_.redraw();
    event->accept();
}

FieldPropertiesDialog *ShowFieldPropertiesDialog(const DesignerLink &link)
{
    // Goes through the properties slot of FieldDialogSlots, the same mechanism the formula and
    // position dialogs use.
    return ShowFieldDialogOnce(FieldDialogSlots().properties, link);
}

} // namespace rz
