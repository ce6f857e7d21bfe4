/*
 * The designer window (FormDJSJ) builds the toolbar, the grid options, the scrolled paper with its
 * DesignerCanvas and the side panel of template list, name box, size boxes and command buttons,
 * and lays them all out in twips on each resize. It is the DesignerStoreView that the canvas and
 * the template commands read and write through. Field redraws are deferred through the single-shot
 * Timer1, which ends in the canvas's redrawAllFields; Timer3 fires once after loading to import a
 * handed-in template. The paper's drawing is rebuilt in one order by paperRedrawWithGrid: clear,
 * background picture from the setting, grid, then the deferred field redraw. Closing or destroying
 * the window deletes the background copy and the field scratch pictures once, guarded by
 * unloaded_.
 */
#include "designer/ui/designer_window.h"

#include "platform/install_settings.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/jpeg_file.h"
#include "shared/product.h"
#include "designer/designer_paper.h"
#include "designer/ui/template_commands.h"
#include "document/document_name.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "shared/ui/banner_strip.h"
#include "designer/ui/designer_canvas.h"
#include "designer/ui/designer_paper_widget.h"
#include "designer/ui/field_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rz {
namespace {

const QString kPrompt = QStringLiteral("提示");

// The standard failure message of the window's own handlers.
void failure(const QString &description, const QString &what)
{
    // The description comes first and the wider explanation on the next line, with an exclamation
    // icon and only an OK button.
    ui().message(QStringLiteral("错误0:") + description + QLatin1Char('\n') + what, kPrompt, MsgButtons::Ok,
                 MsgIcon::Exclamation);
}

struct ToolbarBox {
    const char *glyph;
    const char *tip;
    bool shown;
};
// The array index is the toolbar index given to onToolbar; entries 1 and 5 start hidden and
// disabled.
constexpr ToolbarBox kToolbar[12] = {
    {"＋", "增加字段", true},     {"－", "删除字段", false}, {"图", "选择背景图片", true}, {"✕", "删除背景图片", true},
    {"色", "选择背景颜色", true}, {"字", "字体", false},     {"⇤", "往左对齐", true},      {"⇥", "往右对齐", true},
    {"⤒", "往上对齐", true},      {"⤓", "往下对齐", true},   {"↔", "宽度相等", true},      {"↕", "高度相等", true},
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    return l;
}

} // namespace

// CustomizeWindowHint with only these hints gives a title bar with system menu and close button.
DesignerWindow::DesignerWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FormDJSJ"));
    // The window is deleted after it closes, so the destructor runs after closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // formLoad uses the controls, so it must follow buildControls.
    formLoad();
}

DesignerWindow::~DesignerWindow()
{
    // closeEvent sets unloaded_, so the scratch pictures are cleared once whichever path runs
    // first.
    if (!unloaded_) {
        DeleteBackgroundCopy();
        DesignerScratch().deleteFieldPictures();
    }
}

void DesignerWindow::buildControls()
{
    banner_ = new BannerStrip(BannerWindow::Designer, this);

    redrawTimer_ = new QTimer(this);
    redrawTimer_->setObjectName(QStringLiteral("Timer1"));
    // Single-shot with requestRedraw starting it only when idle: a burst of requests within 50 ms
    // gives one redraw.
    redrawTimer_->setSingleShot(true);
    redrawTimer_->setInterval(50);
    connect(redrawTimer_, &QTimer::timeout, this, &DesignerWindow::onRedrawTimer);
    importTimer_ = new QTimer(this);
    importTimer_->setObjectName(QStringLiteral("Timer3"));
    importTimer_->setSingleShot(true);
    // Started once by formLoad and again by enableImportTimer; the import runs 600 ms after the
    // latest start.
    importTimer_->setInterval(600);
    connect(importTimer_, &QTimer::timeout, this, &DesignerWindow::onImportTimer);

    buildToolbar();
    buildGridOptions();
    buildDesignArea();
    buildSidePanel();

    helpButton_ = new QPushButton(QStringLiteral("帮助说明"), this);
    helpButton_->setObjectName(QStringLiteral("Command9"));
    connect(helpButton_, &QPushButton::clicked, this, &DesignerWindow::showHelp);

    buildCommandMenu();
}

void DesignerWindow::buildToolbar()
{
    toolbarFrame_ = new QFrame(this);
    toolbarFrame_->setObjectName(QStringLiteral("Frame3"));
    toolbarFrame_->setFrameShape(QFrame::StyledPanel);
    for (int i = 0; i < 12; ++i) {
        auto *b = new QToolButton(toolbarFrame_);
        b->setObjectName(QStringLiteral("Picture4_") + QString::number(i));
        b->setText(QString::fromUtf8(kToolbar[i].glyph));
        b->setToolTip(QString::fromUtf8(kToolbar[i].tip));
        b->setAutoRaise(true);
        // Hidden entries are also disabled, so they cannot be triggered through the keyboard.
        b->setVisible(kToolbar[i].shown);
        b->setEnabled(kToolbar[i].shown);
        // The index is captured per button; onToolbar decides which ones the window handles
        // itself.
        connect(b, &QToolButton::clicked, this, [this, i] { onToolbar(i); });
        toolbar_ << b;
    }
}

void DesignerWindow::buildGridOptions()
{
    gridOptionsFrame_ = new QFrame(this);
    gridOptionsFrame_->setObjectName(QStringLiteral("Frame4"));
    gridOptionsFrame_->setFrameShape(QFrame::StyledPanel);
    auto *gridRow = new QHBoxLayout(gridOptionsFrame_);
    gridRow->setContentsMargins(6, 2, 6, 2);
    magnetBox_ = new QCheckBox(QStringLiteral("磁吸"), gridOptionsFrame_);
    magnetBox_->setObjectName(QStringLiteral("Check2"));
    // Magnet starts on; the canvas reads the box through magnetOn at each use, so later clicks
    // take effect at once.
    magnetBox_->setChecked(true);
    gridVisibleBox_ = new QCheckBox(QStringLiteral("显示栅格"), gridOptionsFrame_);
    gridVisibleBox_->setObjectName(QStringLiteral("Check1"));
    gridStepBox_ = new QComboBox(gridOptionsFrame_);
    gridStepBox_->setObjectName(QStringLiteral("Combo1"));
    // Because the combo is editable, every typed change redraws the grid through editTextChanged;
    // activated covers a picked item whose text did not change.
    gridStepBox_->setEditable(true);
    gridStepBox_->setMinimumWidth(50);
    gridColourLabel_ = new QLabel(QStringLiteral("■"), gridOptionsFrame_);
    gridColourLabel_->setObjectName(QStringLiteral("Label3"));
    gridColourLabel_->setFrameShape(QFrame::Box); // the square Shape1 around it
    gridColourLabel_->setCursor(Qt::PointingHandCursor);
    // A mouse release on the square opens the grid colour chooser through eventFilter.
    gridColourLabel_->installEventFilter(this);
    QPalette labelPalette = gridColourLabel_->palette();
    // The square's glyph is drawn in the grid colour, and chooseGridColour keeps the two in step.
    labelPalette.setColor(QPalette::WindowText, gridColour_);
    gridColourLabel_->setPalette(labelPalette);
    gridRow->addWidget(magnetBox_);
    gridRow->addSpacing(12);
    gridRow->addWidget(gridVisibleBox_);
    gridRow->addWidget(caption(QStringLiteral("间距"), gridOptionsFrame_));
    gridRow->addWidget(gridStepBox_);
    gridRow->addWidget(caption(QStringLiteral("毫米"), gridOptionsFrame_));
    gridRow->addSpacing(12);
    gridRow->addWidget(caption(QStringLiteral("颜色"), gridOptionsFrame_));
    gridRow->addWidget(gridColourLabel_);
    gridRow->addStretch(1);
    // clicked fires on user clicks only, so the grid is redrawn when the user toggles it.
    connect(gridVisibleBox_, &QCheckBox::clicked, this, &DesignerWindow::paperRedrawWithGrid);
    connect(gridStepBox_, &QComboBox::editTextChanged, this, [this] { paperRedrawWithGrid(); });
    connect(gridStepBox_, &QComboBox::activated, this, [this] { paperRedrawWithGrid(); });
}

// The paper in its scrolled frame.
void DesignerWindow::buildDesignArea()
{
    paperFrame_ = new ScrolledPaperFrame(this);
    paperFrame_->setObjectName(QStringLiteral("Frame1"));
    // The filter turns a right-button release on the frame into the command menu.
    paperFrame_->installEventFilter(this);
    paper_ = new DesignerPaperWidget(paperFrame_);
    paperFrame_->setSheet(paper_);
    // A double click on the paper opens the background picture choice, as the help text tells the
    // user.
    connect(paper_, &DesignerPaperWidget::doubleClicked, this, &DesignerWindow::chooseBackgroundPicture);
    // The field boxes, their menus and the rubber band; the paper's presses go there too.
    canvas_ = new DesignerCanvas(*this, paper_, this);
    // Replaces the canvas's default of always on with the live state of Check2.
    canvas_->magnetOn = [this] { return magnetBox_->isChecked(); };
    // Toolbar indexes the window does not handle itself (all but 2, 3 and 4) reach the canvas.
    connect(this, &DesignerWindow::toolbarCommand, canvas_, &DesignerCanvas::runToolbar);
    connect(canvas_, &DesignerCanvas::backgroundPictureRequested, this, &DesignerWindow::chooseBackgroundPicture);
    connect(canvas_, &DesignerCanvas::backgroundRemovalRequested, this, &DesignerWindow::removeBackgroundPicture);
    connect(canvas_, &DesignerCanvas::backgroundColourRequested, this, &DesignerWindow::chooseBackgroundColour);
}

// The template list, the name and size boxes and the command buttons.
void DesignerWindow::buildSidePanel()
{
    sidePanel_ = new QFrame(this);
    sidePanel_->setObjectName(QStringLiteral("Frame2"));
    sidePanel_->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QVBoxLayout(sidePanel_);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->setSpacing(4);
    templateList_ = new QTreeWidget(sidePanel_);
    templateList_->setObjectName(QStringLiteral("ListView1"));
    templateList_->setRootIsDecorated(false);
    templateList_->setColumnCount(1);
    templateList_->setHeaderLabels({QStringLiteral("单据名称")});
    connect(templateList_, &QTreeWidget::itemDoubleClicked, this, Guarded(this, [this](QTreeWidgetItem *item) {
                // A double click on no item passes an empty name; the last argument tells the
                // command the list is empty.
                LoadListedTemplateCommand(*this, item ? item->text(0) : QString(),
                                          templateList_->topLevelItemCount() == 0);
            }));
    panel->addWidget(templateList_, 1);
    panel->addWidget(caption(QStringLiteral("单据名称："), sidePanel_));
    documentNameBox_ = new QPlainTextEdit(sidePanel_);
    documentNameBox_->setObjectName(QStringLiteral("Text5"));
    documentNameBox_->setFixedHeight(48);
    documentNameBox_->setTabChangesFocus(true); // a tab typed into a name would be invisible
    panel->addWidget(documentNameBox_);
    auto *sizeCaption = new QHBoxLayout;
    sizeCaption->addWidget(caption(QStringLiteral("单据尺寸"), sidePanel_));
    sizeCaption->addWidget(caption(QStringLiteral("(毫米)"), sidePanel_));
    panel->addLayout(sizeCaption);
    paperWidthBox_ = new QLineEdit(sidePanel_);
    paperWidthBox_->setObjectName(QStringLiteral("TextW"));
    paperHeightBox_ = new QLineEdit(sidePanel_);
    paperHeightBox_->setObjectName(QStringLiteral("TextH"));
    // Both size boxes get the same row layout and the event filter, which checks their keys and
    // applies the size on focus-out.
    for (auto [label, box] :
         {std::pair{QStringLiteral("宽"), paperWidthBox_}, std::pair{QStringLiteral("高"), paperHeightBox_}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(caption(label, sidePanel_));
        row->addWidget(box, 1);
        panel->addLayout(row);
        box->installEventFilter(this);
    }
    struct Cmd {
        const char *name;
        const char *text;
        std::function<void()> run;
    };
    // The object names are what the command menu's items look up to click these buttons.
    const Cmd cmds[] = {
        {"Command4", "新增", [this] { NewTemplateCommand(*this); }},
        {"Command2", "保存", [this] { SaveTemplateCommand(*this); }},
        {"Command5", "导入", [this] { ImportTemplateCommand(*this); }},
        {"Command6", "导出", [this] { ExportTemplateCommand(*this); }},
        {"Command7", "删除", [this] { DeleteTemplateCommand(*this); }},
        {"Command3", "退出", [this] { close(); }},
    };
    for (const Cmd &c : cmds) {
        auto *b = new QPushButton(QString::fromUtf8(c.text), sidePanel_);
        b->setObjectName(QString::fromLatin1(c.name));
        connect(b, &QPushButton::clicked, this, Guarded(this, c.run)); // they read and write template files
        panel->addWidget(b);
    }
}

// Command menu of the design area: each item clicks its button.
void DesignerWindow::buildCommandMenu()
{
    commandMenu_ = new QMenu(QStringLiteral("Cmd"), this);
    commandMenu_->setObjectName(QStringLiteral("LMSJCMD"));
    auto item = [this](const char *name, const char *text, const char *button) {
        QAction *a = commandMenu_->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        const QString target = QString::fromLatin1(button);
        connect(a, &QAction::triggered, this, [this, target] {
            // The button is looked up by name when the item is triggered; with no such button the
            // item does nothing.
            if (auto *b = findChild<QPushButton *>(target))
                b->click();
        });
    };
    auto separator = [this](const char *name) {
        commandMenu_->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    item("LMSJXZ", "新增", "Command4");
    item("LMSJBC", "保存", "Command2");
    separator("LMSJNULL10");
    item("LMSJDR", "导入", "Command5");
    item("LMSJDC", "导出", "Command6");
    separator("LMSJNULL11");
    item("LMSJSC", "删除", "Command7");
    separator("LMSJNULL12");
    item("LMSJTC", "退出", "Command3");
}

void DesignerWindow::formLoad()
{
    // The starting size is 15240 by 10710 twips, then the window is centred on the available
    // screen area before being maximized.
    resize(ToPixels(this, Twips(15240)), ToPixels(this, Twips(10710)));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Moving by the difference of the centres puts the window's centre on the centre of the
        // available area.
        move(avail.center() - rect().center());
    }
    setWindowTitle(GetProductTitle());
    // The main window's icon is the application's icon.
    setWindowIcon(QApplication::windowIcon());
    // Maximizing last keeps the centred size as the size the window restores to.
    setWindowState(Qt::WindowMaximized);

    templateList_->header()->resizeSection(0, ToPixels(this, Twips(5500)));
    // The default paper size holds until a template is loaded or the size boxes change it.
    paper_->setSizeTwips(Twips(13041), Twips(7200.9));
    paperFrame_->resetSheetPlace();
    // The designer starts without a background; a copy an earlier session left stays.
    SetDesignerBackgroundSetting(QString());
    DesignerScratch().ensureFolder();
    NewTemplateCommand(*this);
    RefreshDesignerTemplateList(*this);
    // Setting the edit text fires editTextChanged, so the paper drawing is rebuilt once here with
    // a step of 5.
    gridStepBox_->addItems({QStringLiteral("5"), QStringLiteral("10")});
    gridStepBox_->setEditText(QStringLiteral("5"));
    banner_->start();
    // Timer3 then looks for a handed-in template 600 ms after the window is ready.
    importTimer_->start();
    layoutControls();
}

void DesignerWindow::enableImportTimer() { importTimer_->start(); }

// ---- layout ----

void DesignerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void DesignerWindow::layoutControls()
{
    // Sizes read from a minimized window would give nonsense places, so layout waits for a
    // restore.
    if (isMinimized())
        return;
    const double tpp = TwipsPerPixel(this);
    // All layout is in twips; for example a window of 15240 by 10710 twips with a banner of 0
    // gives the toolbar frame a top of 100 and the paper frame a top of 645 and a height of 9065.
    const double W = width() * tpp;
    const double H = height() * tpp;
    auto place = [](QWidget *w, double left, double top, double width, double height) {
        PlaceControl(w, {Twips(left), Twips(top), Twips(width), Twips(height)});
    };
    const double bannerH = banner_->placeAlongTop() * tpp;

    const double f3Top = bannerH + 100;
    const double f3H = 495;
    const double f1Top = f3Top + f3H + 50;
    const double f1Left = 100;
    const double f1H = H - f1Top - 1000;
    const double f2W = 1575;
    // The side panel sits 200 twips in from the right edge: with W = 15240 its left is 13465 and
    // the paper frame's width is 13265.
    const double f2Left = W - f2W - 200;
    place(sidePanel_, f2Left, f1Top, f2W, f1H);
    const double f1W = f2Left - 200;
    place(paperFrame_, f1Left, f1Top, f1W, f1H);

    double left = 100;
    // Each of the twelve buttons takes a 330-twip slot with a 30-twip gap, hidden ones included;
    // left ends at 4420, so the toolbar frame is 4490 wide.
    for (int i = 0; i < 12; ++i) {
        place(toolbar_[i], left, 82, 330, 330);
        left += 330 + 30;
    }
    const double f3W = left - 30 + 100;
    place(toolbarFrame_, f1Left, f3Top, f3W, f3H);
    const double f4Left = f1Left + f3W;
    // The grid options frame fills from the toolbar frame's right edge to the paper frame's right
    // edge.
    place(gridOptionsFrame_, f4Left, f3Top, f1Left + f1W - f4Left, f3H);

    const double c9W = 1200, c9H = 330;
    // The help button is right-aligned with the side panel and 100 twips below the toolbar frame's
    // top.
    place(helpButton_, f2Left + f2W - c9W, f3Top + 100, c9W, c9H);

    // The scroll bars are placed after the paper frame has its new size.
    paperFrame_->layOutScrollBars();
}

// ---- DesignerStoreView ----

QString DesignerWindow::nameText() const { return documentNameBox_->toPlainText(); }
void DesignerWindow::setNameText(const QString &text) { documentNameBox_->setPlainText(text); }
QString DesignerWindow::widthText() const { return paperWidthBox_->text(); }
void DesignerWindow::setWidthText(const QString &text) { paperWidthBox_->setText(text); }
QString DesignerWindow::heightText() const { return paperHeightBox_->text(); }
void DesignerWindow::setHeightText(const QString &text) { paperHeightBox_->setText(text); }

void DesignerWindow::setTemplateList(const QStringList &names)
{
    templateList_->clear();
    for (const QString &n : names)
        templateList_->addTopLevelItem(new QTreeWidgetItem(QStringList{n}));
}

void DesignerWindow::focusNameBox() { documentNameBox_->setFocus(); }
void DesignerWindow::focusWidthBox() { paperWidthBox_->setFocus(); }
void DesignerWindow::focusHeightBox() { paperHeightBox_->setFocus(); }

void DesignerWindow::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// A replaced document gets boxes and labels synced to its fields.
void DesignerWindow::documentReplaced() { canvas_->syncBoxes(); }

FieldBox *DesignerWindow::fieldBox(int id) const { return canvas_->box(id); }

// Goes through the timer handler, which stops a pending tick so the same redraw is not run twice.
void DesignerWindow::redrawAllFieldsNow() { onRedrawTimer(); }

void DesignerWindow::requestRedraw()
{
    // A running timer is left alone: the redraw follows 50 ms after the first request.
    if (!redrawTimer_->isActive())
        redrawTimer_->start();
}

void DesignerWindow::setPaperSize(Twips width, Twips height)
{
    paper_->setSizeTwips(width, height);
    // After the sheet changes size its place inside the scrolled frame is set again.
    paperFrame_->resetSheetPlace();
}

void DesignerWindow::placeScrollBars() { paperFrame_->placeScrollBars(); }

void DesignerWindow::clearPaperPicture() { paper_->clearDrawing(); }

void DesignerWindow::paintBackground(const QString &path) { paintDesignerBackground(path); }

void DesignerWindow::repaintPaperAndGrid() { paperRedrawWithGrid(); }

void DesignerWindow::runBannerGuard() { BannerRefreshGuard(banner_); }

// ---- paper, grid and background ----

void DesignerWindow::paintDesignerBackground(const QString &path)
{
    // Only an existing JPEG file is painted; any other path is ignored without a message.
    if (path.isEmpty() || !QFileInfo::exists(path) || !IsJpegFile(path))
        return;
    setCursor(Qt::BusyCursor);
    QImageReader reader(path);
    const QImage img = reader.read();
    unsetCursor();
    if (img.isNull()) {
        failure(reader.errorString(), QStringLiteral("图片载入失败或无图片！"));
        return;
    }
    // paintStretched clears the grid, so callers that want it redraw the grid afterwards.
    paper_->paintStretched(img);
}

void DesignerWindow::paperRedrawWithGrid()
{
    // The drawing is always rebuilt from nothing, so turning the grid off or changing its step
    // leaves no old lines behind.
    paper_->clearDrawing();
    const QString img = DesignerBackgroundSetting();
    // A setting shorter than six characters counts as no background.
    if (img.size() > 5 && QFileInfo::exists(img))
        paintDesignerBackground(img);
    if (gridVisibleBox_->isChecked()) {
        // Never more lines than the paper has pixels.
        const Millimetres onePixel = ToMillimetres(Twips(TwipsPerPixel(this)));
        // The spacing comes from the combo's text, with one screen pixel in millimetres as the
        // least spacing.
        paper_->drawGrid(ComputeGridLines(paper_->sizeTwips(), GridSpacing(gridStepBox_->currentText(), onePixel)),
                         gridColour_);
    }
    // The field boxes are redrawn after, through the deferred timer.
    requestRedraw();
}

void DesignerWindow::chooseGridColour()
{
    // dialogColour_ is shared with the background colour chooser, so each dialog opens at the
    // colour last chosen in either.
    const std::optional<QColor> chosen = ui().chooseColor(dialogColour_);
    if (chosen) {
        dialogColour_ = *chosen;
        gridColour_ = *chosen;
    } else if (dialogColour_ == QColor(0, 0, 0)) {
        // A cancel while the dialog still holds colour 0 gives black.
        gridColour_ = QColor(0, 0, 0);
    } else {
        // A cancel with any other colour in the dialog leaves the grid colour and the paper as
        // they are.
        return;
    }
    QPalette pal = gridColourLabel_->palette();
    pal.setColor(QPalette::WindowText, gridColour_);
    gridColourLabel_->setPalette(pal);
    paperRedrawWithGrid();
}

void DesignerWindow::chooseBackgroundColour()
{
    const std::optional<QColor> chosen = ui().chooseColor(dialogColour_);
    if (chosen) {
        dialogColour_ = *chosen;
        // The back colour changes at once; the rebuild below repaints the drawing over it.
        paper_->setBackColor(*chosen);
    } else if (dialogColour_ == QColor(0, 0, 0)) {
        // A cancel while the dialog holds black still sets a black paper, as with the grid colour.
        paper_->setBackColor(QColor(0, 0, 0));
    } else {
        return;
    }
    paperRedrawWithGrid();
}

void DesignerWindow::chooseBackgroundPicture()
{
    state_.paperPressX = Twips(0);
    state_.paperPressY = Twips(0);
    runBannerGuard();
    FileDialogRequest req;
    req.title = QStringLiteral("选择图片");
    req.filter = QStringLiteral("图片文件(*.JPG)");
    const std::optional<QString> chosen = ui().openFile(req);
    // A cancelled or empty choice changes nothing.
    if (!chosen || chosen->isEmpty())
        return;
    ScratchPictures &scratch = DesignerScratch();
    scratch.ensureFolder();
    // Kept under a prefix so that a chosen "tazu.jpg" or "3.jpg" never takes the place of the
    // loaded background or of a field's picture.
    const QString copy = scratch.copyPathFor(QStringLiteral("bg_") + FileNamePart(*chosen));
    const bool same =
        QFileInfo(*chosen).canonicalFilePath() == QFileInfo(copy).canonicalFilePath() && QFileInfo::exists(copy);
    const QString old = DesignerBackgroundSetting();
    // The old background copy is deleted only when this code's scratch folder owns it and the new
    // choice is a different file.
    if (!same && old.size() > 5 && QFileInfo::exists(old) && scratch.owns(old))
        QFile::remove(old);
    if (!same) {
        // QFile::copy does not overwrite, so any earlier file at the copy path is removed first.
        QFile::remove(copy);
        if (!QFile::copy(*chosen, copy)) {
            failure(QStringLiteral("文件复制失败"), QStringLiteral("图片文件选择错误！"));
            return;
        }
    }
    // The setting names the copy, so later rebuilds and size changes repaint from it.
    SetDesignerBackgroundSetting(copy);
    paintDesignerBackground(copy);
    paperRedrawWithGrid();
}

void DesignerWindow::removeBackgroundPicture()
{
    // Clears at once; the rebuild below then finds no background setting and draws only the grid.
    paper_->clearDrawing();
    DeleteBackgroundCopy();
    paperRedrawWithGrid();
}

// Runs when a size box loses focus; widthBox tells which box changed.
void DesignerWindow::applyPaperSize(bool widthBox)
{
    QLineEdit *box = widthBox ? paperWidthBox_ : paperHeightBox_;
    // The edited box is clamped first, so the comparison uses the size that will be applied.
    if (PaperSizeNeedsClamp(box->text()))
        box->setText(ClampedPaperText(box->text()));
    const Twips current = widthBox ? paper_->widthTwips() : paper_->heightTwips();
    const Twips wanted = ToTwips(PaperMillimetres(box->text()));
    // Nothing happens when the wanted size is not a change from the paper's current size.
    if (!PaperSizeChanged(current, wanted))
        return;
    // Both boxes are clamped before applying, since the size is taken from both at once.
    for (QLineEdit *b : {paperWidthBox_, paperHeightBox_})
        if (PaperSizeNeedsClamp(b->text()))
            b->setText(ClampedPaperText(b->text()));
    setPaperSize(ToTwips(PaperMillimetres(paperWidthBox_->text())), ToTwips(PaperMillimetres(paperHeightBox_->text())));
    placeScrollBars();
    const QString img = DesignerBackgroundSetting();
    // A setting shorter than six characters counts as no background, so nothing is repainted.
    if (img.size() < 6)
        return;
    if (QFileInfo::exists(img))
        paintDesignerBackground(img);
}

// ---- timers, toolbar, help, close ----

void DesignerWindow::onRedrawTimer()
{
    // Stopping first means a direct call cancels any pending tick.
    redrawTimer_->stop();
    canvas_->redrawAllFields();
}

void DesignerWindow::onImportTimer()
{
    importTimer_->stop();
    // The import runs only when a template path was handed in to the window.
    if (!state_.handedInTemplatePath.isEmpty())
        ImportTemplateCommand(*this);
}

void DesignerWindow::onToolbar(int index)
{
    switch (index) {
    case 2: chooseBackgroundPicture(); break;
    case 3: removeBackgroundPicture(); break;
    case 4: chooseBackgroundColour(); break;
    // Every other index, 0 and 6 to 11 among them, goes to the canvas through toolbarCommand.
    default: emit toolbarCommand(index); break;
    }
}

void DesignerWindow::showHelp()
{
    const QStringList notes = {
        QStringLiteral("1、所有坐标均以毫米为单位，单据尺寸必须是实际真实尺寸；"),
        QStringLiteral("2、大小写金额均列打印时,采用右对齐方式(红色字体显示),需将最右边与打印位置对准；"),
        QStringLiteral(
            "3、'√'选项、输入框、选择列表 字段类型，打印后会自动记忆上次内容，模板重新保存后会清除记忆内容；"),
        QStringLiteral("4、双击标签编辑字体。鼠标右击标签选择字段定义及其他设置；"),
        QStringLiteral("5、双击背景图片区域（或者右键－选择背景图片）可以选择背景图片；"),
        QStringLiteral("6、鼠标左键单击可选中单个字段，Ctrl+"
                       "左键单击可多选，也可在背景区域按住鼠标左键拉一个矩形区域框选区域内的所有字段；"),
        QStringLiteral("7、选中字段后，在背景图片区域点鼠标右键－复制选中字段，可复制所有选中的字段；"),
        QStringLiteral("8、所有选中的字段，可以整体鼠标拖动和删除。"),
    };
    QString closing = QStringLiteral("欢迎提出宝贵意见和建议，使用中如有疑问，请访问作者网站");
    const QString web = InstallSettings::makerWebAddress();
    // The maker's web address is added only when the install settings have one.
    if (!web.isEmpty())
        closing += QLatin1Char(' ') + web;
    closing += QStringLiteral("，或通过作者的即时通讯号码联系。");
    ui().message(QStringLiteral("说明：\n\n") + notes.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n\n\n")
                     + closing,
                 kPrompt, MsgButtons::Ok, MsgIcon::Information);
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    // The close neither asks nor saves; it clears the designer's scratch pictures.
    DeleteBackgroundCopy();
    DesignerScratch().deleteFieldPictures();
    // Tells the destructor that the scratch pictures are already gone.
    unloaded_ = true;
    // The close is always accepted; nothing can cancel it here.
    event->accept();
}

// ---- events of the size boxes, the grid colour square and the design area ----

bool DesignerWindow::sizeKeyFilter(QLineEdit *box, QKeyEvent *event)
{
    // Only keys that type exactly one character are judged; arrows and other keys with no text
    // pass.
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Control keys (copy, paste, tab, escape) are not typed characters.
    if (c.category() == QChar::Other_Control && c != u'\r' && c != u'\b')
        return false;
    // FilterSizeKey judges Enter and Backspace too, from the character and the box's current text;
    // returning true swallows the key.
    switch (FilterSizeKey(c, box->text())) {
    case SizeKeyVerdict::Pass: return false;
    case SizeKeyVerdict::RefuseAndDeleteSelection:
        // Any selected text is deleted before the beep, so the refused key still clears the
        // selection.
        if (box->hasSelectedText())
            box->del();
        QApplication::beep();
        return true;
    case SizeKeyVerdict::Refuse: QApplication::beep(); return true;
    }
    // Reached only by a verdict outside the three handled ones; the key then passes.
    return false;
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == paperWidthBox_ || watched == paperHeightBox_) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::KeyPress)
            return sizeKeyFilter(box, static_cast<QKeyEvent *>(event));
        // Focus-out applies the size but does not consume the event, so the box still loses focus
        // normally.
        if (event->type() == QEvent::FocusOut)
            applyPaperSize(watched == paperWidthBox_);
    } else if (watched == gridColourLabel_ && event->type() == QEvent::MouseButtonRelease) {
        // The release is consumed, so the label sees no click of its own.
        chooseGridColour();
        return true;
    } else if (watched == paperFrame_ && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Only a right-button release opens the command menu; other buttons pass to the base
        // filter.
        if (me->button() == Qt::RightButton) {
            commandMenu_->popup(me->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rz
