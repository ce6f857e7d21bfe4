/*
 * Implements the print records browser. buildControls creates the table over a
 * PrintRecordListModel and the side controls, wiring most handlers through Guarded. load, called
 * once after creation, restores column widths, categories, the close-after-reprint tick and the
 * frequent documents, then fills the list for the first document. Searches go through refill,
 * which reloads the model from a query and writes the count to the status panel; export, delete
 * and reprint work from the model's current query or rows. Column widths are kept in twips and
 * saved to the data ini file on close, and the single window is tracked by a static QPointer.
 */
#include "printing/ui/print_records_window.h"

#include "platform/app_error.h"
#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "platform/ui/desktop_file.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "print/printer/print_job.h"
#include "printing/print_record_export.h"
#include "printing/print_record_list_model.h"
#include "printing/print_record_reload.h"
#include "printing/print_record_store.h"
#include "printing/ui/printing_window.h"
#include "shared/document_list_table.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "shared/session_state.h"
#include "shared/ui/window_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace rz {

namespace {

// Title of every message box this window shows.
const QString kBrowserPrompt = QStringLiteral("提示");

// QPointer becomes null when the window is deleted on close, so the next ShowPrintRecordsBrowser
// builds and loads a fresh window.
QPointer<PrintRecordsWindow> &theBrowser()
{
    static QPointer<PrintRecordsWindow> w;
    return w;
}

// 1440 twips make an inch, so at a logical DPI of 96 one pixel is 15 twips.
double browserTwipsPerPixel(const QWidget *w) { return 1440.0 / w->logicalDpiX(); }

// The hourglass for as long as a handler runs, whichever way it ends.
class BrowserWaitCursor {
public:
    // Qt keeps override cursors on a stack, so nested waits each restore just their own cursor.
    BrowserWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BrowserWaitCursor() { QApplication::restoreOverrideCursor(); }
    BrowserWaitCursor(const BrowserWaitCursor &) = delete;
    BrowserWaitCursor &operator=(const BrowserWaitCursor &) = delete;
};

// picLOAD with its bar, shown for as long as an export writes; back to 0 and hidden after.
class BrowserProgressShown {
public:
    // The bar starts at 0 each time the box is shown.
    BrowserProgressShown(QWidget *box, QProgressBar *bar) : box_(box), bar_(bar)
    {
        bar_->setValue(0);
        box_->show();
    }
    // This also runs when an export throws, so the progress box never stays visible after a
    // failure.
    ~BrowserProgressShown()
    {
        box_->hide();
        bar_->setValue(0);
    }
    BrowserProgressShown(const BrowserProgressShown &) = delete;
    BrowserProgressShown &operator=(const BrowserProgressShown &) = delete;

private:
    QWidget *box_;
    QProgressBar *bar_;
};

} // namespace

// Qt::Window makes the widget a top-level window even when it has a parent. WA_DeleteOnClose
// deletes it when it closes, which clears theBrowser.
PrintRecordsWindow::PrintRecordsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormDYJL"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the title bar and close button and drops the minimise and maximise buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    buildControls();
}

PrintRecordsWindow::~PrintRecordsWindow() = default;

void PrintRecordsWindow::buildControls()
{
    // The model is a child of the window and is deleted with it.
    model_ = new PrintRecordListModel(this);
    listView_ = new QTableView(this);
    listView_->setObjectName(QStringLiteral("ListView1"));
    listView_->setModel(model_);
    // A report list: whole rows, no row numbers, fixed row heights at any number of records.
    listView_->setShowGrid(true);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font height plus 6 pixels.
    listView_->verticalHeader()->setDefaultSectionSize(listView_->fontMetrics().height() + 6);
    listView_->horizontalHeader()->setSectionsClickable(true);
    listView_->horizontalHeader()->setHighlightSections(false);
    listView_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listView_->setWordWrap(false);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    documentBox_ = new QComboBox(this);
    documentBox_->setObjectName(QStringLiteral("Combo1"));
    // With NoInsert, typed text is never added as an item, but currentText still returns it, so a
    // typed document name is searched as typed.
    documentBox_->setEditable(true);
    documentBox_->setInsertPolicy(QComboBox::NoInsert);
    categoryBox_ = new QComboBox(this);
    categoryBox_->setObjectName(QStringLiteral("comXM"));
    categoryBox_->setEditable(true);
    categoryBox_->setInsertPolicy(QComboBox::NoInsert);
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("txtCZ"));
    QPushButton *searchButton = button(QStringLiteral("查找(&F)"), "cmdCZ");
    QPushButton *allButton = button(QStringLiteral("全部(&R)"), "cmdQC");
    QPushButton *tickAllButton = button(QStringLiteral("全选(&A)"), "Command4");
    QPushButton *deleteButton = button(QStringLiteral("删除(&D)"), "Command1");
    QPushButton *helpButton = button(QStringLiteral("说明(&H)"), "Command5");
    QPushButton *exportButton = button(QStringLiteral("导出(&O)"), "Command2");
    QPushButton *exitButton = button(QStringLiteral("退出(&X)"), "Command3");
    closeAfterReprint_ = new QCheckBox(QStringLiteral("重打后退出"), this);
    closeAfterReprint_->setObjectName(QStringLiteral("Check1"));
    progressBox_ = new QFrame(this);
    progressBox_->setObjectName(QStringLiteral("picLOAD"));
    progressBox_->setFrameShape(QFrame::StyledPanel);
    progressBar_ = new QProgressBar(progressBox_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    auto *progressLayout = new QVBoxLayout(progressBox_);
    progressLayout->setContentsMargins(4, 4, 4, 4);
    progressLayout->addWidget(progressBar_);
    progressBox_->hide();

    // A two-column grid; row advances after each full-width control or after the right-hand button
    // of a pair.
    auto *controls = new QGridLayout;
    int row = 0;
    controls->addWidget(label(QStringLiteral("单据名称"), "Label1"), row++, 0, 1, 2);
    controls->addWidget(documentBox_, row++, 0, 1, 2);
    controls->addWidget(label(QStringLiteral("分类"), "Label2"), row++, 0, 1, 2);
    controls->addWidget(categoryBox_, row++, 0, 1, 2);
    controls->addWidget(label(QStringLiteral("查找内容"), "Label3"), row++, 0, 1, 2);
    controls->addWidget(searchBox_, row++, 0, 1, 2);
    controls->addWidget(searchButton, row, 0);
    controls->addWidget(allButton, row++, 1);
    // An empty 12-pixel row separates the search buttons from the action buttons.
    controls->setRowMinimumHeight(row++, 12);
    controls->addWidget(tickAllButton, row, 0);
    controls->addWidget(deleteButton, row++, 1);
    controls->addWidget(helpButton, row, 0);
    controls->addWidget(exportButton, row++, 1);
    controls->addWidget(progressBox_, row++, 0, 1, 2);
    // The stretching row pushes the tick and the exit button to the bottom.
    controls->setRowStretch(row++, 1);
    controls->addWidget(closeAfterReprint_, row++, 0, 1, 2);
    controls->addWidget(exitButton, row++, 1);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(statusBar);
    statusBar->addWidget(statusPanel_, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(listView_, 1);
    body->addLayout(controls);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(body, 1);
    outer->addWidget(statusBar);
    resize(760, 480); // 11400 x 7200 twips

    connect(searchButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::search));
    connect(searchBox_, &QLineEdit::returnPressed, this, Guarded(this, &PrintRecordsWindow::search));
    // Picking a document from the drop-down runs the same search as the button.
    connect(documentBox_, &QComboBox::textActivated, this, Guarded(this, &PrintRecordsWindow::search));
    connect(allButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::showAll));
    connect(tickAllButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::tickAll));
    connect(deleteButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::deleteTicked));
    connect(helpButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::showHelp));
    connect(exportButton, &QPushButton::clicked, this, Guarded(this, &PrintRecordsWindow::exportRecords));
    // Exit goes straight to close, so closeEvent still saves the column widths.
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    // The tick is written to the ini file on every click, not on close.
    connect(closeAfterReprint_, &QCheckBox::clicked, this, [](bool on) { WriteCloseAfterReprint(DataIniPath(), on); });
    // sortByHeader takes 1-based columns, so header section 0 sorts list column 1.
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Guarded(this, [this](int section) { sortByHeader(section + 1); }));
    connect(listView_, &QTableView::doubleClicked, this, Guarded(this, [this](const QModelIndex &index) {
                if (index.isValid())
                    reprintRow(index.row());
            }));
    // Read failures the model reports are shown as notices.
    connect(model_, &PrintRecordListModel::readFailed, this, [](const Notice &n) { ShowNotice(n); });
}

void PrintRecordsWindow::load()
{
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());
    // Centres the window on the primary screen's available area; without a screen it stays where
    // it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    const PrintRecordColumnWidths widths = ReadPrintRecordColumnWidths(DataIniPath());
    // List columns are 1-based and the stored widths 0-based, so column k takes entry k-1.
    for (int k = 1; k <= PrintRecordListModel::ColumnCount; ++k)
        setColumnWidth(k, widths[static_cast<size_t>(k - 1)]);

    categoryBox_->addItems(PrintRecordCategories());
    categoryBox_->setCurrentIndex(0);

    closeAfterReprint_->setChecked(ReadCloseAfterReprint(DataIniPath()));

    // Cleared first, so the box holds only the documents just read.
    documentBox_->clear();
    try {
        const QStringList documents = ReadFrequentDocuments();
        documentBox_->addItems(documents);
        // With no frequent documents the list stays empty. Otherwise the first one is loaded with
        // no category and no search text.
        if (!documents.isEmpty()) {
            documentBox_->setCurrentIndex(0);
            refill(MakePrintRecordQuery(documentName(), {}, {}));
        }
    } catch (const AppError &e) {
        showFailure(e, QStringLiteral("操作失败"));
    }
}

QString PrintRecordsWindow::documentName() const { return documentBox_->currentText(); }
QString PrintRecordsWindow::categoryText() const { return categoryBox_->currentText(); }
QString PrintRecordsWindow::searchText() const { return searchBox_->text(); }
QString PrintRecordsWindow::statusText() const { return statusPanel_->text(); }

// The status panel is cleared before the load. On failure it still shows the count of whatever the
// model holds before the exception is passed on, so the count matches the list.
void PrintRecordsWindow::refill(const PrintRecordQuery &query)
{
    statusPanel_->clear();
    try {
        model_->load(query);
    } catch (...) {
        statusPanel_->setText(PrintRecordCountText(model_->rowCount()));
        throw;
    }
    statusPanel_->setText(PrintRecordCountText(model_->rowCount()));
}

// Uses the document, category and search text exactly as they are shown now.
void PrintRecordsWindow::search() { refill(MakePrintRecordQuery(documentName(), categoryText(), searchText())); }

// The category and search text are both left out of the query; only the search box is cleared, and
// the category box keeps its text.
void PrintRecordsWindow::showAll()
{
    searchBox_->clear();
    refill(MakePrintRecordQuery(documentName(), {}, {}));
}

void PrintRecordsWindow::tickAll()
{
    // Ticking every row can take a while on long lists, hence the wait cursor.
    const BrowserWaitCursor wait;
    model_->setAllTicked(true);
}

void PrintRecordsWindow::deleteTicked()
{
    // Anything but OK, including closing the box, leaves the records untouched.
    if (ui().message(QStringLiteral("确定将所有选中的记录删除吗？"), kBrowserPrompt, MsgButtons::OkCancel,
                     MsgIcon::Information)
        != MsgResult::Ok)
        return;
    {
        // The inner scope restores the cursor before the completion message. If deleting throws,
        // the list is not reloaded and no completion message appears.
        const BrowserWaitCursor wait;
        DeletePrintRecords(model_->tickedNumbers());
        showAll();
    }
    ui().message(QStringLiteral("操作完成!"), kBrowserPrompt, MsgButtons::Ok, MsgIcon::Information);
}

void PrintRecordsWindow::showHelp()
{
    ui().message(PrintRecordsHelpText(InstallSettings::makerWebAddress(),
                                      InstallSettings::value(QStringLiteral("MakerContactNumber"))),
                 kBrowserPrompt, MsgButtons::Ok, MsgIcon::Information);
}

void PrintRecordsWindow::exportRecords()
{
    // The records of the search the list shows, not of a text typed since.
    const PrintRecordQuery query = model_->query();
    try {
        qint64 count = 0;
        RecordSheetFields fields;
        {
            const BrowserWaitCursor wait;
            // Counts first; the sheet fields are read only when there is something to export.
            count = CountPrintRecords(query);
            if (count > 0)
                fields = ReadRecordSheetFields(query.documentName);
        }
        // Nothing to export: a notice, and no file dialog.
        if (count == 0) {
            ShowNotice(NothingToExportNotice());
            return;
        }
        // A missing template is reported, but the export still goes on with the fields read.
        if (!fields.templateFound)
            ShowNotice(MissingTemplateNotice(query.documentName));
        std::optional<QString> path =
            ui().saveFile({QStringLiteral("打印记录导出到EXCEL"), QStringLiteral("Excel 工作簿 (*.xlsx)"), QString(),
                           QStringLiteral("打印记录.xlsx")});
        if (!path)
            return;
        // A name without a suffix gets one: "记录" becomes "记录.xlsx". A name with any other suffix
        // is kept as typed.
        if (QFileInfo(*path).suffix().isEmpty())
            *path += QStringLiteral(".xlsx");
        {
            const BrowserWaitCursor wait;
            // Declared after the wait cursor, so it is destroyed first: the box hides before the
            // cursor returns.
            const BrowserProgressShown shown(progressBox_, progressBar_);
            ExportPrintRecords(query, fields, *path, [this](int percent) {
                progressBar_->setValue(percent);
                // Repaints the bar without user input events, so no click can start another
                // handler mid-export.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        }
        OpenFileOrTell(*path, {QStringLiteral("打印记录已导出到:\n") + *path, kBrowserPrompt, MsgIcon::Information});
    } catch (const AppError &e) {
        // Any AppError from counting, reading fields or exporting ends here, after the progress
        // box has already been hidden.
        showFailure(e, QStringLiteral("操作失败"), MsgIcon::Information);
    }
}

void PrintRecordsWindow::sortByHeader(int listColumn)
{
    const BrowserWaitCursor wait;
    // Sorts by the 1-based list column over all ColumnCount columns.
    SortListViewByColumn(listView_, listColumn, PrintRecordListModel::ColumnCount);
}

void PrintRecordsWindow::reprintRow(int row)
{
    // Rows outside the model are ignored.
    if (row < 0 || row >= model_->rowCount())
        return;
    // A running print keeps its document and hand-over (the window is disabled while pages go out).
    if (const PrintingWindow *printing = OpenPrintingWindow(); printing && !printing->isEnabled()) {
        ui().message(RunBusyMessage, kBrowserPrompt, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The reprint names the document currently in the box and the record number of that row.
    const PrintRecordReprint reprint{documentName(), model_->numberAt(row)};
    ShowPrintingWindowForReprint(reprint);
    // When the tick is set, the browser closes once the printing window has the reprint.
    if (closeAfterReprint_->isChecked())
        close();
}

// Out-of-range columns give 0. The stored width is returned when it still rounds to the shown
// pixels: 1510 twips at 15 per pixel rounds to 101 pixels and is returned as 1510, not 1515. A
// column dragged to 120 pixels returns 1800.
Twips PrintRecordsWindow::columnWidth(int k) const
{
    if (k < 1 || k > PrintRecordListModel::ColumnCount)
        return Twips(0);
    const Twips set = setWidths_[static_cast<size_t>(k - 1)];
    const int shown = listView_->columnWidth(k - 1);
    // A width the user did not change is written back as it was read.
    if (set > Twips(0) && std::lround(set.value() / browserTwipsPerPixel(this)) == shown)
        return set;
    return Twips(shown * browserTwipsPerPixel(this));
}

// Out-of-range columns are ignored. The twips are kept as given, while the view gets at least 1
// pixel, so 0 twips shows a 1-pixel column.
void PrintRecordsWindow::setColumnWidth(int k, Twips width)
{
    if (k < 1 || k > PrintRecordListModel::ColumnCount)
        return;
    setWidths_[static_cast<size_t>(k - 1)] = width;
    listView_->setColumnWidth(k - 1,
                              std::max(1, static_cast<int>(std::lround(width.value() / browserTwipsPerPixel(this)))));
}

// Every column's width is saved on each close, and the close is always accepted.
void PrintRecordsWindow::closeEvent(QCloseEvent *event)
{
    PrintRecordColumnWidths widths{};
    for (int k = 1; k <= PrintRecordListModel::ColumnCount; ++k)
        widths[static_cast<size_t>(k - 1)] = columnWidth(k);
    WritePrintRecordColumnWidths(DataIniPath(), widths);
    event->accept();
}

// Never creates a window; null when none is open.
PrintRecordsWindow *OpenPrintRecordsBrowser() { return theBrowser().data(); }

// The window has no parent and is loaded only when it is created; an open one is just brought
// forward with its current list.
PrintRecordsWindow *ShowPrintRecordsBrowser()
{
    PrintRecordsWindow *w = theBrowser().data();
    if (!w) {
        w = new PrintRecordsWindow;
        theBrowser() = w;
        w->load();
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace rz
