/*
 * A modal font picker for fields, built from a family box and a size box, each over a list.
 * Choosing in a list copies the text into its box, and typing in a box selects the matching list
 * entry. selectedFont starts from the initial font and overwrites only the family, point size,
 * bold and italic, so other attributes carry over. The preview follows every change, and 确定 is
 * enabled only while the size text parses and the family is not blank. ChooseFieldFont hands the
 * choice to the scripted services when they are active, and otherwise runs this dialog modally.
 */
#include "designer/ui/field_font_dialog.h"

#include "platform/ui/box_placement.h"
#include "platform/ui_services.h"
#include "designer/font_sizes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz {

namespace {

// The faces the templates are written with come first; the installed families follow.
QStringList offeredFamilies()
{
    QStringList out = {
        QStringLiteral("宋体"),        QStringLiteral("新宋体"),
        QStringLiteral("仿宋_GB2312"), QStringLiteral("黑体"),
        QStringLiteral("楷体_GB2312"), QStringLiteral("隶书"),
        QStringLiteral("幼圆"),        QStringLiteral("微软雅黑"),
        QStringLiteral("Arial"),       QStringLiteral("Times New Roman"),
        QStringLiteral("Courier New"), QStringLiteral("Tahoma"),
        QStringLiteral("Verdana"),
    };
    // Installed families already in the fixed list are skipped, so a preferred face appears only
    // once, at its place near the top.
    for (const QString &f : QFontDatabase::families())
        if (!out.contains(f))
            out << f;
    return out;
}

void selectText(QListWidget *list, const QString &text)
{
    // MatchFixedString matches the whole text regardless of case, so typing "arial" selects
    // "Arial". With no match the list is left unselected.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        list->setCurrentItem(found.first());
        list->scrollToItem(found.first());
    } else {
        list->clearSelection();
    }
}

} // namespace

FieldFontDialog::FieldFontDialog(const QFont &initial, QWidget *parent) : QDialog(parent), initial_(initial)
{
    setObjectName(QStringLiteral("FieldFontDialog"));
    setWindowTitle(QStringLiteral("字体"));
    // The choice lists are built first, and bold_, italic_ and preview_ before connectControls and
    // updatePreview, because both of those read these widgets.
    QLayout *grid = buildChoiceLists(initial);

    bold_ = new QCheckBox(QStringLiteral("粗体(&B)"), this);
    bold_->setObjectName(QStringLiteral("boldCheck"));
    bold_->setChecked(initial.bold());
    italic_ = new QCheckBox(QStringLiteral("斜体(&I)"), this);
    italic_->setObjectName(QStringLiteral("italicCheck"));
    italic_->setChecked(initial.italic());
    auto *styles = new QHBoxLayout;
    styles->addWidget(bold_);
    styles->addWidget(italic_);
    styles->addStretch(1);

    preview_ = new QLabel(QStringLiteral("微软中文软件 AaBbYyZz"), this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setMinimumHeight(60);
    preview_->setAlignment(Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(styles);
    layout->addWidget(preview_);
    layout->addWidget(buttons);

    connectControls(buttons);
    updatePreview();
}

// The family and size boxes over their lists.
QLayout *FieldFontDialog::buildChoiceLists(const QFont &initial)
{
    auto *grid = new QGridLayout;
    auto *familyCaption = new QLabel(QStringLiteral("字体(&F):"), this);
    auto *sizeCaption = new QLabel(QStringLiteral("大小(&S):"), this);
    grid->addWidget(familyCaption, 0, 0);
    grid->addWidget(sizeCaption, 0, 1);
    familyEdit_ = new QLineEdit(initial.family(), this);
    familyEdit_->setObjectName(QStringLiteral("familyEdit"));
    families_ = new QListWidget(this);
    families_->setObjectName(QStringLiteral("familyList"));
    families_->addItems(offeredFamilies());
    // A font sized in pixels reports a point size of -1, so it starts here at 10.5 points.
    sizeEdit_ = new QLineEdit(FontSizeText(initial.pointSizeF() > 0 ? initial.pointSizeF() : 10.5), this);
    sizeEdit_->setObjectName(QStringLiteral("sizeEdit"));
    sizes_ = new QListWidget(this);
    sizes_->setObjectName(QStringLiteral("sizeList"));
    sizes_->addItems(OfferedFontSizeTexts());
    // With their buddies the captions show the shortcut letters instead of a bare "&".
    familyCaption->setBuddy(familyEdit_);
    sizeCaption->setBuddy(sizeEdit_);
    grid->addWidget(familyEdit_, 1, 0);
    grid->addWidget(families_, 2, 0);
    grid->addWidget(sizeEdit_, 1, 1);
    grid->addWidget(sizes_, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    return grid;
}

// The lists and boxes follow each other; 确定 needs a family and a size.
void FieldFontDialog::connectControls(QDialogButtonBox *buttons)
{
    // The lists are highlighted to match the starting texts before any signals are connected.
    selectText(families_, familyEdit_->text());
    selectText(sizes_, sizeEdit_->text());
    connect(families_, &QListWidget::currentTextChanged, this, [this](const QString &t) {
        // An empty text, as when the current item is lost, leaves the box as typed. setText fires
        // textChanged but not textEdited, so no loop back into selectText arises.
        if (!t.isEmpty() && familyEdit_->text() != t)
            familyEdit_->setText(t);
    });
    connect(sizes_, &QListWidget::currentTextChanged, this, [this](const QString &t) {
        if (!t.isEmpty() && sizeEdit_->text() != t)
            sizeEdit_->setText(t);
    });
    // textEdited fires only for typing by the user, never for the setText calls above, so list and
    // box do not echo each other.
    connect(familyEdit_, &QLineEdit::textEdited, this, [this](const QString &t) { selectText(families_, t); });
    connect(sizeEdit_, &QLineEdit::textEdited, this, [this](const QString &t) { selectText(sizes_, t); });
    // textChanged covers both typing and copying from a list, so the preview follows either way.
    for (QLineEdit *e : {familyEdit_, sizeEdit_})
        connect(e, &QLineEdit::textChanged, this, &FieldFontDialog::updatePreview);
    connect(bold_, &QCheckBox::toggled, this, &FieldFontDialog::updatePreview);
    connect(italic_, &QCheckBox::toggled, this, &FieldFontDialog::updatePreview);
    // A size box that holds no size cannot be confirmed.
    connect(sizeEdit_, &QLineEdit::textChanged, this, [this, buttons](const QString &t) {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(FontSizeFromText(t).has_value() && !familyEdit_->text().trimmed().isEmpty());
    });
    connect(familyEdit_, &QLineEdit::textChanged, this, [this, buttons](const QString &t) {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(FontSizeFromText(sizeEdit_->text()).has_value() && !t.trimmed().isEmpty());
    });
}

QFont FieldFontDialog::selectedFont() const
{
    QFont f = initial_;
    f.setFamily(familyEdit_->text().trimmed());
    // A size that does not parse falls back to 10.5; the preview reaches this value, but 确定 is
    // disabled then.
    f.setPointSizeF(FontSizeFromText(sizeEdit_->text()).value_or(10.5));
    f.setBold(bold_->isChecked());
    f.setItalic(italic_->isChecked());
    return f;
}

void FieldFontDialog::updatePreview()
{
    QFont f = selectedFont();
    // The preview keeps a readable size whatever is chosen.
    f.setPointSizeF(std::clamp(f.pointSizeF(), 6.0, 36.0));
    preview_->setFont(f);
}

std::optional<QFont> ChooseFieldFont(const QFont &initial, QWidget *window)
{
    // Scripted services answer every dialog, so nothing waits on a window there.
    if (dynamic_cast<ScriptedUi *>(&ui()))
        return ui().chooseFont(initial);
    // Over the window, not its child: the window may close while the dialog waits.
    FieldFontDialog dialog(initial);
    PlaceBoxOver(&dialog, window);
    // Cancel, or closing the dialog, gives no font; the dialog lives on the stack and is destroyed
    // on return.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

} // namespace rz
