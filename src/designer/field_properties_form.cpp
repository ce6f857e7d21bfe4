/*
 * Builds and edits the widget-free state of the field properties dialog, and writes that state
 * back onto a field. OpenFieldPropertiesForm replays the stored properties through the same
 * ChooseKind and Set* calls a click would make, so the kind rules in ApplyKindRules and the rule
 * that spacing and shrink exclude each other decide what opens ticked. Each Set* call first turns
 * a tick the current kind refuses into an untick, then returns early when nothing changes.
 * StoreFieldPropertiesForm copies the boxes' texts onto the field with no further checks, so an
 * unticked box writes its cleared or reset text.
 */
#include "designer/field_properties_form.h"

#include "platform/install_settings.h"

namespace rz {
namespace {

// Check boxes are stored as "1" and "0".
QString TickText(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }

// The option buttons: 1 left or top, 2 middle, 3 right or bottom.
int AlignChoice(HorizontalAlign align)
{
    // Any value other than Centre or Right, Left included, maps to 1.
    return align == HorizontalAlign::Centre ? 2 : align == HorizontalAlign::Right ? 3 : 1;
}
int AlignChoice(VerticalAlign align)
{
    return align == VerticalAlign::Middle ? 2 : align == VerticalAlign::Bottom ? 3 : 1;
}

// Only unticks boxes a kind refuses and never ticks one, so it can run again on every kind change.
// It goes by form.kind(), so listKind must already be set when it runs.
void ApplyKindRules(FieldPropertiesForm &form)
{
    const FieldKind kind = form.kind();
    if (kind == FieldKindId::Author || kind == FieldKindId::TickOption) {
        SetSpacing(form, false);
        SetShrink(form, false);
    }
    if (kind == FieldKindId::Author)
        SetNoPrint(form, false);
    if (!kind.keepsPrefix()) {
        SetPrefix(form, false);
        SetSuffix(form, false);
    }
    if (!kind.takesFormat())
        SetFormat(form, false);
    // A table's rows start at the top of the box; only top alignment makes sense there.
    form.alignTBMiddleBottomEnabled = kind != FieldKindId::MultiLineTable;
    // With middle and bottom disabled, the choice falls back to top, so a disabled option never
    // stays selected.
    if (!form.alignTBMiddleBottomEnabled)
        form.alignTB = 1;
}

// Shows a stored text in a box switched by its check box: a non-empty text ticks it (with the
// box's rule) and shows without outer blanks.
void OpenCheckedText(FieldPropertiesForm &form, CheckedText FieldPropertiesForm::*box,
                     void (*set)(FieldPropertiesForm &, bool), const QString &stored)
{
    // An empty stored text leaves the box as it is, which is unticked on a fresh form.
    if (stored.isEmpty())
        return;
    set(form, true);
    // The set call may have refused the tick for this kind; the stored text is then dropped rather
    // than put into a disabled box.
    if ((form.*box).ticked)
        (form.*box).text = stored.trimmed();
}

} // namespace

FieldPropertiesForm OpenFieldPropertiesForm(const TemplateField &field, FieldKindOrder order)
{
    FieldPropertiesForm form;
    form.order = order;
    form.storedKind = field.kind();
    // A kind the current list offers is selected there. Otherwise listKind stays empty, kind()
    // falls back to storedKind, and only the rules run.
    if (OfferedFieldKinds(order).contains(field.LB.text()))
        ChooseKind(form, field.LB.text());
    else
        ApplyKindRules(form);

    if (field.diminish.value())
        SetShrink(form, true);
    // Shrink is replayed before spacing, so a field that stores both opens with spacing ticked and
    // shrink cleared by SetSpacing. When the kind refuses spacing, JJ is not copied and the box
    // keeps "0".
    if (field.pitch() > Millimetres(0)) {
        SetSpacing(form, true);
        if (form.spacing.ticked)
            form.spacing.text = field.JJ.text();
    }
    const FieldProperties &p = field.props;
    SetNoPrint(form, p.NoPrint.value().ticked);
    OpenCheckedText(form, &FieldPropertiesForm::prefix, &SetPrefix, p.Prefix);
    OpenCheckedText(form, &FieldPropertiesForm::suffix, &SetSuffix, p.Suffix);
    OpenCheckedText(form, &FieldPropertiesForm::format, &SetFormat, p.Format);

    form.alignLR = AlignChoice(p.AlignLR.value());
    // The top-only rule is applied again here because ApplyKindRules ran before the stored
    // alignment was read.
    form.alignTB = form.alignTBMiddleBottomEnabled ? AlignChoice(p.AlignTB.value()) : 1;
    form.lineSpacing = p.LineSpacing.text().trimmed();

    // The pointers follow BorderLine order, so index i of form.lines matches the same line.
    const SwitchText *lines[] = {&p.LineL, &p.LineR, &p.LineU, &p.LineD, &p.LineLR, &p.LineRL};
    for (size_t i = 0; i < form.lines.size(); ++i)
        form.lines[i] = lines[i]->value().ticked;
    // The boxes show the texts as stored.
    form.margins = {p.MarginL.text(), p.MarginR.text(), p.MarginU.text(), p.MarginD.text()};
    return form;
}

void SwitchKindOrder(FieldPropertiesForm &form, FieldKindOrder order)
{
    const QString remembered = form.listKind;
    form.order = order;
    form.listKind.clear();
    // A remembered kind that the new order does not offer stays unselected. kind() then falls back
    // to storedKind, and the rules are not run again.
    if (!remembered.isEmpty() && OfferedFieldKinds(order).contains(remembered))
        ChooseKind(form, remembered);
}

QString KindOrderModeText(FieldKindOrder order)
{
    return order == FieldKindOrder::BillFirst ? QStringLiteral("1") : QStringLiteral("0");
}

void ChooseKind(FieldPropertiesForm &form, const QString &kind)
{
    form.listKind = kind;
    ApplyKindRules(form);
}

void SetSpacing(FieldPropertiesForm &form, bool ticked)
{
    // A kind that refuses spacing turns a tick into an untick before the no-change check.
    if (ticked && form.kind().refusesSpacing())
        ticked = false;
    if (ticked == form.spacing.ticked)
        return;
    form.spacing.ticked = ticked;
    form.spacing.enabled = ticked;
    // Spacing and shrink each untick the other when ticked. The recursion ends because the inner
    // call only unticks, and an unticking call never calls back.
    if (ticked) {
        // Spaced printing never shrinks the font, and shrinking never spaces.
        SetShrink(form, false);
    } else {
        // An unticked pitch goes back to "0", which StoreFieldPropertiesForm then writes to JJ.
        form.spacing.text = QStringLiteral("0");
    }
}

void SetShrink(FieldPropertiesForm &form, bool ticked)
{
    if (ticked == form.shrink)
        return;
    form.shrink = ticked;
    if (ticked)
        SetSpacing(form, false);
}

void SetNoPrint(FieldPropertiesForm &form, bool ticked)
{
    // An Author field can never be marked as not printing.
    if (ticked && form.kind() == FieldKindId::Author)
        ticked = false;
    form.noPrint = ticked;
}

namespace {

// Shared by prefix, suffix and format. A refused tick becomes an untick, an untick clears the
// text, and a tick fills the text with textWhenEmpty only when the text is empty.
void SetCheckedText(CheckedText &box, bool ticked, bool refused, const QString &textWhenEmpty)
{
    if (ticked && refused)
        ticked = false;
    if (ticked == box.ticked)
        return;
    box.ticked = ticked;
    box.enabled = ticked;
    if (!ticked)
        box.text.clear();
    else if (box.text.isEmpty())
        box.text = textWhenEmpty;
}

} // namespace

void SetPrefix(FieldPropertiesForm &form, bool ticked)
{
    // A freshly ticked prefix starts as ￥; suffix and format start empty.
    SetCheckedText(form.prefix, ticked, form.kind().refusesPrefix(), QStringLiteral("￥"));
}

void SetSuffix(FieldPropertiesForm &form, bool ticked)
{
    SetCheckedText(form.suffix, ticked, form.kind().refusesPrefix(), QString());
}

void SetFormat(FieldPropertiesForm &form, bool ticked)
{
    SetCheckedText(form.format, ticked, !form.kind().takesFormat(), QString());
}

void StoreFieldPropertiesForm(const FieldPropertiesForm &form, TemplateField &field)
{
    // Writes the kind the rules went by: the list's selection, else the stored kind.
    field.LB = form.kind();
    field.diminish = TickText(form.shrink);
    field.JJ = form.spacing.text;
    FieldProperties &p = field.props;
    // Booleans are written through TickText as "1" or "0", and alignments as their option numbers
    // 1 to 3.
    p.NoPrint = TickText(form.noPrint);
    p.Prefix = form.prefix.text;
    p.Suffix = form.suffix.text;
    p.Format = form.format.text;
    p.AlignLR = QString::number(form.alignLR);
    p.AlignTB = QString::number(form.alignTB);
    p.LineSpacing = form.lineSpacing;
    SwitchText *lines[] = {&p.LineL, &p.LineR, &p.LineU, &p.LineD, &p.LineLR, &p.LineRL};
    for (size_t i = 0; i < form.lines.size(); ++i)
        *lines[i] = TickText(form.lines[i]);
    p.MarginL = form.margins[0];
    p.MarginR = form.margins[1];
    p.MarginU = form.margins[2];
    p.MarginD = form.margins[3];
}

QString FieldPropertiesHelpText()
{
    const QStringList notes = {
        QStringLiteral("1、自动缩小：选中后，折行打印前会先对字体进行缩小(最小字号在打印窗口设定)"),
        QStringLiteral("2、不打印：选中后，该项目将不会打印出来，但打印记录会保存；"),
        QStringLiteral("3、均列打印：按照指定的间距来进行打印，注意此方式下不会折行打印；"),
        QStringLiteral("4、格式化：用来格式化数字，比如对数字指定格式化字串为'0.00'时，数字将会四舍五入保留2位小数点，"
                       "以'0'格式化月份时，可以去掉月份前面的'0'；"),
        QStringLiteral("   日期 格式化字串：yyyy-mm-dd(2009-09-28) yy(09) yyyy(2009) mm(09) mmm(Sep) mmmm(September) "
                       "dd(28) ddd(Tue) dddd(Tuesday) yyyy年m月d日(2009年9月28日)"),
        QStringLiteral("5、前缀：指定前缀字符，将在打印时自动添加到数据前面；"),
        QStringLiteral("6、后缀：指定后缀字符，将在打印时自动添加到数据后面；"),
        QStringLiteral("7、左右对齐：指定该内容的左右方向对齐方式，均列打印时，中对齐方式无效，数据需要折行打印时只有左"
                       "对齐方式有效；"),
        QStringLiteral("8、上下对齐：指定该内容的上下方向对齐方式，注意当折行时，只有第一行以该设定方式打印；"),
        QStringLiteral(
            "9、折行间距：指第一行文字顶部与第二行文字顶部的距离（包含一行文字的高度），而并非两行文字间的空白距离。"),
    };
    // The web address is added only when the install settings give a non-empty one. Notes are
    // separated by one blank line, and the closing by two.
    QString closing = QStringLiteral("欢迎提出宝贵意见和建议，使用中如有疑问，请访问作者网站");
    const QString web = InstallSettings::makerWebAddress();
    if (!web.isEmpty())
        closing += QLatin1Char(' ') + web;
    closing += QStringLiteral("，或通过作者的即时通讯号码联系。");
    return QStringLiteral("说明：\n\n") + notes.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n\n") + closing;
}

} // namespace rz
