/*
 * Builds and runs the main unit list window: a menu bar and a pop-up menu, a search row whose
 * boxes and buttons become a CustomerListQuery, and a table view over UnitListModel that each
 * search empties and refills from UnitListSource. The constructor builds the widgets at designed
 * twips converted to pixels, and placeControls lays them out again on every resize. The list stays
 * empty until load reads the captions, column widths, remembered sort and search categories, then
 * shows a first batch of rows at once and completes the rest once the source has read every text.
 * query_ holds the query last run, and a list found stale is refilled from it. Column widths are
 * kept in twips both ways, and closing the window writes them to the data ini file.
 */
#include "units/ui/unit_list_window.h"

#include "platform/program_folder.h"
#include "shared/ui/screen_twips.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "shared/ini_settings.h"
#include "shared/list_sort_marks.h"
#include "shared/product.h"
#include "shared/session_state.h"
#include "shared/ui/banner_strip.h"
#include "shared/ui/window_helpers.h"
#include "shared/unit_table.h"
#include "units/search_categories.h"
#include "units/unit_columns.h"
#include "units/ui/pinyin_box.h"
#include "units/ui/search_categories_window.h"
#include "units/ui/visible_columns_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTableView>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace rz {

namespace {

// Key releases in the pinyin box within this time give one search, with the box's final text.
constexpr int kPinyinSearchDelayMs = 60;
// Longer than any text the searched columns hold (255 characters at most).
constexpr int kSearchTextLimit = 255;
// Units listed with every column before the rest of the texts are read: more rows than a
// maximized list shows.
constexpr int kUnitsListedAtOnce = 200;

// The categories whose choice lists the units marked 是 at once.
bool isKindCategory(const QString &category)
{
    // Only these two exact texts count; any other category, typed or picked, leaves
    // quickSearchByKind doing nothing.
    return category == QStringLiteral("客户") || category == QStringLiteral("供应商");
}

// Converts designed twips to pixels through ToPixels with the widget w; buildSearchRow and
// placeControls measure every control with it.
int pixels(const QWidget *w, double twips) { return ToPixels(w, Twips(twips)); }

QFont controlFont()
{
    // The font that place gives every control of the search row and the button row; the … button
    // alone goes back to the default font.
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    return f;
}

// Hands the style no more of a cell's text than the cell can show: laying a text out to elide
// it costs its whole length. No character is narrower than a pixel.
class ShownPartDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int width = option->rect.width();
        if (width <= 0 || option->text.size() <= width + 1) // a size hint's option has no cell
            return;
        // With a cell 80 pixels wide, a 500-character text becomes its first 81 characters and an
        // ellipsis, still too wide for the cell, so the style elides it as before; a text of 81
        // characters or fewer is left whole.
        option->text = LeadingPart(option->text, width + 1).toString()
                       + QChar(0x2026); // …, where the cell is wide enough to show the cut
    }
};

// Swallows the list's right-button release to show the pop-up menu where it happened.
class RightReleaseFilter : public QObject {
public:
    RightReleaseFilter(QObject *parent, std::function<void(const QPoint &)> onRelease)
        : QObject(parent), onRelease_(std::move(onRelease))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                onRelease_(mouse->globalPosition().toPoint());
        }
        // Returning false lets the list view handle the release as well; only the right button
        // calls onRelease_, with the screen position the menu opens at.
        return false;
    }

private:
    std::function<void(const QPoint &)> onRelease_;
};

} // namespace

// The build steps run in order: the menus first, since connectCommands needs their actions, and
// the search row before the list, so that placeControls finds every frame.
UnitListWindow::UnitListWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormKHLB"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    resize(901, 538); // designed 13515 x 8070 twips

    auto *centre = new QWidget(this);
    setCentralWidget(centre);
    banner_ = new BannerStrip(BannerWindow::Main, centre);

    buildMenus();
    buildSearchRow();
    buildList();
    connectCommands();

    statusPanel_ = new QLabel(this);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The panel takes the status bar's stretch, so its text has the bar's whole width.
    statusBar()->addWidget(statusPanel_, 1);
    statusBar()->setSizeGripEnabled(true);

    pinyinTimer_ = new QTimer(this);
    pinyinTimer_->setObjectName(QStringLiteral("PinyinSearchTimer"));
    pinyinTimer_->setSingleShot(true);
    pinyinTimer_->setInterval(kPinyinSearchDelayMs);
    connect(pinyinTimer_, &QTimer::timeout, this, &UnitListWindow::searchByPinyin);
    // QTimer::start restarts a running timer, which is how releases closer together than
    // kPinyinSearchDelayMs merge into one search.
    connect(pinyinBox_, &PinyinBox::keyReleased, pinyinTimer_, qOverload<>(&QTimer::start));

    // Half the primary screen's available area is the smallest size; with no primary screen no
    // minimum is set.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setMinimumSize(screen->availableGeometry().size() / 2);
    // Lays out the controls once for the initial size; resizeEvent repeats it afterwards.
    placeControls();
}

UnitListWindow::~UnitListWindow()
{
    // Children outlive the members they call into: no more searches from here on.
    categoryBox_->blockSignals(true);
    categoryBox_->lineEdit()->blockSignals(true);
    pinyinTimer_->stop();
}

void UnitListWindow::buildMenus()
{
    // A menu's items in order; an entry without an action is a separator line.
    struct Entry {
        QAction **action = nullptr;
        const char *name = nullptr;
        QString caption;
    };
    const Entry line;
    // Creates a menu owned by the window and, for each entry, stores the added action through
    // Entry::action into the matching menus_ member, named by the entry's name.
    auto menu = [this](const char *name, const QString &caption, std::initializer_list<Entry> entries) {
        auto *m = new QMenu(caption, this);
        m->setObjectName(QLatin1String(name));
        for (const Entry &e : entries) {
            if (!e.action) {
                m->addSeparator();
                continue;
            }
            *e.action = m->addAction(e.caption);
            (*e.action)->setObjectName(QLatin1String(e.name));
        }
        return m;
    };
    UnitListMenus &m = menus_;
    m.system = menu("LMXT", QStringLiteral("系统(&S)"),
                    {{&m.ownUnitSettings, "LMZJDWXXSZ", QStringLiteral("自己单位信息设置(&B)")},
                     line,
                     {&m.designer, "LMKDDBJ", QStringLiteral("单据设计器(&D)")},
                     line,
                     {&m.printRecords, "LMDYJL", QStringLiteral("打印记录(&M)")},
                     line,
                     {&m.backup, "LMSJBF", QStringLiteral("数据备份(&C)")},
                     {&m.restore, "LMSJHF", QStringLiteral("数据恢复(&R)")},
                     line,
                     {&m.importUnits, "LMDR", QStringLiteral("从EXCEL导入单位信息(&I)")},
                     {&m.exportUnits, "LMDC", QStringLiteral("单位信息导出到EXCEL(&O)")},
                     line,
                     {&m.exit, "LMEXIT", QStringLiteral("退出(&X)")}});
    // Not added to the menu bar below; showListMenu opens it at the point of a right-button
    // release on the list.
    m.popup = menu("LMNULL0", QStringLiteral("打印"),
                   {{&m.editUnit, "LMDYKDD", QStringLiteral("编辑当前单位")},
                    line,
                    {&m.printTicked, "LMPLDYKDD", QStringLiteral("打印所有勾选单位")},
                    line,
                    {&m.tickAll, "LMXZQB", QStringLiteral("选择全部")},
                    line,
                    {&m.deleteTicked, "LMDEL", QStringLiteral("删除选中单位")},
                    line,
                    {&m.untickAll, "LMQXQBXZ", QStringLiteral("取消所有选择")}});
    m.settings = menu("LMYH", QStringLiteral("设置(&U)"),
                      {{&m.visibleColumns, "LMXSXM", QStringLiteral("显示项目(&V)")},
                       line,
                       {&m.changePassword, "LMMMXG", QStringLiteral("密码修改(&A)")},
                       line,
                       {&m.userManagement, "LMYHGL", QStringLiteral("用户管理(&M)")}});
    m.help = menu("LMHELP", QStringLiteral("帮助(&H)"),
                  {{&m.helpContents, "LMSYBZ", QStringLiteral("使用帮助")},
                   line,
                   {&m.onlineUpgrade, "LMZXSJ", QStringLiteral("在线升级")},
                   line,
                   {&m.about, "LMGY", QStringLiteral("关于(&A)")}});

    menuBar()->addMenu(m.system);
    menuBar()->addMenu(m.settings);
    menuBar()->addMenu(m.help);

    // Of the menu items, only these two are connected in this method.
    connect(m.visibleColumns, &QAction::triggered, this, Guarded(this, &UnitListWindow::openVisibleColumns));
    connect(m.exit, &QAction::triggered, this, &QWidget::close);
}

// Parents every search control to searchRow_ and the two command buttons to buttonRow_, both
// inside toolPanel_, and places each at its designed twips; the frames themselves are moved by
// placeControls.
void UnitListWindow::buildSearchRow()
{
    QWidget *centre = centralWidget();
    toolPanel_ = new QFrame(centre);
    toolPanel_->setObjectName(QStringLiteral("Frame3"));
    toolPanel_->setFrameShape(QFrame::StyledPanel);
    searchRow_ = new QFrame(toolPanel_);
    searchRow_->setObjectName(QStringLiteral("Frame1"));
    buttonRow_ = new QFrame(toolPanel_);
    buttonRow_->setObjectName(QStringLiteral("Frame2"));

    const QFont font = controlFont();
    // Places in twips as designed, inside their frame.
    auto place = [this, &font](QWidget *w, const char *name, double left, double top, double width, double height) {
        w->setObjectName(QLatin1String(name));
        w->setFont(font);
        w->setGeometry(pixels(this, left), pixels(this, top), pixels(this, width), pixels(this, height));
    };
    // Labels share a 480 × 300 twip box; the pinyin label is widened to 960 twips afterwards.
    auto label = [&](const QString &text, const char *name, double left, double top) {
        auto *l = new QLabel(text, searchRow_);
        place(l, name, left, top, 480, 300);
        return l;
    };
    label(QStringLiteral("分类"), "Label2_1", 0, 135);
    categoryBox_ = new QComboBox(searchRow_);
    categoryBox_->setEditable(true);
    categoryBox_->setInsertPolicy(QComboBox::NoInsert);
    place(categoryBox_, "comXM", 480, 120, 1335, 330);
    categoriesButton_ = new QPushButton(QStringLiteral("…"), searchRow_);
    place(categoriesButton_, "Command3", 1800, 120, 255, 300);
    // The … button alone drops controlFont and uses the application's default font.
    categoriesButton_->setFont(QFont());
    categoriesButton_->setToolTip(QStringLiteral("编辑自己单位列表"));
    label(QStringLiteral("查找"), "Label2_0", 2160, 140);
    searchBox_ = new QLineEdit(searchRow_);
    searchBox_->setMaxLength(kSearchTextLimit);
    SelectWholeTextOnClick(searchBox_); // the next search is typed over it
    place(searchBox_, "txtCZ", 2640, 120, 1335, 320);
    searchButton_ = new QPushButton(QStringLiteral("查找(&F)"), searchRow_);
    place(searchButton_, "cmdCZ", 4080, 120, 1095, 375);
    allButton_ = new QPushButton(QStringLiteral("全部(&R)"), searchRow_);
    place(allButton_, "cmdQC", 5280, 120, 1095, 375);
    label(QStringLiteral("拼音查找"), "Label2_2", 6600, 140)->resize(pixels(this, 960), pixels(this, 300));
    pinyinBox_ = new PinyinBox(searchRow_);
    pinyinBox_->setMaxLength(kSearchTextLimit);
    place(pinyinBox_, "Text1", 7560, 120, 855, 320);
    pinyinBox_->setToolTip(QStringLiteral("按单位名称拼音缩写查找"));
    // 8535 × 495 twips holds every control of the row: the pinyin box, the rightmost, ends at 7560
    // + 855 = 8415 twips.
    searchRow_->resize(pixels(this, 8535), pixels(this, 495));

    newButton_ = new QPushButton(QStringLiteral("新增(&A)"), buttonRow_);
    place(newButton_, "Command1", 1800, 0, 1095, 375);
    exitButton_ = new QPushButton(QStringLiteral("退出(&X)"), buttonRow_);
    place(exitButton_, "Command2", 3000, 0, 1095, 375);
    // 4095 twips is the 退出 button's right edge, 3000 + 1095.
    buttonRow_->resize(pixels(this, 4095), pixels(this, 375));

    connect(searchButton_, &QPushButton::clicked, this, &UnitListWindow::searchByCategory);
    connect(searchBox_, &QLineEdit::returnPressed, this, &UnitListWindow::searchByCategory);
    // Typing and picking an item run the quick search; texts set from code do not. The box would
    // also "pick" a typed item again when it loses the focus: that is no choice of the user's.
    disconnect(categoryBox_->lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    // textEdited fires only on typing, not on setEditText from code, so showAllUnits,
    // setSearchCategories and load never start a quick search through it.
    connect(categoryBox_->lineEdit(), &QLineEdit::textEdited, this, &UnitListWindow::quickSearchByKind);
    connect(categoryBox_, &QComboBox::textActivated, this, &UnitListWindow::quickSearchByKind);
    connect(allButton_, &QPushButton::clicked, this, &UnitListWindow::showAllUnits);
    // 退出 is the window's cancel button: Esc presses it (its own Alt+X stays).
    SetCancelButton(this, exitButton_);
    connect(categoriesButton_, &QPushButton::clicked, this, Guarded(this, &UnitListWindow::openSearchCategories));
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
}

// The view shows model_ through ShownPartDelegate; a click on header section i sorts list column i
// + 1, since sortByHeader counts columns from 1.
void UnitListWindow::buildList()
{
    model_ = new UnitListModel(this);
    listView_ = new QTableView(centralWidget());
    listView_->setObjectName(QStringLiteral("ListView1"));
    listView_->setModel(model_);
    listView_->setItemDelegate(new ShownPartDelegate(listView_));
    // A report list: no grid, no row numbers, fixed row heights (no per-row layout at 100,000 rows).
    listView_->setShowGrid(false);
    listView_->setWordWrap(false);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font's height plus 6 pixels.
    listView_->verticalHeader()->setDefaultSectionSize(listView_->fontMetrics().height() + 6);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->horizontalHeader()->setSectionsMovable(false);
    listView_->horizontalHeader()->setSectionsClickable(true);
    listView_->horizontalHeader()->setHighlightSections(false);
    listView_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listView_->horizontalHeader()->setStretchLastSection(false);
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Guarded(this, [this](int section) { sortByHeader(section + 1); }));
    // The filter sits on the viewport, where the rows' mouse events arrive, and is owned by the
    // list view.
    listView_->viewport()->installEventFilter(
        new RightReleaseFilter(listView_, [this](const QPoint &pos) { showListMenu(pos); }));
}

// Lays out from the top down: the banner strip, whose height placeAlongTop returns, then the tool
// panel a gap below it, then the list filling the rest less a bottom gap; each width and height is
// clamped at 0 for a window smaller than its margins.
void UnitListWindow::placeControls()
{
    QWidget *centre = centralWidget();
    const int width = centre->width();
    const int bannerHeight = banner_->placeAlongTop();
    const int gap = pixels(this, 50);
    // 735 twips in all: both rows end at 615 twips (120 + 495 for the search row, 240 + 375 for
    // the buttons), leaving 120 twips below them.
    const int toolPanelHeight = pixels(this, 495 + 240);
    toolPanel_->setGeometry(gap, bannerHeight + gap, std::max(0, width - gap - pixels(this, 150)), toolPanelHeight);
    searchRow_->move(gap, pixels(this, 120));
    // The button row is right-aligned 150 twips inside the panel's right edge, and sits at x 0
    // when the panel is too narrow for it.
    buttonRow_->move(std::max(0, toolPanel_->width() - buttonRow_->width() - pixels(this, 150)), pixels(this, 240));
    // QRect::bottom is the last pixel row inside the panel, hence the + 1 before the gap.
    const int listTop = toolPanel_->geometry().bottom() + 1 + gap;
    listView_->setGeometry(gap, listTop, std::max(0, width - gap - pixels(this, 150)),
                           std::max(0, centre->height() - listTop - gap));
}

void UnitListWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A minimized window is not laid out, so the controls keep the sizes they had before.
    if (!isMinimized())
        placeControls();
}

void UnitListWindow::load()
{
    setWindowTitle(GetProductTitle());
    menus_.userManagement->setVisible(Session().user.isAdministrator());

    const QString ini = DataIniPath();
    ColumnCaptionTable &captions = Session().columnCaptions;
    const ColumnCaptionTable read = ReadColumnCaptions(ini);
    // Only captions from column 4 on come from the ini file; columns 1 to 3 keep what the session
    // already holds.
    for (int k = 4; k <= UnitColumnCount; ++k)
        captions.at(k) = read.at(k);
    // Header section k - 1 carries list column k, and every caption is rebuilt from the merged
    // table.
    for (int k = 1; k <= UnitColumnCount; ++k)
        model_->setHeaderData(k - 1, Qt::Horizontal, ListHeaderCaption(k, captions));
    const ColumnWidths widths = ReadColumnWidths(ini);
    for (int k = 1; k <= UnitColumnCount; ++k)
        setColumnWidthTwips(k, widths[static_cast<size_t>(k - 1)]);

    // The remembered sort gives the first query, and the sorted column's caption gets the mark,
    // ascending unless the ini says descending.
    const ListSort sort = ReadListSort(ini);
    query_ = CustomerListQuery::everything(sort.column, sort.descending);
    const QString caption = model_->headerData(sort.column - 1, Qt::Horizontal).toString();
    model_->setHeaderData(sort.column - 1, Qt::Horizontal, CaptionWithSortMark(caption, !sort.descending));

    setSearchCategories(ReadSearchCategories());
    // setSearchCategories left no item chosen; choosing item 0 from code sends none of the signals
    // quickSearchByKind listens to, so the kind search is set up here by hand.
    if (categoryBox_->count() > 0) {
        categoryBox_->setCurrentIndex(0);
        // The customers or the suppliers, as choosing the category lists them.
        if (isKindCategory(categoryBox_->currentText())) {
            searchBox_->setText(QStringLiteral("是"));
            query_ = categorySearch();
            BannerRefreshGuard(banner_);
        }
    }
    model_->clear();
    showFirstList();
    banner_->start();
}

QString UnitListWindow::statusText() const { return statusPanel_->text(); }

void UnitListWindow::loadCustomerList()
{
    FoundUnits found = source_.find(MainDatabasePath(), query_);
    // The count is taken before found is moved into the model; the status shows the rows of this
    // read, being set rather than added to.
    const auto count = static_cast<qint64>(found.units.size());
    model_->appendUnits(std::move(found));
    statusPanel_->setText(FoundRowsText(count));
}

void UnitListWindow::showFirstList()
{
    // findAtOnce is given kUnitsListedAtOnce; a found that carries allTexts means the rows still
    // lack texts, and the status shows the count listed now.
    FoundUnits found = source_.findAtOnce(MainDatabasePath(), query_, kUnitsListedAtOnce);
    const bool partial = static_cast<bool>(found.allTexts);
    const auto count = static_cast<qint64>(found.units.size());
    model_->appendUnits(std::move(found));
    statusPanel_->setText(FoundRowsText(count));
    if (partial)
        source_.allTextsRead(MainDatabasePath()).then(this, [this] { completeList(); }).onFailed(this, [this] {
            completeList();
        });
}

// completeTexts returning false means the rows no longer match the table, and the list is run
// again from query_; an AppError from either step is shown, not thrown, since the call comes from
// a future's continuation.
void UnitListWindow::completeList()
{
    try {
        if (!model_->completeTexts())
            refill(query_); // the table changed meanwhile
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("读取单位列表失败！"));
    }
}

void UnitListWindow::refill(const CustomerListQuery &query)
{
    // Cleared first because loadCustomerList only appends; query_ takes the new query even when
    // the read then fails, so query() reports it.
    model_->clear();
    query_ = query;
    try {
        loadCustomerList();
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("读取单位列表失败！"));
    }
}

// Category 客户 with text 是 gives a containing search for 是 in CategoryColumn of 客户; an empty search
// box or an empty category gives the default query, every unit.
CustomerListQuery UnitListWindow::categorySearch() const
{
    const QString text = searchBox_->text();
    const QString category = categoryBox_->currentText();
    // A category that is none of the nine searches nothing in particular: every unit is listed.
    if (!text.isEmpty() && !category.isEmpty())
        return CustomerListQuery::containing(CategoryColumn(category), text);
    return {};
}

void UnitListWindow::searchByCategory()
{
    // Reached from 查找, from Enter in the search box and through quickSearchByKind.
    refill(categorySearch());
    BannerRefreshGuard(banner_);
}

void UnitListWindow::quickSearchByKind()
{
    if (!isKindCategory(categoryBox_->currentText()))
        return;
    // Overwrites whatever was typed in the search box.
    searchBox_->setText(QStringLiteral("是"));
    searchByCategory();
}

void UnitListWindow::showAllUnits()
{
    // Blanks both boxes as well, so the boxes name no search while the list shows every unit.
    categoryBox_->setCurrentIndex(-1);
    categoryBox_->setEditText(QString());
    searchBox_->clear();
    refill(CustomerListQuery::everything());
}

void UnitListWindow::searchByPinyin()
{
    // Stopping the timer makes a call from code also cancel a search that a key release still has
    // pending.
    pinyinTimer_->stop();
    refill(CustomerListQuery::containing(PinyinColumn, pinyinBox_->text()));
}

void UnitListWindow::sortByHeader(int listColumn)
{
    // listColumn counts from 1; the direction written to the ini is read back from the mark at the
    // start of the column's header caption after the sort.
    SortListViewByColumn(listView_, listColumn, UnitColumnCount);
    const QString caption = model_->headerData(listColumn - 1, Qt::Horizontal).toString();
    WriteListSort(DataIniPath(), ListSort{listColumn, caption.startsWith(QChar(SortMarkDescending))});
}

void UnitListWindow::setSearchCategories(const QStringList &categories)
{
    // The blocker keeps clear and addItems from emitting while the items are replaced; the emptied
    // edit text leaves no category chosen.
    const QSignalBlocker block(categoryBox_);
    categoryBox_->clear();
    categoryBox_->addItems(categories);
    categoryBox_->setCurrentIndex(-1);
    categoryBox_->setEditText(QString());
}

// Gives the twips set whenever the column still shows exactly the pixels they became, so a set
// width reads back unchanged; otherwise it converts the shown pixels. At 15 twips a pixel, 1500
// twips set becomes 100 pixels and reads back 1500, while a column dragged to 120 pixels reads
// 1800. Out-of-range and hidden columns read 0.
int UnitListWindow::columnWidthTwips(int k) const
{
    if (k < 1 || k > UnitColumnCount || listView_->isColumnHidden(k - 1))
        return 0;
    const int shown = listView_->columnWidth(k - 1);
    const int set = setTwips_[static_cast<size_t>(k - 1)];
    if (set > 0 && shown == std::max(1, pixels(this, set)))
        return set;
    return static_cast<int>(std::lround(shown * TwipsPerPixel(this)));
}

void UnitListWindow::setColumnWidthTwips(int k, int twips)
{
    if (k < 1 || k > UnitColumnCount)
        return;
    // A negative width is stored as 0; a positive width shows at least 1 pixel, so a tiny width
    // never hides the column.
    setTwips_[static_cast<size_t>(k - 1)] = std::max(0, twips);
    listView_->setColumnHidden(k - 1, twips <= 0);
    if (twips > 0)
        listView_->setColumnWidth(k - 1, std::max(1, pixels(this, twips)));
}

ColumnWidths UnitListWindow::columnWidths() const
{
    // Hidden columns enter as 0, which setColumnWidthTwips in load turns back into hidden columns.
    ColumnWidths widths{};
    for (int k = 1; k <= UnitColumnCount; ++k)
        widths[static_cast<size_t>(k - 1)] = columnWidthTwips(k);
    return widths;
}

void UnitListWindow::showListMenu(const QPoint &pos)
{
    // No menu over an empty list.
    if (model_->rowCount() > 0)
        menus_.popup->popup(pos);
}

SearchCategoriesWindow *UnitListWindow::openSearchCategories()
{
    // A window closed a moment ago may wait for its deletion: open a fresh one then.
    if (!categoriesWindow_ || !categoriesWindow_->isVisible())
        categoriesWindow_ = new SearchCategoriesWindow(this);
    categoriesWindow_->show();
    categoriesWindow_->raise();
    categoriesWindow_->activateWindow();
    return categoriesWindow_;
}

VisibleColumnsWindow *UnitListWindow::openVisibleColumns()
{
    // The same reuse rule as openSearchCategories: a deleted or hidden window is replaced by a new
    // one.
    if (!columnsWindow_ || !columnsWindow_->isVisible())
        columnsWindow_ = new VisibleColumnsWindow(this);
    columnsWindow_->show();
    columnsWindow_->raise();
    columnsWindow_->activateWindow();
    return columnsWindow_;
}

void UnitListWindow::closeEvent(QCloseEvent *event)
{
    // closing_ makes the widths be written once, however many close events arrive; the close is
    // always accepted, and WA_DeleteOnClose then deletes the window.
    if (!closing_) {
        closing_ = true;
        WriteColumnWidths(DataIniPath(), columnWidths());
    }
    event->accept();
}

} // namespace rz
