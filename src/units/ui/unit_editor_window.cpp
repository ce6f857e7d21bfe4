/*
 * Runs the single modeless unit editor: a static QPointer holds the open instance, so each openFor
 * entry point either builds an editor or brings the existing one forward. The constructor builds
 * the form, sizes it from the layout rules, wires the buttons and setting boxes, installs an event
 * filter on the boxes and then calls load. load fills the boxes from a stored unit or enters the
 * new-unit state. target_ tells save whether to insert or update, and save replaces it with the
 * stored unit, so later saves update that row. Focus-out and key events on the boxes drive the
 * short-name and pinyin proposals, pinyin key filtering and arrow-key moves between boxes.
 */
#include "units/ui/unit_editor_window.h"

#include "platform/pixels.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/date_pattern.h"
#include "shared/product.h"
#include "shared/session_state.h"
#include "shared/ui/banner_strip.h"
#include "units/address_parser.h"
#include "units/unit_editor_captions.h"
#include "units/unit_editor_layout.h"
#include "units/unit_editor_rules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace rz {

// QPointer clears this when the editor is deleted on close (WA_DeleteOnClose), which lets the next
// openFor call build a fresh editor.
QPointer<UnitEditorWindow> UnitEditorWindow::open_;

namespace {

// Whole twips per design pixel; used to turn the window's pixel width back into twips for the
// layout.
constexpr int kTwipsPerPixel = static_cast<int>(DesignTwipsPerPixel); // the editor keeps its designed size
// The window height of the layout counts the title bar and borders; Qt sizes the inside.
constexpr int kTitleAndBorders = 390;
const QString kFailed = QStringLiteral("操作失败！");
const QString kHint = QStringLiteral("提示");

// Converts design twips to pixels at the design ratio; the layout works in twips, and every size
// handed to Qt goes through here.
int px(int twips) { return ToPixels(Twips(twips), DesignTwipsPerPixel); }

// A label draws its text in the WindowText palette role, so setting that role on a copy of its
// palette and reapplying it recolours only this label.
void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Boxes of the arrow-key table; TextMail, txtBH and TextAddDate take no part.
const QStringList &arrowBoxes()
{
    // Object names set when the form is built; the constructor looks each one up with findChild
    // and installs the filter on those it finds, so a name missing from the form is skipped
    // silently.
    static const QStringList names = {
        QStringLiteral("txtDWMC"), QStringLiteral("TxtDWJC"), QStringLiteral("TextPYM"), QStringLiteral("TxtKHYH"),
        QStringLiteral("TxtZH"),   QStringLiteral("TxtGJ"),   QStringLiteral("TxtSF"),   QStringLiteral("TxtDS"),
        QStringLiteral("TxtQZ"),   QStringLiteral("txtLXDZ"), QStringLiteral("txtYZBM"), QStringLiteral("txtLXR"),
        QStringLiteral("txtYHDH"), QStringLiteral("txtFAX"),  QStringLiteral("txtYHSJ"), QStringLiteral("TxtWEB"),
        QStringLiteral("txtBZ"),
    };
    return names;
}

} // namespace

// Null once the open editor has been closed and deleted.
UnitEditorWindow *UnitEditorWindow::openEditor() { return open_.data(); }

UnitEditorWindow *UnitEditorWindow::openForNewUnit(QWidget *owner, const QString &shortName)
{
    // An open editor keeps its boxes; shortName is ignored in that case.
    if (open_)
        return bringForward();
    open_ = new UnitEditorWindow(owner, std::nullopt);
    // The own-unit command names the short name after the load, so the own-unit lock does not
    // apply to it.
    if (!shortName.isEmpty())
        open_->shortNameBox_->setText(shortName);
    open_->show();
    return open_;
}

// number goes to load, which falls back to the new-unit state when no unit is loaded for it.
UnitEditorWindow *UnitEditorWindow::openForUnit(const QString &number, QWidget *owner)
{
    if (open_)
        return bringForward();
    open_ = new UnitEditorWindow(owner, number);
    open_->show();
    return open_;
}

// Called only while open_ is set; show, raise and activateWindow together bring a hidden or
// covered editor to the front and make it the active window.
UnitEditorWindow *UnitEditorWindow::bringForward()
{
    open_->show();
    open_->raise();
    open_->activateWindow();
    return open_;
}

UnitEditorWindow::UnitEditorWindow(QWidget *owner, const std::optional<QString> &number)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormXZYH"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Modeless: the main list keeps taking input while the editor is open.
    setModal(false);
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());
    buildForm();

    // Starts with the settings strip closed. The layout's height includes the frame, so
    // kTitleAndBorders is taken off before converting; a layout height of 6390 twips gives an
    // inside height of px(6000).
    const UnitEditorLayout closed = LayOutUnitEditor(kEditorDesignedWidth, kTwipsPerPixel, false);
    resize(px(kEditorDesignedWidth), px(closed.windowHeight - kTitleAndBorders));
    // Centres on the primary screen's available area; without a primary screen the window keeps
    // the position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    setLabelCaptions();

    // Handlers that reach the unit table or Data.ini report their own failures.
    connect(newButton_, &QPushButton::clicked, this, Guarded(this, &UnitEditorWindow::onNewClicked));
    connect(pasteButton_, &QPushButton::clicked, this, Guarded(this, &UnitEditorWindow::onPasteClicked));
    connect(pasteHelpButton_, &QPushButton::clicked, this, &UnitEditorWindow::onPasteHelpClicked);
    connect(saveButton_, &QPushButton::clicked, this, Guarded(this, [this] { save(); }));
    connect(deleteButton_, &QPushButton::clicked, this, Guarded(this, &UnitEditorWindow::onDeleteClicked));
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(settingsButton_, &QPushButton::clicked, this, &UnitEditorWindow::onSettingsToggled);
    connect(printButton_, &QPushButton::clicked, this, &UnitEditorWindow::printRequested);
    connect(webButton_, &QPushButton::clicked, this, &UnitEditorWindow::onWebClicked);
    connect(mailButton_, &QPushButton::clicked, this, &UnitEditorWindow::onMailClicked);
    // QCheckBox::clicked fires only on user clicks, not on setChecked, so code that sets these
    // boxes also sets the flag fields itself, as load and clearUnitBoxes do.
    connect(customerBox_, &QCheckBox::clicked, this,
            [this](bool ticked) { customerFlag_ = ticked ? kUnitFlagYes : kUnitFlagNo; });
    connect(supplierBox_, &QCheckBox::clicked, this,
            [this](bool ticked) { supplierFlag_ = ticked ? kUnitFlagYes : kUnitFlagNo; });
    // Each of these ticks is written straight to the stored editor settings when clicked;
    // applySettings reads them back at load.
    const std::pair<QCheckBox *, UnitEditorSetting> settingBoxes[] = {
        {saveBeforePrintBox_, UnitEditorSetting::SaveBeforePrint},
        {closeAfterPrintBox_, UnitEditorSetting::CloseAfterPrint},
        {addressRegionBox_, UnitEditorSetting::AddressHoldsRegion},
        {regionEndingsBox_, UnitEditorSetting::KeepRegionEndings},
    };
    for (const auto &entry : settingBoxes)
        connect(entry.first, &QCheckBox::clicked, this,
                Guarded(this, [setting = entry.second](bool ticked) { WriteUnitEditorSetting(setting, ticked); }));
    // activated fires only on a user choice, so applySettings setting the current text does not
    // write it back.
    connect(shortNameLengthBox_, &QComboBox::activated, this,
            Guarded(this, [this] { WriteShortNameLength(shortNameLengthBox_->currentText()); }));

    // Focus-out on the name, web and mail boxes and key presses in the pinyin box are handled in
    // eventFilter; the arrow-key boxes below also get key-release handling there.
    nameBox_->installEventFilter(this);
    pinyinBox_->installEventFilter(this);
    webBox_->installEventFilter(this);
    mailBox_->installEventFilter(this);
    for (const QString &name : arrowBoxes()) {
        if (QWidget *box = findChild<QWidget *>(name))
            box->installEventFilter(this);
    }

    // load runs after the handlers are connected, but it uses setText and setChecked, which emit
    // neither clicked nor activated, so loading writes no settings through them.
    load(number);
    banner_->start();
}

UnitEditorWindow::~UnitEditorWindow() = default;

void UnitEditorWindow::setLabelCaptions()
{
    // Labels are found by object name from kCaptionedLabels; an entry whose label is not on the
    // form is skipped.
    const EditorCaptions captions = CurrentEditorCaptions();
    for (const CaptionedLabel &c : kCaptionedLabels) {
        if (auto *label = findChild<QLabel *>(QLatin1String(c.label)))
            label->setText(captions.at(c.captionEntry));
    }
}

void UnitEditorWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then applyLayout places the children for the new size, so both
    // the first resize and the settings toggle lay out the form again.
    QDialog::resizeEvent(event);
    applyLayout();
}

void UnitEditorWindow::load(const std::optional<QString> &number)
{
    // Stays empty when no number is given or when LoadUnit throws (after its failure is shown); an
    // empty unit ends in enterNewState.
    std::optional<UnitRecord> unit;
    if (number) {
        // Set for an existing unit before loading; if no unit loads, enterNewState disables delete
        // again but the new button stays hidden.
        newButton_->hide();
        pasteButton_->setEnabled(false);
        deleteButton_->setEnabled(true);
        printButton_->setEnabled(true);
        try {
            unit = LoadUnit(*number);
        } catch (const AppError &e) {
            showFailure(e, kFailed);
        }
    }
    if (unit) {
        target_ = UnitEditTarget::unit(*unit);
        numberBox_->setText(unit->number);
        nameBox_->setText(unit->name);
        shortNameBox_->setText(unit->shortName);
        addressBox_->setText(unit->address);
        postCodeBox_->setText(unit->postCode);
        contactBox_->setText(unit->contact);
        mobileBox_->setText(unit->mobile);
        telephoneBox_->setText(unit->telephone);
        faxBox_->setText(unit->fax);
        provinceBox_->setText(unit->province);
        cityBox_->setText(unit->city);
        webBox_->setText(unit->web);
        remarkBox_->setPlainText(unit->remark);
        bankBox_->setText(unit->bank);
        accountBox_->setText(unit->account);
        pinyinBox_->setText(unit->pinyinCode);
        countryBox_->setText(unit->country);
        districtBox_->setText(unit->district);
        mailBox_->setText(unit->mail);
        addedDateBox_->setText(unit->addedDate);
        customerFlag_ = unit->customerFlag;
        supplierFlag_ = unit->supplierFlag;
        // A box is ticked only when the stored flag equals kUnitFlagYes; any other stored value
        // shows as unticked but is saved back unchanged until the box is clicked.
        customerBox_->setChecked(customerFlag_ == kUnitFlagYes);
        supplierBox_->setChecked(supplierFlag_ == kUnitFlagYes);
        // A stored web address is judged with true as the second argument; focus-out on the web
        // box uses false.
        webButton_->setEnabled(WebButtonEnabled(unit->web, true));
        mailButton_->setEnabled(MailButtonEnabled(unit->mail));
    } else {
        enterNewState();
    }
    // An own unit keeps its short name and cannot be deleted from here.
    if (!shortNameBox_->text().isEmpty() && Session().ownUnitListed(shortNameBox_->text())) {
        ownUnitLock_ = true;
        shortNameBox_->setEnabled(false);
        deleteButton_->setEnabled(false);
    }
    applySettings();
}

void UnitEditorWindow::enterNewState()
{
    // If ProposeCustomerNumber throws, the failure is shown and the number box keeps what it had,
    // while the rest of the new-unit state is still set.
    target_ = UnitEditTarget::newUnit();
    try {
        numberBox_->setText(ProposeCustomerNumber());
    } catch (const AppError &e) {
        showFailure(e, kFailed);
    }
    deleteButton_->setEnabled(false);
    customerFlag_ = kUnitFlagNo;
    supplierFlag_ = kUnitFlagNo;
    addedDateBox_->setText(TodayText());
    webButton_->setEnabled(false);
    mailButton_->setEnabled(false);
}

void UnitEditorWindow::applySettings()
{
    const UnitEditorSettings s = ReadUnitEditorSettings();
    saveBeforePrintBox_->setChecked(s.saveBeforePrint);
    closeAfterPrintBox_->setChecked(s.closeAfterPrint);
    addressRegionBox_->setChecked(s.addressHoldsRegion);
    regionEndingsBox_->setChecked(s.keepRegionEndings);
    // The stored length is matched by its decimal text.
    shortNameLengthBox_->setCurrentText(QString::number(s.shortNameLength));
}

bool UnitEditorWindow::saveBeforePrint() const { return saveBeforePrintBox_->isChecked(); }

bool UnitEditorWindow::closeAfterPrint() const { return closeAfterPrintBox_->isChecked(); }

bool UnitEditorWindow::ownUnitLocked() const { return ownUnitLock_; }

// Country is not blanked but reset to kDefaultCountry, and the added date to today, so a fresh
// unit starts with both filled.
void UnitEditorWindow::clearUnitBoxes()
{
    for (QLineEdit *box :
         {numberBox_, nameBox_, shortNameBox_, addressBox_, postCodeBox_, contactBox_, mobileBox_, telephoneBox_,
          faxBox_, provinceBox_, cityBox_, webBox_, bankBox_, accountBox_, districtBox_, mailBox_, pinyinBox_})
        box->clear();
    remarkBox_->clear();
    countryBox_->setText(kDefaultCountry);
    addedDateBox_->setText(TodayText());
    customerBox_->setChecked(false);
    supplierBox_->setChecked(false);
    customerFlag_ = kUnitFlagNo;
    supplierFlag_ = kUnitFlagNo;
}

void UnitEditorWindow::startNewUnit()
{
    target_ = UnitEditTarget::newUnit();
    // Boxes are cleared before the number is proposed; if ProposeCustomerNumber throws, the boxes
    // are already empty, delete and paste keep their previous state and the caller shows the
    // failure.
    clearUnitBoxes();
    numberBox_->setText(ProposeCustomerNumber());
    deleteButton_->setEnabled(false);
    pasteButton_->setEnabled(true);
}

void UnitEditorWindow::onNewClicked()
{
    try {
        startNewUnit();
    } catch (const AppError &e) {
        showFailure(e, kFailed);
    }
}

// The flags come from customerFlag_ and supplierFlag_, not from the check boxes.
UnitRecord UnitEditorWindow::unitInBoxes() const
{
    UnitRecord r;
    r.number = numberBox_->text();
    r.name = nameBox_->text();
    r.shortName = shortNameBox_->text();
    r.address = addressBox_->text();
    r.postCode = postCodeBox_->text();
    r.contact = contactBox_->text();
    r.mobile = mobileBox_->text();
    r.telephone = telephoneBox_->text();
    r.fax = faxBox_->text();
    r.province = provinceBox_->text();
    r.city = cityBox_->text();
    r.web = webBox_->text();
    r.remark = remarkBox_->toPlainText();
    r.customerFlag = customerFlag_;
    r.supplierFlag = supplierFlag_;
    r.bank = bankBox_->text();
    r.account = accountBox_->text();
    r.pinyinCode = pinyinBox_->text();
    r.country = countryBox_->text();
    r.district = districtBox_->text();
    r.mail = mailBox_->text();
    r.addedDate = addedDateBox_->text();
    return r;
}

bool UnitEditorWindow::save()
{
    // Only all three empty is refused: a unit with just a contact, for example, passes.
    if (nameBox_->text().isEmpty() && contactBox_->text().isEmpty() && addressBox_->text().isEmpty()) {
        ui().message(QStringLiteral("单位名称、联系人、联系地址不能都为空！"), QStringLiteral("错误提示"),
                     MsgButtons::Ok, MsgIcon::Exclamation);
        nameBox_->setFocus();
        return false;
    }
    // An added date that IsDateText rejects is replaced by today before the record is built, so
    // the stored unit carries the replacement.
    if (!IsDateText(addedDateBox_->text()))
        addedDateBox_->setText(TodayText());
    const UnitSaveOutcome outcome = SaveUnit(unitInBoxes(), target_);
    if (!outcome.saved) {
        showFailure(outcome.errorNumber, outcome.reason, kFailed);
        return false;
    }
    // From here target_ names the stored row, so a second save updates it and delete removes it;
    // the number box takes the number the save reports, which for a new unit is the one allocated
    // during the save.
    target_ = UnitEditTarget::unit(outcome.stored);
    numberBox_->setText(outcome.number);
    BannerRefreshGuard(banner_);
    // Delete stays disabled for a locked own unit; paste serves new units only, so it goes off
    // once the unit exists.
    deleteButton_->setEnabled(!ownUnitLocked());
    printButton_->setEnabled(true);
    pasteButton_->setEnabled(false);
    emit unitsChanged();
    return true;
}

void UnitEditorWindow::onDeleteClicked()
{
    // Uses the short-name box as it is now, so a new unit given an own unit's short name is
    // refused too.
    const QString shortName = shortNameBox_->text();
    if (!shortName.isEmpty() && Session().ownUnitListed(shortName)) {
        ui().message(QStringLiteral("不能删除自己单位列表内简称单位:") + shortName + QStringLiteral(",\n")
                         + QStringLiteral("如要删除该单位,请先将其从自己单位列表内删除!"),
                     kHint, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    if (ui().message(QStringLiteral("确定删除记录吗？"), kHint, MsgButtons::OkCancel, MsgIcon::Information)
        != MsgResult::Ok)
        return;
    // A new unit has no stored row, so nothing is deleted, yet the list is still told and the
    // editor closes.
    if (!target_.isNew()) {
        try {
            DeleteUnit(*target_.editingNumber);
        } catch (const AppError &e) {
            showFailure(e, kFailed);
            return;
        }
    }
    emit unitsChanged();
    ui().message(QStringLiteral("删除成功！"), QStringLiteral("操作成功"), MsgButtons::Ok, MsgIcon::Information);
    close();
}

void UnitEditorWindow::onPasteClicked()
{
    try {
        // Every paste starts a new unit first, so the parsed address never mixes into a loaded
        // unit; an empty clipboard leaves the cleared new unit.
        startNewUnit();
        const QString text = ui().clipboardText();
        if (text.isEmpty()) {
            ui().message(QStringLiteral("请先复制地址！"), kHint, MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        // The two setting ticks steer the parser; its result replaces contact, phones, post code,
        // region and address, and the name and short name stay empty.
        const AddressPasteOptions options{addressRegionBox_->isChecked(), regionEndingsBox_->isChecked()};
        const AddressBoxes boxes = ParsePastedAddress(text, options).boxes;
        contactBox_->setText(boxes.contact);
        mobileBox_->setText(boxes.mobile);
        telephoneBox_->setText(boxes.telephone);
        postCodeBox_->setText(boxes.postCode);
        provinceBox_->setText(boxes.province);
        cityBox_->setText(boxes.city);
        districtBox_->setText(boxes.district);
        addressBox_->setText(boxes.address);
    } catch (const AppError &) {
        // An AppError from any step ends here with the paste message, including one thrown by
        // startNewUnit's number proposal.
        for (QLineEdit *box : {contactBox_, mobileBox_, telephoneBox_, provinceBox_, cityBox_, postCodeBox_, mailBox_})
            box->clear();
        addedDateBox_->setText(TodayText());
        ui().message(QStringLiteral("操作失败!\n请先复制淘宝买家收货地址到剪贴板后再粘贴!"), kHint, MsgButtons::Ok,
                     MsgIcon::Information);
    }
}

void UnitEditorWindow::onPasteHelpClicked()
{
    ui().message(AddressPasteHelpText(), kHint, MsgButtons::Ok, MsgIcon::Information);
}

void UnitEditorWindow::onSettingsToggled()
{
    // Toggles from the strip's current visibility. The height is recomputed from the layout for
    // the new state, and the width is kept, converted back to twips for the layout.
    const bool show = !settingsStrip_->isVisible();
    settingsStrip_->setVisible(show);
    settingsButton_->setText(show ? QStringLiteral("设置↑") : QStringLiteral("设置↓"));
    const UnitEditorLayout l = LayOutUnitEditor(width() * kTwipsPerPixel, kTwipsPerPixel, show);
    resize(width(), px(l.windowHeight - kTitleAndBorders));
}

void UnitEditorWindow::onNameLeft()
{
    // Each proposal returns nothing when the box should keep its text. The combo text is read as
    // the short-name length, and text that is not a number gives 0.
    const QString name = nameBox_->text();
    if (const auto shortName =
            ProposedShortName(name, shortNameBox_->text(), shortNameLengthBox_->currentText().toInt()))
        shortNameBox_->setText(*shortName);
    if (const auto code = ProposedPinyinCode(name, pinyinBox_->text())) {
        pinyinBox_->setText(code->code);
        // Red when the proposed code is marked polyphonic, blue otherwise.
        setLabelColour(pinyinLabel_, code->polyphonic ? QColor(255, 0, 0) : QColor(0, 0, 255));
    }
}

void UnitEditorWindow::onWebClicked()
{
    // A QString in the check is a refusal to show; otherwise the check holds the QUrl handed to
    // the desktop.
    const AddressCheck check = WebAddressToOpen(webBox_->text());
    if (const auto *refusal = std::get_if<QString>(&check)) {
        ui().message(*refusal, kHint, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    QDesktopServices::openUrl(std::get<QUrl>(check));
}

void UnitEditorWindow::onMailClicked()
{
    // Same flow as the web button, with MailAddressToOpen doing the check.
    const AddressCheck check = MailAddressToOpen(mailBox_->text());
    if (const auto *refusal = std::get_if<QString>(&check)) {
        ui().message(*refusal, kHint, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    QDesktopServices::openUrl(std::get<QUrl>(check));
}

bool UnitEditorWindow::filterPinyinKey(QKeyEvent *event)
{
    // Returning false lets the pinyin box handle the key as usual; true swallows it. Tab, Backtab,
    // Escape and keys that produce no text always pass.
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || event->text().isEmpty())
        return false;
    // A key that produces more than one character at once is refused with a beep.
    if (event->text().size() != 1) {
        QApplication::beep();
        return true;
    }
    const std::optional<QChar> passed = FilterPinyinCodeKey(event->text().front());
    if (!passed) {
        QApplication::beep();
        return true;
    }
    // An unchanged character is typed by the box itself; a different one returned by the filter is
    // inserted here and the original key is swallowed.
    if (*passed == event->text().front())
        return false;
    pinyinBox_->insert(QString(*passed));
    return true;
}

bool UnitEditorWindow::moveByArrow(QWidget *box, QKeyEvent *event)
{
    // A held key does not move focus again and again; the move happens once, on release.
    if (event->isAutoRepeat())
        return false;
    const QString targetName = ArrowKeyTarget(box->objectName(), static_cast<Qt::Key>(event->key()));
    if (targetName.isEmpty())
        return false;
    QWidget *next = findChild<QWidget *>(targetName);
    // A disabled target, such as the short-name box under the own-unit lock, is skipped and focus
    // stays put. The release always goes on to the box.
    if (next && next->isEnabled())
        next->setFocus(Qt::OtherFocusReason);
    return false;
}

bool UnitEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The proposals and button checks run when the user leaves a box, not on each keystroke.
    if (event->type() == QEvent::FocusOut) {
        if (watched == nameBox_)
            onNameLeft();
        else if (watched == webBox_)
            webButton_->setEnabled(WebButtonEnabled(webBox_->text(), false));
        else if (watched == mailBox_)
            mailButton_->setEnabled(MailButtonEnabled(mailBox_->text()));
    } else if (event->type() == QEvent::KeyPress && watched == pinyinBox_) {
        if (filterPinyinKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        if (auto *box = qobject_cast<QWidget *>(watched))
            moveByArrow(box, static_cast<QKeyEvent *>(event));
    }
    // Every event except a swallowed pinyin key continues to the dialog's default filtering.
    return QDialog::eventFilter(watched, event);
}

} // namespace rz
