/*
 * Chooses a document, loads its template onto the page, takes the entries and prints, and answers
 * outside requests and reprints. The constructor builds the controls and menus, offers the print
 * request topic, runs openingSequence to restore settings, fill the lists and choose the opening
 * document, then follows any hand-over. A change of document name only arms the single-shot
 * loadTimer_; the load itself, the request fill, the reprint and the clock refresh each wait while
 * busy_ counts a handler or a print job runs, re-arming their timers. The request fill also waits
 * for templateReady_ and the reprint for loadTimer_. Entry boxes push their texts into session_,
 * and the document's amountTextChanged pushes the amount back.
 */
#include "printing/ui/printing_window.h"

#include "platform/app_error.h"
#include "platform/request_topics.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "print/printer/print_job.h"
#include "printing/printing_data.h"
#include "printing/ui/printing_page.h"
#include "printing/ui/printing_window_print.h"
#include "shared/date_pattern.h"
#include "shared/document_list_table.h"
#include "shared/own_unit_table.h"
#include "shared/product.h"
#include "shared/session_state.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "shared/ui/banner_strip.h"
#include "shared/ui/window_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <utility>

namespace rz {
namespace {

// Caption of the message boxes this window raises.
const QString kPrompt = QStringLiteral("提示");

// The document settings strip (Frame1) as the window was laid out, in twips.
constexpr ControlPlace kEntryPanelPlaces[] = {
    {"Check2", 120, 240, 1455, 255},    // 金额大写封位
    {"Combo1", 120, 620, 1335, 340},    // 最高位
    {"Label1", 1680, 240, 840, 270},    // 最小字号
    {"Text3", 2520, 220, 735, 310},     //
    {"Label4", 1680, 720, 840, 270},    // 打印份数
    {"Text1", 2520, 700, 735, 310},     //
    {"Label5", 3360, 240, 840, 270},    // 己方单位
    {"Combo3", 4200, 200, 2175, 340},   //
    {"Command6", 6480, 200, 255, 340},  // …
    {"Label2", 3360, 720, 840, 270},    // 单据名称
    {"Combo2", 4200, 680, 2175, 340},   //
    {"Command7", 6480, 680, 255, 340},  // …
    {"Label3", 6840, 240, 480, 270},    // 日期
    {"Text4", 7320, 220, 1335, 310},    //
    {"Label6", 6840, 720, 480, 270},    // 金额
    {"Text5", 7320, 700, 1335, 310},    //
    {"Command1", 8880, 240, 975, 615},  // 打印预览
    {"Command4", 9960, 240, 975, 615},  // 打印
    {"Command2", 11040, 240, 855, 615}, // 退出
};

// Counts a handler in progress for as long as it runs.
class BusyScope {
public:
    // While any BusyScope lives, busy_ is above zero and deferredWhileBusy re-arms timers instead
    // of running their handlers.
    explicit BusyScope(int &count) : count_(count) { ++count_; }
    ~BusyScope() { --count_; }
    BusyScope(const BusyScope &) = delete;
    // Copying is deleted so that one scope cannot decrement the counter twice.
    BusyScope &operator=(const BusyScope &) = delete;

private:
    // Refers to the window's counter; a scope must end before the window does.
    int &count_;
};

// The parent takes ownership, so callers may drop the returned pointer (Label4, Label5 and Label2
// are never kept); the object name matches an entry of kEntryPanelPlaces.
QLabel *label(const QString &text, QWidget *parent, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// Built once on first call and shared by every caller: installed printer names, the default
// printer and the current time, each read from Qt only when asked.
PrintingSystem &PrintingSystemHooks()
{
    static PrintingSystem system{
        [] { return QPrinterInfo::availablePrinterNames(); },
        [] { return QPrinterInfo::defaultPrinterName(); },
        [] { return QTime::currentTime(); },
    };
    return system;
}

// One command set for the whole program, created on first call.
PrintingCommands &PrintingWindowCommands()
{
    static PrintingCommands commands;
    return commands;
}

PrintingWindow::PrintingWindow(const PrintingHandOver &handOver, QWidget *parent)
    : QMainWindow(parent), session_(handOver)
{
    setObjectName(QStringLiteral("FormDJDY"));
    // Closing deletes the window, so the destructor runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    buildControls();
    buildMenus();
    // Requests reach the window for as long as it exists.
    OfferRequestTopic(kPrintTopic, this, {});
    // Runs after the topic is offered and before the hand-over, so a hand-over's document name
    // replaces the one the opening sequence put into the box.
    openingSequence();
    // A request names its document, and a reprint its record, over the one the window opened with.
    if (handOver.origin == HandOverOrigin::OutsideRequest || handOver.origin == HandOverOrigin::RecordReprint)
        followHandOver(session_.takeHandOver(handOver, HandOverFill::KeepFields, documentName()));
}

PrintingWindow::~PrintingWindow()
{
    // The page shows the document: it goes while the document is still there.
    delete page_;
    // The scratch pictures are deleted here unless cleanedUp_ says that was already done.
    if (!cleanedUp_)
        DeletePrintingPictures();
}

void PrintingWindow::buildControls()
{
    central_ = new QWidget(this);
    setCentralWidget(central_);
    banner_ = new BannerStrip(BannerWindow::Printing, central_);
    banner_->setObjectName(QStringLiteral("Stxt1"));

    entryPanel_ = new QFrame(central_);
    entryPanel_->setObjectName(QStringLiteral("Frame1"));
    entryPanel_->setFrameShape(QFrame::StyledPanel);
    sealingBox_ = new QCheckBox(QStringLiteral("金额大写封位"), entryPanel_);
    sealingBox_->setObjectName(QStringLiteral("Check2"));
    highestPlaceBox_ = new QComboBox(entryPanel_);
    highestPlaceBox_->setObjectName(QStringLiteral("Combo1"));

    QLabel *minCaption = label(QStringLiteral("最小字号"), entryPanel_, QStringLiteral("Label1"));
    minCaption->setStyleSheet(QStringLiteral("color: blue"));
    minCaption->setToolTip(QStringLiteral("设定自动缩小的最小字号"));
    // Read-only, and shows this value only until openingSequence writes the saved minimum size.
    minFontSizeBox_ = new QLineEdit(QStringLiteral("8.5"), entryPanel_);
    minFontSizeBox_->setObjectName(QStringLiteral("Text3"));
    minFontSizeBox_->setReadOnly(true);
    minFontSizeBox_->setToolTip(QStringLiteral("设定自动缩小的最小字号"));
    minFontSizeBox_->installEventFilter(this);
    label(QStringLiteral("打印份数"), entryPanel_, QStringLiteral("Label4"));
    // Replaced by the saved number of copies in openingSequence.
    copiesBox_ = new QLineEdit(QStringLiteral("1"), entryPanel_);
    copiesBox_->setObjectName(QStringLiteral("Text1"));

    label(QStringLiteral("己方单位"), entryPanel_, QStringLiteral("Label5"));
    ownUnitBox_ = new QComboBox(entryPanel_);
    ownUnitBox_->setObjectName(QStringLiteral("Combo3"));
    ownUnitBox_->setEditable(true);
    // Typed text never becomes a list item; the items change only when the lists are filled again.
    ownUnitBox_->setInsertPolicy(QComboBox::NoInsert);
    ownUnitEditorButton_ = new QPushButton(QStringLiteral("…"), entryPanel_);
    ownUnitEditorButton_->setObjectName(QStringLiteral("Command6"));
    ownUnitEditorButton_->setToolTip(QStringLiteral("编辑自己单位列表"));
    label(QStringLiteral("单据名称"), entryPanel_, QStringLiteral("Label2"));
    documentBox_ = new QComboBox(entryPanel_);
    documentBox_->setObjectName(QStringLiteral("Combo2"));
    documentBox_->setEditable(true);
    documentBox_->setInsertPolicy(QComboBox::NoInsert);
    documentListButton_ = new QPushButton(QStringLiteral("…"), entryPanel_);
    documentListButton_->setObjectName(QStringLiteral("Command7"));
    documentListButton_->setToolTip(QStringLiteral("编辑常用单据列表"));

    QLabel *dateCaption = label(QStringLiteral("日期"), entryPanel_, QStringLiteral("Label3"));
    dateCaption->setStyleSheet(QStringLiteral("font-weight: bold"));
    dateBox_ = new QLineEdit(entryPanel_);
    dateBox_->setObjectName(QStringLiteral("Text4"));
    dateBox_->installEventFilter(this);
    QLabel *amountCaption = label(QStringLiteral("金额"), entryPanel_, QStringLiteral("Label6"));
    amountCaption->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    amountBox_ = new QLineEdit(entryPanel_);
    amountBox_->setObjectName(QStringLiteral("Text5"));
    QFont amountFont = amountBox_->font();
    amountFont.setFamily(QStringLiteral("宋体"));
    amountFont.setPointSizeF(10.5);
    amountFont.setBold(true);
    amountBox_->setFont(amountFont);
    amountBox_->setContextMenuPolicy(Qt::NoContextMenu); // pastes go through the key rules
    amountBox_->installEventFilter(this);
    SelectWholeTextOnClick(amountBox_); // as entering it by Tab does

    previewButton_ = new QPushButton(QStringLiteral("打印预览"), entryPanel_);
    previewButton_->setObjectName(QStringLiteral("Command1"));
    printButton_ = new QPushButton(QStringLiteral("打印"), entryPanel_);
    printButton_->setObjectName(QStringLiteral("Command4"));
    exitButton_ = new QPushButton(QStringLiteral("退出"), entryPanel_);
    exitButton_->setObjectName(QStringLiteral("Command2"));
    SetCancelButton(this, exitButton_);
    // Sizes and positions the entry panel's children from the twips table.
    PlaceControls(entryPanel_, kEntryPanelPlaces);

    pageFrame_ = new ScrolledPaperFrame(central_);
    pageFrame_->setObjectName(QStringLiteral("Frame2"));
    // The page holds a reference to session_'s document, which is why the destructor deletes page_
    // first.
    page_ = new PrintingPage(session_.document(), pageFrame_);
    pageFrame_->setSheet(page_);

    loadTimer_ = new QTimer(this);
    loadTimer_->setObjectName(QStringLiteral("Timer1"));
    loadTimer_->setSingleShot(true);
    // Single shot: onDocumentNameChanged starts it only when idle, so several name changes within
    // 50 ms lead to one load of the name current when it fires.
    loadTimer_->setInterval(50);
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Timer2"));
    // Repeats every 60000 ms to refresh the clock fields.
    clockTimer_->setInterval(60000);
    requestTimer_ = new QTimer(this);
    requestTimer_->setObjectName(QStringLiteral("Timer5"));
    // Repeats every 200 ms until onRequestTimer manages the fill and stops it.
    requestTimer_->setInterval(200);
    reprintTimer_ = new QTimer(this);
    reprintTimer_->setObjectName(QStringLiteral("Timer4"));
    reprintTimer_->setSingleShot(true);
    // Single shot, re-armed by onReprintTimer for as long as it has to wait.
    reprintTimer_->setInterval(200);
    // The template load, the request fill and the commands read the data files and templates.
    connect(loadTimer_, &QTimer::timeout, this, Guarded(this, &PrintingWindow::onLoadTimer));
    // Not wrapped in Guarded, unlike the other timer handlers.
    connect(clockTimer_, &QTimer::timeout, this, &PrintingWindow::onClockTimer);
    connect(requestTimer_, &QTimer::timeout, this, Guarded(this, &PrintingWindow::onRequestTimer));
    connect(reprintTimer_, &QTimer::timeout, this, Guarded(this, &PrintingWindow::onReprintTimer));

    // Handlers that run whenever the text changes, by the user or by code.
    connect(documentBox_, &QComboBox::editTextChanged, this, &PrintingWindow::onDocumentNameChanged);
    // Choosing the document shown already loads it again.
    connect(documentBox_, &QComboBox::activated, this, [this] { onDocumentNameChanged(documentBox_->currentText()); });
    // The own unit is read when a choice settles (picked, Enter, or the box left), not per keystroke.
    connect(ownUnitBox_, &QComboBox::activated, this, Guarded(this, [this] { fillOwnUnitFields(); }));
    connect(ownUnitBox_->lineEdit(), &QLineEdit::returnPressed, this, Guarded(this, [this] { fillOwnUnitFields(); }));
    // textEdited fires only for the user's typing, never for setEditText; fillOwnUnitFields clears
    // the flag again.
    connect(ownUnitBox_->lineEdit(), &QLineEdit::textEdited, this, [this] { ownUnitEdited_ = true; });
    ownUnitBox_->installEventFilter(this);
    ownUnitBox_->lineEdit()->installEventFilter(this);
    // Every change, typed or set by code, reaches the session; onReprintTimer blocks these signals
    // when the document already holds the text.
    connect(dateBox_, &QLineEdit::textChanged, this, [this](const QString &t) { session_.setDateText(t); });
    // Together with the amountTextChanged handler below, this forms a loop that the text
    // comparison ends.
    connect(amountBox_, &QLineEdit::textChanged, this, [this](const QString &t) { session_.setAmountText(t); });
    connect(sealingBox_, &QCheckBox::toggled, this, &PrintingWindow::onSealingChanged);
    // Both handlers ignore changes while restoringSealing_ is set.
    connect(highestPlaceBox_, &QComboBox::currentTextChanged, this, &PrintingWindow::onHighestPlaceChanged);
    PrintingDocument &doc = session_.document();
    connect(&doc, &PrintingDocument::refused, this, [](const Notice &n) { ShowNotice(n); });
    connect(&doc, &PrintingDocument::amountTextChanged, this, [this](const QString &t) {
        // Setting the same text again would move the cursor to the end while the user types, so
        // only a differing text is written.
        if (amountBox_->text() != t)
            amountBox_->setText(t);
    });
    connect(previewButton_, &QPushButton::clicked, this, &PrintingWindow::previewDocument);
    connect(printButton_, &QPushButton::clicked, this, &PrintingWindow::printDocument);
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(ownUnitEditorButton_, &QPushButton::clicked, this, Guarded(this, &PrintingWindow::showOwnUnitEditor));
    connect(documentListButton_, &QPushButton::clicked, this, Guarded(this, &PrintingWindow::showDocumentListEditor));
    connect(page_, &PrintingPage::listEditorRequested, this,
            [this](int id) { RunGuarded([&] { showListEditor(id); }); });
    page_->setListEditorAvailable(true);
    // popup_ is made later in buildMenus; the lambda only reads it when the menu is requested,
    // which is after construction.
    connect(page_, &PrintingPage::menuRequested, this, [this](const QPoint &at) { popup_->popup(at); });
}

void PrintingWindow::openingSequence()
{
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());
    // This size is what the window restores to; it is centred on the primary screen and then
    // maximised.
    resize(ToPixels(this, Twips(15240)), ToPixels(this, Twips(10710)));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(Qt::WindowMaximized);
    // No clock fields until a template that has them is loaded.
    session_.document().clockFieldsPresent = false;
    // A default page size, replaced by the template's paper size on each successful load.
    page_->setSizeTwips(Twips(13041), Twips(7200.9));
    pageFrame_->resetSheetPlace();

    // Only a warning: the window still opens without printers.
    if (PrintingSystemHooks().installedPrinters().isEmpty())
        ui().message(QStringLiteral("检测到系统没有安装打印机!"), kPrompt, MsgButtons::Ok, MsgIcon::Information);

    const OpeningSettings s = session_.readOpeningSettings();
    minFontSizeBox_->setText(s.minFontSize);

    // Combo1 and Check2 are restored without writing them back.
    restoringSealing_ = true;
    highestPlaceBox_->addItems(HighestPlaceItems());
    highestPlaceBox_->setCurrentText(s.highestPlace);
    sealingBox_->setChecked(s.sealing);
    restoringSealing_ = false;

    QString usualDocument;
    try {
        const QStringList ownUnits = ReadOwnUnitNames();
        const QStringList documents = ReadDocumentList();
        // Filling the lists must not change the texts (nor load a template named after an item).
        fillingDocumentList_ = true;
        // The own unit box is silenced by blocking its signals; the document box instead relies on
        // fillingDocumentList_, which onDocumentNameChanged checks.
        ownUnitBox_->blockSignals(true);
        ownUnitBox_->addItems(ownUnits);
        ownUnitBox_->setEditText(QString());
        ownUnitBox_->blockSignals(false);
        documentBox_->clear();
        documentBox_->addItems(documents);
        documentBox_->setEditText(QString());
        fillingDocumentList_ = false;
    } catch (const AppError &e) {
        // A failed read must not leave either guard on, or later choices would be ignored.
        fillingDocumentList_ = false;
        ownUnitBox_->blockSignals(false);
        showFailure(e, QStringLiteral("操作失败"));
    }
    // The signed-in user's own unit, set after the lists whether they loaded or not; RunGuarded
    // reports a failure in reading its details.
    ownUnitBox_->setEditText(Session().user.ownUnit);
    RunGuarded([this] { fillOwnUnitFields(); });

    dateBox_->setText(FormatDate(QDate::currentDate(), QStringLiteral("yyyy-mm-dd")));
    amountBox_->setText(QStringLiteral("0.00"));
    amountBox_->selectAll();
    amountBox_->setFocus();
    // samePurpose_ and sameAmount_ come from buildMenus, so this sequence needs the menus already
    // built.
    samePurpose_->setChecked(true);
    sameAmount_->setChecked(true);
    session_.document().switches = DocumentSwitches();
    copiesBox_->setText(s.copies);

    try {
        // usualDocument stays empty when the session has none or reading it fails.
        if (auto usual = session_.usualDocument())
            usualDocument = *usual;
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"));
    }
    // Setting a non-empty name fires editTextChanged, which arms the template load.
    documentBox_->setEditText(session_.openingDocument(usualDocument, s.lastDocument));
    banner_->start();
    clockTimer_->start();
    // Lays the controls out for the maximised size.
    layoutControls();
}

// ---- layout ----

void PrintingWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void PrintingWindow::layoutControls()
{
    // Nothing is placed while minimised; the next resize lays out again.
    if (isMinimized())
        return;
    // Everything below is in twips. Say the banner takes 300 twips: the panel starts at 350, the
    // frame at 350 + 1095 + 50 = 1495, and with H = 9000 the frame is 9000 − 1495 − 100 = 7405
    // high.
    const double tpp = TwipsPerPixel(this);
    const double W = central_->width() * tpp;
    const double H = central_->height() * tpp;
    auto place = [](QWidget *w, double left, double top, double width, double height) {
        PlaceControl(w, {Twips(left), Twips(top), Twips(width), Twips(height)});
    };
    const double bannerH = banner_->placeAlongTop() * tpp;
    const double entryTop = bannerH + 50;
    place(entryPanel_, 50, entryTop, W - 200, 1095);
    const double pageFrameTop = entryTop + 1095 + 50;
    // The frame reaches down to the bottom less a margin (the window's own height counted
    // its caption and menu, which the central area does not hold).
    place(pageFrame_, 50, pageFrameTop, W - 200, std::max(0.0, H - pageFrameTop - 100));
    pageFrame_->layOutScrollBars();
}

// ---- the document ----

QString PrintingWindow::documentName() const { return documentBox_->currentText(); }
QString PrintingWindow::copiesText() const { return copiesBox_->text(); }
QString PrintingWindow::minFontSize() const { return minFontSizeBox_->text(); }
QString PrintingWindow::amountText() const { return amountBox_->text(); }
QString PrintingWindow::dateText() const { return dateBox_->text(); }
QString PrintingWindow::ownUnitText() const { return ownUnitBox_->currentText(); }

void PrintingWindow::setOwnUnits(const QStringList &names, const QString &text)
{
    {
        // Silenced so that clearing and refilling does not fire activated, which would read the
        // unit while the list is half built.
        const QSignalBlocker quiet(ownUnitBox_);
        ownUnitBox_->clear();
        ownUnitBox_->addItems(names);
        ownUnitBox_->setEditText(text);
    }
    // The units were edited: their details are read again even under the same name.
    RunGuarded([this] { fillOwnUnitFields(true); });
}

void PrintingWindow::setDocumentList(const QStringList &names)
{
    // The typed name survives the refill; fillingDocumentList_ keeps the clear, the new items and
    // the restored text from loading a template.
    const QString text = documentBox_->currentText();
    fillingDocumentList_ = true;
    documentBox_->clear();
    documentBox_->addItems(names);
    documentBox_->setEditText(text);
    fillingDocumentList_ = false;
}

RenderDocument PrintingWindow::renderDocument() const { return session_.renderDocument(minFontSize()); }

void PrintingWindow::setAmountText(const QString &text) { amountBox_->setText(text); }
void PrintingWindow::setDocumentName(const QString &name) { documentBox_->setEditText(name); }

void PrintingWindow::focusCopies()
{
    copiesBox_->setFocus(Qt::OtherFocusReason);
    copiesBox_->selectAll();
}

void PrintingWindow::onDocumentNameChanged(const QString &text)
{
    // Filling or clearing the list is no choice of a document, and an empty name names none.
    if (fillingDocumentList_ || text.isEmpty())
        return;
    session_.documentChosen(text);
    // A request fill waits until the load below has run.
    templateReady_ = false;
    // The running timer is not restarted: the load happens 50 ms after the first change and reads
    // whatever name is current then.
    if (!loadTimer_->isActive())
        loadTimer_->start();
}

bool PrintingWindow::deferredWhileBusy(QTimer *timer)
{
    // Free means no handler inside a BusyScope and no print job running; otherwise the timer is
    // started again and the caller returns.
    if (busy_ == 0 && !PrintingJob().isRunning())
        return false;
    timer->start();
    return true;
}

void PrintingWindow::onLoadTimer()
{
    if (deferredWhileBusy(loadTimer_))
        return;
    loadTimer_->stop();
    loadTemplateForPrinting();
    // Set after any load attempt, found or not, so that waiting fills and reprints can proceed.
    templateReady_ = true;
    // A request waiting for this load fills at once rather than at the fill timer's next tick.
    if (session_.requestFillPending() && requestTimer_->isActive())
        QTimer::singleShot(0, this, Guarded(this, &PrintingWindow::onRequestTimer));
}

void PrintingWindow::loadTemplateForPrinting()
{
    // Counts as busy, so timers that fire during the message boxes below wait instead of running.
    BusyScope busy(busy_);
    const QString name = documentName();
    // The list's current item is the document loaded: Tab out of the box is then no choice of it,
    // which would load it again (the box chooses the item its text names when it is left).
    if (const int item = documentBox_->findText(name); item >= 0 && item != documentBox_->currentIndex()) {
        const QSignalBlocker quiet(documentBox_);
        documentBox_->setCurrentIndex(item);
    }
    // The page stays hidden when the template is not loaded or its list items fail, and is shown
    // again only at the end.
    page_->hide();
    page_->clearDrawing();
    const DocumentLoad load = session_.loadDocument(name, PrintingSystemHooks().clock());
    if (load.status != TemplateLoadStatus::Loaded) {
        // The controls are rebuilt from whatever state the failed load left in the document.
        page_->rebuildControls();
        if (load.status == TemplateLoadStatus::NotFound)
            ui().message(TemplateNotFoundMessage(name), kPrompt, MsgButtons::Ok, MsgIcon::Exclamation);
        else
            showFailure(load.errorNumber, load.errorDescription, TemplateLoadFailedText);
        return;
    }
    // The wait cursor is lifted around each message box below and put back after it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintingDocument &doc = session_.document();
    page_->setSizeTwips(doc.tmpl.paperWidth(), doc.tmpl.paperHeight());
    pageFrame_->resetSheetPlace();
    pageFrame_->placeScrollBars();
    page_->paintBackground(PrintingScratch().backgroundPath());
    page_->rebuildControls();
    // Only picture fields naming a picture are painted; each one that fails shows its own message
    // and the loop goes on.
    for (const TemplateField &f : std::as_const(doc.tmpl.fields)) {
        if (f.kind() == FieldKindId::Picture && !f.Pic.isEmpty()
            && !page_->paintPictureField(f.id, PrintingScratch().fieldPicturePath(f.id))) {
            QApplication::restoreOverrideCursor();
            showFailure(ErrorNumber::InvalidPicture, QStringLiteral("无效图片"),
                        QStringLiteral("图片载入失败或无图片！"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    // The menu check follows the switch the loaded document carries.
    sameAmount_->setChecked(doc.switches.sameAmount);
    if (load.listItemsFailure) {
        QApplication::restoreOverrideCursor();
        showFailure(*load.listItemsFailure, TemplateLoadFailedText);
        return;
    }
    page_->show();
    QApplication::restoreOverrideCursor();
}

void PrintingWindow::fillOwnUnitFields(bool again, OwnUnitChoice::Way way)
{
    BusyScope busy(busy_);
    // Cleared first: the name now in the box is the one being read.
    ownUnitEdited_ = false;
    // A returned notice means the unit's details could not be filled; the cursor is reset so the
    // notice is not shown under a busy cursor.
    if (const std::optional<Notice> missing = session_.chooseOwnUnit(ownUnitBox_->currentText(), again, way)) {
        unsetCursor();
        ShowNotice(*missing);
    }
}

void PrintingWindow::onSealingChanged()
{
    if (!restoringSealing_)
        session_.setSealing(sealingBox_->isChecked(), highestPlaceBox_->currentText());
}

void PrintingWindow::onHighestPlaceChanged()
{
    if (!restoringSealing_)
        session_.setHighestPlace(highestPlaceBox_->currentText());
}

void PrintingWindow::toggleSameAmount()
{
    try {
        // The failure is shown here rather than passed to the caller.
        session_.setSameAmount(sameAmount_->isChecked(), documentName());
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"));
    }
}

// ---- timers ----

void PrintingWindow::onClockTimer()
{
    // For this repeating timer a restart pushes the next refresh a full minute later.
    if (deferredWhileBusy(clockTimer_))
        return;
    session_.refreshClock(PrintingSystemHooks().clock());
}

void PrintingWindow::followHandOver(const HandOverSteps &steps)
{
    // Order matters: the amount first, then the document, whose name change arms the load through
    // editTextChanged.
    if (steps.amountText)
        setAmountText(*steps.amountText);
    if (steps.documentName) {
        setDocumentName(*steps.documentName);
    } else if (steps.reloadDocument) {
        templateReady_ = false;
        // Restarts the load even under an unchanged name.
        loadTimer_->start();
    }
    if (steps.fill) {
        // Not restarted when already running, so a waiting fill keeps its tick.
        if (!requestTimer_->isActive())
            requestTimer_->start();
        // A document already loaded takes a request without waiting for the timer's first tick.
        if (session_.requestFillPending() && templateReady_)
            QTimer::singleShot(0, this, Guarded(this, &PrintingWindow::onRequestTimer));
    }
    // The reprint then waits in onReprintTimer for the load and any print to finish.
    if (steps.reprintPending)
        reprintTimer_->start();
}

void PrintingWindow::onRequestTimer()
{
    // An early tick posted by a load or a request finds the fill already done.
    if (!requestTimer_->isActive() || !templateReady_ || deferredWhileBusy(requestTimer_))
        return;
    // Stopped before the fill, so an early tick posted meanwhile returns at the check above.
    requestTimer_->stop();
    BusyScope busy(busy_);
    // requestFilled is emitted only when the session reports a fill.
    if (session_.fillFromHandOver(documentName()))
        emit requestFilled();
}

void PrintingWindow::onReprintTimer()
{
    // The record goes only into its own document's fields: it waits for the template load and
    // for a running print to end.
    if (loadTimer_->isActive()) {
        // Re-armed for another 200 ms while the template load is still pending.
        reprintTimer_->start();
        return;
    }
    if (deferredWhileBusy(reprintTimer_))
        return;
    // Nothing to do when the record was already applied or withdrawn.
    if (!session_.reprintPending())
        return;
    BusyScope busy(busy_);
    settleFieldEdit(); // the record's texts replace what a field being edited shows
    const ReprintShown shown = session_.applyPendingReprint(documentName());
    if (shown.refusal) {
        ShowNotice(*shown.refusal);
        return;
    }
    if (!shown.applied)
        return;
    // The boxes show what the record put into the document, without refreshing its fields again.
    const PrintingDocument &doc = session_.document();
    // Blocked so the new texts do not go back into the session through setDateText and
    // setAmountText.
    const QSignalBlocker dateBlock(dateBox_);
    const QSignalBlocker amountBlock(amountBox_);
    dateBox_->setText(doc.inputs.dateText);
    amountBox_->setText(doc.inputs.amountText);
}

} // namespace rz
