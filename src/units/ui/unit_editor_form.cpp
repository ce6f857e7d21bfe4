// The unit editor's controls at their designed places (twips, 15 to the pixel) and the resize rule.
#include "units/ui/unit_editor_window.h"

#include "platform/pixels.h"
#include "shared/ui/banner_strip.h"
#include "units/unit_editor_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace rz {

namespace {

// This is twips per pixel as an integer, used to turn the window's pixel width into twips for the
// layout.
constexpr int kFormTwipsPerPixel = static_cast<int>(DesignTwipsPerPixel); // the editor keeps its designed size
// This is the height of every label and box in a row: 320 twips at 15 to the pixel are 21⅓ pixels,
// which ToPixels makes whole.
constexpr int kBoxHeight = 320;
constexpr int kLabelLeft = 240;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kRegionBoxLength = 50; // SF, DS, GJ and QZ hold at most 50 characters
const QColor kBlue(0, 0, 255);

// Converts with the fixed design ratio rather than one read from the screen, so the form keeps its
// designed pixel size.
int formPx(int twips) { return ToPixels(Twips(twips), DesignTwipsPerPixel); }

// Each of the four values is converted on its own: txtDWMC at left 1080 and width 6975 twips lands
// at x 72 with a width of 465 pixels.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(formPx(left), formPx(top), formPx(width), formPx(height));
}

// Labels take kBoxHeight so each one lines up with the box in its row; blue labels change only the
// text colour in their palette.
QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 bool blue = false)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(label, left, top, width, kBoxHeight);
    if (blue) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, kBlue);
        label->setPalette(p);
    }
    return label;
}

// Boxes get no length limit here; callers set one where needed, as for the region boxes.
QLineEdit *addBox(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    place(box, left, top, width, kBoxHeight);
    return box;
}

// Buttons never become the default, so Enter in a box presses none of them. Their height is
// kButtonHeight and their width is 1215 twips unless given.
QPushButton *addButton(QWidget *parent, const char *name, const QString &caption, int left, int top,
                       int width = kButtonWidth)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    place(button, left, top, width, kButtonHeight);
    return button;
}

// Check boxes take their own height, unlike labels and boxes.
QCheckBox *addCheck(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    place(box, left, top, width, height);
    return box;
}

// This is a border-less frame for a row of controls; groupFrame gives a captioned box instead.
QFrame *borderlessFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

QGroupBox *groupFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

} // namespace

// Builds the banner and the five frames in turn. applyLayout places the banner and four of the
// frames, so it must run only after this.
void UnitEditorWindow::buildForm()
{
    banner_ = new BannerStrip(BannerWindow::CustomerEditor, this);
    buildNumberRow();
    buildUnitFrame();
    buildContactFrame();
    buildButtonRow();
    buildSettingsStrip();
}

void UnitEditorWindow::buildNumberRow()
{
    // Controls in the row sit at top 0 inside the frame; the frame itself gets its place from
    // applyLayout.
    numberRow_ = borderlessFrame(this, "Frame3");
    addLabel(numberRow_, "Label9", QStringLiteral("编    号"), 0, 0, 840);
    numberBox_ = addBox(numberRow_, "txtBH", 840, 0, 855);
    // The number and the added date are read-only and disabled: they are shown, never typed or
    // focused.
    numberBox_->setReadOnly(true);
    numberBox_->setEnabled(false);
    addLabel(numberRow_, "Label18", QStringLiteral("添加日期"), 2040, 0, 840);
    addedDateBox_ = addBox(numberRow_, "TextAddDate", 2880, 0, 1575);
    addedDateBox_->setReadOnly(true);
    addedDateBox_->setEnabled(false);
    // The three buttons start 1200 twips, or 80 pixels, apart.
    pasteButton_ = addButton(numberRow_, "Command4", QStringLiteral("粘贴地址"), 4680, 0);
    pasteHelpButton_ = addButton(numberRow_, "Command5", QStringLiteral("地址示例"), 5880, 0);
    newButton_ = addButton(numberRow_, "Command1", QStringLiteral("新增(&A)"), 7080, 0);
}

void UnitEditorWindow::buildUnitFrame()
{
    unitFrame_ = groupFrame(this, "Frame2", QStringLiteral("单位信息"));
    addLabel(unitFrame_, "Label3(0)", QStringLiteral("单位名称"), kLabelLeft, 360, 840);
    nameBox_ = addBox(unitFrame_, "txtDWMC", 1080, 360, 6975);
    addLabel(unitFrame_, "Label2", QStringLiteral("单位简称"), kLabelLeft, 720, 840);
    shortNameBox_ = addBox(unitFrame_, "TxtDWJC", 1080, 720, 2895);
    // pinyinLabel_ is kept as a member, unlike the other labels, which only the frame owns.
    pinyinLabel_ = addLabel(unitFrame_, "Label16", QStringLiteral("拼音码"), 4200, 720, 720, true);
    pinyinBox_ = addBox(unitFrame_, "TextPYM", 4920, 720, 3135);
    pinyinBox_->setToolTip(QStringLiteral("左边显示红色表示有多音字，可以手工修正"));
    addLabel(unitFrame_, "Label3(1)", QStringLiteral("开户银行"), kLabelLeft, 1080, 840);
    bankBox_ = addBox(unitFrame_, "TxtKHYH", 1080, 1080, 2895);
    addLabel(unitFrame_, "Label3(2)", QStringLiteral("帐  号"), 4200, 1080, 720);
    accountBox_ = addBox(unitFrame_, "TxtZH", 4920, 1080, 3135);
    addLabel(unitFrame_, "Label14", QStringLiteral("国    家"), kLabelLeft, 1440, 840, true);
    countryBox_ = addBox(unitFrame_, "TxtGJ", 1080, 1440, 975);
    addLabel(unitFrame_, "Label20", QStringLiteral("省  份"), 2280, 1440, 720, true);
    provinceBox_ = addBox(unitFrame_, "TxtSF", 3000, 1440, 975);
    addLabel(unitFrame_, "Label21", QStringLiteral("地  市"), 4200, 1440, 720, true);
    cityBox_ = addBox(unitFrame_, "TxtDS", 4920, 1440, 975);
    addLabel(unitFrame_, "Label11", QStringLiteral("区  镇"), 6360, 1440, 720, true);
    districtBox_ = addBox(unitFrame_, "TxtQZ", 7080, 1440, 975);
    // The 50-character cap covers all four region boxes, country included.
    for (QLineEdit *box : {countryBox_, provinceBox_, cityBox_, districtBox_})
        box->setMaxLength(kRegionBoxLength);
    countryBox_->setText(kDefaultCountry);
}

void UnitEditorWindow::buildContactFrame()
{
    contactFrame_ = groupFrame(this, "Frame1", QStringLiteral("联系地址"));
    addLabel(contactFrame_, "Label4", QStringLiteral("联系地址"), kLabelLeft, 315, 840);
    addressBox_ = addBox(contactFrame_, "txtLXDZ", 1080, 315, 4335);
    addLabel(contactFrame_, "Label5", QStringLiteral("邮政编码"), 5640, 315, 840);
    postCodeBox_ = addBox(contactFrame_, "txtYZBM", 6480, 315, 1575);
    addLabel(contactFrame_, "Label1", QStringLiteral("联 系 人"), kLabelLeft, 720, 840);
    contactBox_ = addBox(contactFrame_, "txtLXR", 1080, 720, 1575);
    addLabel(contactFrame_, "Label6", QStringLiteral("用户电话"), 3000, 720, 840);
    telephoneBox_ = addBox(contactFrame_, "txtYHDH", 3840, 720, 1575);
    addLabel(contactFrame_, "Label12", QStringLiteral("用户传真"), 5640, 720, 840);
    faxBox_ = addBox(contactFrame_, "txtFAX", 6480, 720, 1575);
    addLabel(contactFrame_, "Label7", QStringLiteral("用户手机"), kLabelLeft, 1080, 840);
    mobileBox_ = addBox(contactFrame_, "txtYHSJ", 1080, 1080, 1575);
    addLabel(contactFrame_, "Label17", QStringLiteral("邮    箱"), 3000, 1080, 840);
    mailBox_ = addBox(contactFrame_, "TextMail", 3840, 1080, 2655);
    // The button is raised 27 twips so that the 375-twip button centres on the 320-twip box. The
    // box runs from 1080 to 1400, centre 1240; the button runs from 1053 to 1428, centre 1240.5.
    mailButton_ = addButton(contactFrame_, "CmdMail", QStringLiteral("发送邮件(&M)"), 6720, 1080 - 27, 1335);
    addLabel(contactFrame_, "Label13", QStringLiteral("网    址"), kLabelLeft, 1440, 840);
    webBox_ = addBox(contactFrame_, "TxtWEB", 1080, 1440, 5415);
    webButton_ = addButton(contactFrame_, "CmdWEB", QStringLiteral("访问网址(&W)"), 6720, 1440 - 27, 1335);
    addLabel(contactFrame_, "Label8", QStringLiteral("备    注"), kLabelLeft, 1800, 840);
    remarkBox_ = new QPlainTextEdit(contactFrame_);
    remarkBox_->setObjectName(QStringLiteral("txtBZ"));
    // Tab moves to the next control instead of typing a tab into the remark.
    remarkBox_->setTabChangesFocus(true);
    remarkBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(remarkBox_, 1080, 1800, 6975, 1335);
    // Both checks sit under the remark box, which ends at 1800 + 1335 = 3135 twips.
    customerBox_ = addCheck(contactFrame_, "CheckKH", QStringLiteral("客户"), 1080, 3240, 735, 255);
    supplierBox_ = addCheck(contactFrame_, "CheckGYS", QStringLiteral("供应商"), 1920, 3240, 855, 255);
}

void UnitEditorWindow::buildButtonRow()
{
    buttonRow_ = borderlessFrame(this, "Frame4");
    printButton_ = addButton(buttonRow_, "CmdDYSHD", QStringLiteral("打印单据"), 0, 0);
    // Between 设置↓, which ends at 2535, and 删除 at 4680, the row is left empty.
    settingsButton_ = addButton(buttonRow_, "Command3", QStringLiteral("设置↓"), 1320, 0);
    deleteButton_ = addButton(buttonRow_, "Command2", QStringLiteral("删除(&D)"), 4680, 0);
    saveButton_ = addButton(buttonRow_, "cmdSAVA", QStringLiteral("保存(&S)"), 5880, 0);
    exitButton_ = addButton(buttonRow_, "cmdEXIT", QStringLiteral("退出(&X)"), 7080, 0);
}

// The strip is placed once from kSettingsStripPlace and starts hidden. applyLayout does not move
// it; it only passes the strip's visibility to LayOutUnitEditor.
void UnitEditorWindow::buildSettingsStrip()
{
    settingsStrip_ = groupFrame(this, "Frame5", QString());
    place(settingsStrip_, kSettingsStripPlace.left, kSettingsStripPlace.top, kSettingsStripPlace.width,
          kSettingsStripPlace.height);
    saveBeforePrintBox_ = addCheck(settingsStrip_, "Check1", QStringLiteral("打印后保存"), 120, 240, 1215, 300);
    closeAfterPrintBox_ = addCheck(settingsStrip_, "Check2", QStringLiteral("打印后退出"), 1440, 240, 1215, 300);
    addressRegionBox_ = addCheck(settingsStrip_, "Check3", QStringLiteral("地址含省市区"), 2760, 240, 1455, 300);
    regionEndingsBox_ = addCheck(settingsStrip_, "Check4", QStringLiteral("包含\"省、市\""), 4320, 240, 1455, 300);
    addLabel(settingsStrip_, "Label15", QStringLiteral("默认单位简称字数"), 5880, 230, 1560, true);
    shortNameLengthBox_ = new QComboBox(settingsStrip_);
    shortNameLengthBox_->setObjectName(QStringLiteral("Combo1"));
    // Each item's index is its text minus 4: index 0 is "4" and index 4 is "8".
    shortNameLengthBox_->addItems(
        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    place(shortNameLengthBox_, 7440, 240, 735, 300);
    settingsStrip_->hide();
}

// The window's pixel width times the ratio gives the width in twips: 560 pixels are 8400 twips at
// 15. Width and strip visibility both feed the layout, so it has to run again when either changes.
void UnitEditorWindow::applyLayout()
{
    const UnitEditorLayout l =
        LayOutUnitEditor(width() * kFormTwipsPerPixel, kFormTwipsPerPixel, settingsStrip_->isVisible());
    auto placeRect = [](QWidget *w, const TwipRect &r) { place(w, r.left, r.top, r.width, r.height); };
    // The banner places itself along the top first; the frames below come from the computed rects.
    banner_->placeAlongTop();
    placeRect(numberRow_, l.numberRow);
    placeRect(unitFrame_, l.unitFrame);
    placeRect(contactFrame_, l.contactFrame);
    placeRect(buttonRow_, l.buttonRow);
}

} // namespace rz
