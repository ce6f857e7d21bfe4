// The real main window, its search row, list, header clicks and the two column editors,
// driven offscreen.
#include "rz_widget_test.h"
#include "unit_table_fixture.h"

#include "platform/chinese_collation.h"
#include "platform/gbk.h"
#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_table_store.h"
#include "shared/hex_text_cipher.h"
#include "shared/ui/banner_strip.h"
#include "shared/ini_settings.h"
#include "shared/session_state.h"
#include "shared/unit_table.h"
#include "startup/ui/login_window.h"
#include "units/search_categories.h"
#include "units/ui/pinyin_box.h"
#include "units/ui/search_categories_window.h"
#include "units/ui/unit_list_window.h"
#include "units/ui/visible_columns_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>

#include <algorithm>
#include <future>
#include <map>
#include <thread>

using namespace rz;

namespace {

// ui() is only a ScriptedUi after installScriptedUi, which init runs before every test. The
// scripted UI keeps the message texts shown and hands out queued answers.
ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

// BH DWMC DWJC LXDZ YZBM LXR YHSJ YHDH FAX SF DS WEB BZ KH GYS KHYH ZH GJ QZ Mail AddDate
const QList<test::UnitFields> kUnits{
    {"S00001", "中国银行", "中行", "", "", "王五", "", "", "", "", "", "", "", "是", "否", "", "", "", "", "b@x.cn"},
    {"S00002", "北京饭店", "北京饭店", "",   "",   "李四", "", "", "", "",
     "",       "",         "",         "否", "是", "",     "", "", "", "c@x.cn"},
    {"S00003", "阿里巴巴", "阿里", "", "", "O'Neil", "", "", "", "", "", "", "", "是", "是", "", "", "", "", "a@x.cn"},
    {"S00004", "长城宽带", "长城", "", "", "张三", "", "", "", "", "", "", "", "否", "否"},
};

// Reads one list column top to bottom through textAt, so each text comes back whole, not cut for
// display. Columns count from 1, with 1 being 编号.
QStringList column(const UnitListModel *model, int listColumn)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->textAt(r, listColumn);
    return out;
}

// 300 more units, numbered T00001 on, for a list longer than the units it shows whole at once.
void addManyUnits(const QString &db)
{
    // Replacing the first letter with T keeps these numbers apart from kUnits' S numbers.
    QList<test::UnitFields> many = test::madeUpUnits(300);
    for (test::UnitFields &u : many)
        u[0].replace(0, 1, QLatin1Char('T'));
    test::insertUnits(db, many);
}

// Holds the reading of every unit's texts, on its own thread, until released.
class HeldReading {
public:
    // Installs a pause in UnitTableStore that blocks on a shared future, so every call, from
    // whatever thread the reading runs on, waits on the same promise. The size argument is
    // ignored.
    HeldReading()
    {
        UnitTableStore::setPauseWhileReadingAll([held = held_.get_future().share()](qsizetype) { held.wait(); });
    }
    // Releases the wait before removing the hook, so a reading still parked in it can finish
    // instead of blocking teardown.
    ~HeldReading()
    {
        release();
        UnitTableStore::setPauseWhileReadingAll({});
    }
    HeldReading(const HeldReading &) = delete;
    HeldReading &operator=(const HeldReading &) = delete;
    // set_value on a promise that is already satisfied throws, so the flag lets the test body,
    // scope guards and the destructor each call this.
    void release()
    {
        if (!released_)
            held_.set_value();
        released_ = true;
    }

private:
    std::promise<void> held_;
    bool released_ = false;
};

// Keeps the texts the list hands its style to draw, by cell.
class DrawnTexts : public QProxyStyle {
public:
    // Records the text and cell width of every item the view paints, keyed by row and column, then
    // paints normally. The map is mutable because drawControl is const, and a later paint of the
    // same cell overwrites its entry.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            item && element == CE_ItemViewItem)
            texts[{item->index.row(), item->index.column()}] = {item->text, item->rect.width()};
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    struct Drawn {
        QString text;
        int width = 0;
    };
    mutable std::map<std::pair<int, int>, Drawn> texts;
};

// Clicks the middle of one header section. listColumn counts from 1, so list column 6 (联系人) is
// section 5. sectionViewportPosition keeps the point right when the header is scrolled.
void clickHeader(QTableView *view, int listColumn)
{
    QHeaderView *header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(listColumn - 1) + header->sectionSize(listColumn - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace

// init gives each test a fresh scripted UI and a program folder holding the four kUnits. cleanup
// deletes any window still open before the folder goes.
class TestUnitListWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;
    // A QPointer, so it turns null once the window deletes itself on closing. Tests wait for that
    // with QTRY_VERIFY(!window_), and cleanup's delete then does nothing.
    QPointer<UnitListWindow> window_;

    // The session user is set before the window is built and loaded, because the menus shown
    // depend on the user's category. load runs before show, so any search made at load is done
    // before the test looks.
    UnitListWindow *openWindow(const QString &category = QStringLiteral("管理员"))
    {
        Session().user = CurrentUser{"admin", category, ""};
        window_ = new UnitListWindow;
        window_->load();
        window_->show();
        return window_;
    }

private slots:
    // The registration lets QSignalSpy store mainWindowOpened's window argument in a QVariant in
    // screenshots.
    void initTestCase() { qRegisterMetaType<UnitListWindow *>(); }
    void init()
    {
        installScriptedUi();
        folder_ = std::make_unique<test::TempProgramFolder>();
        test::insertUnits(folder_->file("data/data.mdb"), kUnits);
    }
    // The window is deleted before the folder holding the files it reads and writes.
    void cleanup()
    {
        delete window_;
        folder_.reset();
    }

    // The default load lists every unit by 单位简称 ascending, marked ▲. Header sections count from 0,
    // so section 2 is list column 3.
    void loadShowsEveryUnitByShortName()
    {
        UnitListWindow *w = openWindow();
        QCOMPARE(w->objectName(), QStringLiteral("FormKHLB"));
        QCOMPARE(column(w->model(), 3), (QStringList{"阿里", "北京饭店", "长城", "中行"}));
        QCOMPARE(w->statusText(), QStringLiteral(" 共有 4 条记录被找到！"));
        QCOMPARE(w->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("▲单位简称"));
        QCOMPARE(w->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("客户"));
        QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("联系地址"));
        // The shipped widths: 编号 1300 twips shown, 传真 hidden.
        QCOMPARE(w->columnWidthTwips(1), 1300);
        QCOMPARE(w->columnWidthTwips(9), 0);
        // isColumnHidden takes a view section from 0, so 8 here is list column 9, 传真.
        QVERIFY(w->listView()->isColumnHidden(8));
        // The shipped categories, first one chosen: 单位简称 runs no search.
        QCOMPARE(w->categoryBox()->count(), 9);
        QCOMPARE(w->categoryBox()->currentText(), QStringLiteral("单位简称"));
        QVERIFY(w->searchBox()->text().isEmpty());
        QVERIFY(w->findChild<QTableView *>("ListView1"));
        QVERIFY(w->findChild<QPushButton *>("cmdQC"));
    }

    // The list and its count show at once; rows beyond those shown whole at first fill in once
    // every unit's texts are read, keeping their ticks.
    void listShowsAtOnceAndFillsIn()
    {
        addManyUnits(folder_->file("data/data.mdb"));
        // HeldReading blocks the background reading of every unit's texts, so the partial state
        // lasts as long as the test needs it.
        HeldReading reading;
        UnitListWindow *w = openWindow();
        UnitListModel *model = w->model();
        // While partial, only the rows shown whole at first have all their texts; other rows carry
        // just the ordering column. Row 250 lies beyond the rows shown at first.
        QVERIFY(model->partial());
        QCOMPARE(model->rowCount(), 304);
        QCOMPARE(w->statusText(), QStringLiteral(" 共有 304 条记录被找到！"));
        QVERIFY(!model->data(model->index(0, 1)).toString().isEmpty());
        const QModelIndex lateName = model->index(250, 1);
        QVERIFY(!model->data(model->index(250, 2)).toString().isEmpty()); // the order's column
        QVERIFY(model->data(lateName).toString().isEmpty());
        // A tick set while partial must still be on row 250 once the remaining texts are filled
        // in.
        model->setTicked(250, true);
        reading.release();
        QTRY_VERIFY(!model->partial());
        QVERIFY(!model->data(lateName).toString().isEmpty());
        QCOMPARE(model->tickedRows(), QList<int>{250});
        // The filled list must still follow the collation of 单位简称. stable_sort leaves equal names
        // where they are, so the comparison does not depend on ties.
        const QStringList shortNames = column(model, 3);
        QStringList sorted = shortNames;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return ChineseCollation::instance().compare(a, b) < 0;
        });
        QCOMPARE(shortNames, sorted);
    }

    // A search typed while every unit's texts are still being read lists the units it lists
    // afterwards, in the same order.
    void searchWhileTextsAreReadListsAsAfterwards()
    {
        addManyUnits(folder_->file("data/data.mdb"));
        HeldReading reading;
        UnitListWindow *w = openWindow();
        // The pinyin text is set while partial, but the reading is released before searchByPinyin
        // runs, so the search leaves a full model with more than ten rows.
        QVERIFY(w->model()->partial());
        w->pinyinBox()->setText(QStringLiteral("BJ"));
        reading.release();
        w->searchByPinyin();
        const QStringList during = column(w->model(), 1);
        QVERIFY(during.size() > 10);
        QVERIFY(!w->model()->partial());
        // A second search on the full data, and one after showAllUnits, must list the same numbers
        // in the same order.
        w->searchByPinyin();
        QCOMPARE(column(w->model(), 1), during);
        w->showAllUnits();
        w->pinyinBox()->setText(QStringLiteral("BJ"));
        w->searchByPinyin();
        QCOMPARE(column(w->model(), 1), during);
    }

    // A unit saved the moment the list shows, while every unit's texts are still read, is stored
    // at once (its commit waits for no reading of the file) and listed by the next refresh.
    void unitSavedWhileTextsAreReadIsListed()
    {
        addManyUnits(folder_->file("data/data.mdb"));
        HeldReading reading;
        UnitListWindow *w = openWindow();
        QVERIFY(w->model()->partial());
        // With a busy timeout of 0 the save fails at once instead of waiting if anything holds the
        // file, so a save that needed the reading to finish fails the check below instead of
        // hanging.
        UnitTableStore::of(MainDatabasePath()).connection().setBusyTimeout(0);
        UnitRecord unit;
        unit.name = QStringLiteral("阿克苏新单位");
        unit.shortName = QStringLiteral("阿克苏");
        const UnitSaveOutcome saved = SaveUnit(unit, UnitEditTarget::newUnit());
        QVERIFY2(saved.saved, qPrintable(saved.reason));
        reading.release();
        // The reload lists 305 rows: the 304 from before plus the new unit, found by saved.number.
        w->reloadUnits();
        QVERIFY(column(w->model(), 1).contains(saved.number));
        QCOMPARE(w->statusText(), QStringLiteral(" 共有 305 条记录被找到！"));
    }

    // Another program holds the file past the busy wait while every unit's texts are read: no
    // failure shows, and the list fills in once the file is free.
    void busyFileWhileTextsAreReadShowsNoFailure()
    {
        addManyUnits(folder_->file("data/data.mdb"));
        HeldReading reading;
        UnitListWindow *w = openWindow();
        UnitListModel *model = w->model();
        QVERIFY(model->partial());
        // textsReady is the future of the reading of every unit's texts. The other thread keeps
        // the file locked until it finishes.
        QFuture<void> read = UnitTableStore::of(MainDatabasePath()).textsReady();
        std::promise<bool> holding;
        // A separate connection takes an exclusive transaction on the same file. If opening or
        // locking throws, the thread reports false through holding and ends.
        std::thread other([path = MainDatabasePath(), read, &holding]() mutable {
            std::unique_ptr<SqlConnection> conn;
            try {
                conn = SqlConnection::open(path);
                conn->execute(QStringLiteral("BEGIN EXCLUSIVE"));
            } catch (const AppError &) {
                holding.set_value(false);
                return;
            }
            holding.set_value(true);
            try {
                read.waitForFinished(); // the reading's busy wait ran out
            } catch (...) {
            }
            try {
                // Ending the transaction frees the file. Errors are swallowed so the thread ends
                // quietly and can be joined.
                conn->rollback();
            } catch (const AppError &) {
            }
        });
        // Releases the reading and joins the thread on any exit, including a failed check that
        // returns early. release can be called more than once, so the release below does no harm.
        const auto joined = qScopeGuard([&] {
            reading.release();
            other.join();
        });
        QVERIFY(holding.get_future().get());
        reading.release();
        // Waits up to 60 seconds for either the fill-in or any message. The next line requires no
        // message, so a shown failure fails the test quickly instead of running out the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!model->partial() || !scripted().messageTexts().isEmpty(), 60000);
        QCOMPARE(scripted().messageTexts(), QStringList());
        QCOMPARE(model->rowCount(), 304);
        QVERIFY(!model->data(model->index(250, 1)).toString().isEmpty());
    }

    // Units with a name and an address of a million characters (stored before such texts were
    // refused): the list draws no more of them than its cells show, and whoever takes the unit
    // from the list (editor, printing) gets them whole.
    void longTextsDrawnAsFarAsShown()
    {
        // The short name 阿 sorts before 阿里 as its prefix, so under the default 单位简称 order the new
        // unit is row 0.
        const QString name = QStringLiteral("阿") + QString(999999, u'名');
        const QString address = QString(1000000, u'址');
        test::insertUnits(folder_->file("data/data.mdb"), {{"S00005", name, "阿", address}});
        UnitListWindow *w = openWindow();
        // The style captures what the view paints, and grab forces one paint of the viewport. The
        // guard puts the default style back before drawn, a local, is destroyed.
        DrawnTexts drawn;
        w->listView()->setStyle(&drawn);
        const auto plainStyle = qScopeGuard([w] { w->listView()->setStyle(nullptr); });
        w->listView()->viewport()->grab();
        QCOMPARE(w->model()->textAt(0, 1), QStringLiteral("S00005"));
        QCOMPARE(w->model()->textAt(0, 2), name);
        QCOMPARE(w->model()->textAt(0, 4), address);
        // View columns 1 and 3 are list columns 2 (the name) and 4 (the address).
        for (const int column : {1, 3}) {
            const DrawnTexts::Drawn &cell = drawn.texts[{0, column}];
            const QString whole = column == 1 ? name : address;
            // A drawn text may be no longer than the cell's pixel width plus 2, far below a
            // million. It must end with … and start as the whole text does.
            QVERIFY2(cell.width > 0 && cell.text.size() <= cell.width + 2,
                     qPrintable(QString::number(cell.text.size())));
            QVERIFY(cell.text.endsWith(u'…'));
            QVERIFY(whole.startsWith(cell.text.chopped(1)));
        }
    }

    // Only the exact category 管理员 shows user management. A near name such as 管理 does not.
    void administratorMenu_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("userManagement");
        QTest::newRow("administrator") << "管理员" << true;
        QTest::newRow("clerk") << "业务员" << false;
        QTest::newRow("unknown category") << "管理" << false;
        // clang-format on
    }
    void administratorMenu()
    {
        QFETCH(QString, category);
        QFETCH(bool, userManagement);
        UnitListWindow *w = openWindow(category);
        QCOMPARE(w->menus().userManagement->isVisible(), userManagement);
        QCOMPARE(w->findChild<QAction *>("LMYHGL"), w->menus().userManagement);
        QCOMPARE(w->menus().popup->title(), QStringLiteral("打印"));
        QCOMPARE(w->menus().popup->actions().size(), 9); // five items, four separators
    }

    // With 客户 as the first stored category, load puts 是 in the search box and searches. That gives
    // the two customers in 单位简称 order: 阿里 (S00003), then 中行 (S00001).
    void firstCategoryCustomersSearchesAtLoad()
    {
        StoreSearchCategories({"客户", "单位名称"});
        UnitListWindow *w = openWindow();
        QCOMPARE(w->searchBox()->text(), QStringLiteral("是"));
        QCOMPARE(column(w->model(), 1), (QStringList{"S00003", "S00001"}));
    }

    // Sort 20 descending is read at load. Section 19, list column 20 (邮箱), carries ▼ and 单位简称
    // loses its mark. The empty Mail of S00004 sorts last.
    void sortRestoredFromSettings()
    {
        WriteIniValue(DataIniPath(), UnnamedSection, "Sort", "20");
        WriteIniValue(DataIniPath(), UnnamedSection, "SortMode", "1");
        UnitListWindow *w = openWindow();
        QCOMPARE(w->model()->headerData(19, Qt::Horizontal).toString(), QStringLiteral("▼邮箱"));
        QCOMPARE(w->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单位简称"));
        QCOMPARE(column(w->model(), 20), (QStringList{"c@x.cn", "b@x.cn", "a@x.cn", ""}));
    }

    // Sort 22 falls back to column 3, but SortMode 1 still applies, so the list runs 单位简称
    // descending.
    void badSortFallsBackToShortName()
    {
        WriteIniValue(DataIniPath(), UnnamedSection, "Sort", "22");
        WriteIniValue(DataIniPath(), UnnamedSection, "SortMode", "1");
        UnitListWindow *w = openWindow();
        QCOMPARE(w->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("▼单位简称"));
        QCOMPARE(column(w->model(), 3), (QStringList{"中行", "长城", "北京饭店", "阿里"}));
    }

    // The first click on a new column sorts it descending, and a second click on the same column
    // sorts it ascending. Each click writes Sort and SortMode.
    void headerClicksSortAndRemember()
    {
        UnitListWindow *w = openWindow();
        clickHeader(w->listView(), 6); // 联系人, descending first
        QCOMPARE(w->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("▼联系人"));
        QCOMPARE(w->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单位简称"));
        // Pinyin order puts Chinese names before Latin letters.
        QCOMPARE(column(w->model(), 6), (QStringList{"O'Neil", "张三", "王五", "李四"}));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, "Sort"), QStringLiteral("6"));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, "SortMode"), QStringLiteral("1"));
        clickHeader(w->listView(), 6);
        QCOMPARE(w->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("▲联系人"));
        QCOMPARE(column(w->model(), 6), (QStringList{"李四", "王五", "张三", "O'Neil"}));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, "SortMode"), QStringLiteral("0"));
        // A refill keeps the clicked order, and the marks stay.
        QTest::mouseClick(w->findChild<QPushButton *>("cmdQC"), Qt::LeftButton);
        QCOMPARE(column(w->model(), 6), (QStringList{"李四", "王五", "张三", "O'Neil"}));
        QCOMPARE(w->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("▲联系人"));
    }

    // O'N goes in as a bound value, so the apostrophe matches O'Neil exactly.
    void categorySearch()
    {
        UnitListWindow *w = openWindow();
        w->categoryBox()->setCurrentText(QStringLiteral("联系人"));
        w->searchBox()->setText(QStringLiteral("O'N"));
        QTest::mouseClick(w->findChild<QPushButton *>("cmdCZ"), Qt::LeftButton);
        QCOMPARE(column(w->model(), 1), QStringList{"S00003"});
        QCOMPARE(w->statusText(), QStringLiteral(" 共有 1 条记录被找到！"));
        // Enter in the search box searches too; nothing found empties the list.
        w->searchBox()->setText(QStringLiteral("赵"));
        QTest::keyClick(w->searchBox(), Qt::Key_Return);
        QCOMPARE(w->model()->rowCount(), 0);
        QCOMPARE(w->statusText(), QStringLiteral(" 共有 0 条记录被找到！"));
        // Empty category: every unit.
        w->categoryBox()->setCurrentText(QString());
        // A category text that maps to no field runs no filter, so all four units come back.
        QTest::mouseClick(w->findChild<QPushButton *>("cmdCZ"), Qt::LeftButton);
        QCOMPARE(w->model()->rowCount(), 4);
    }

    void choosingSuppliersSearchesAtOnce()
    {
        UnitListWindow *w = openWindow();
        const int suppliers = w->categoryBox()->findText(QStringLiteral("供应商"));
        w->categoryBox()->setCurrentIndex(suppliers);
        // setCurrentIndex alone does not emit textActivated, so the signal is emitted by hand. Its
        // handler puts 是 in the box and searches at once.
        emit w->categoryBox()->textActivated(QStringLiteral("供应商"));
        QCOMPARE(w->searchBox()->text(), QStringLiteral("是"));
        QCOMPARE(column(w->model(), 3), (QStringList{"阿里", "北京饭店"}));
        // Typing 客户 into the box searches as well.
        w->categoryBox()->lineEdit()->clear();
        // A single key event carries the whole text 客户. The box's own editing then searches, with
        // no activation signal.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("客户"));
        QApplication::sendEvent(w->categoryBox()->lineEdit(), &typed);
        QCOMPARE(w->categoryBox()->currentText(), QStringLiteral("客户"));
        QCOMPARE(column(w->model(), 3), (QStringList{"阿里", "中行"}));
        // 全部 empties both boxes and lists everything; the pinyin box keeps its text.
        w->pinyinBox()->setText(QStringLiteral("ZG"));
        QTest::mouseClick(w->findChild<QPushButton *>("cmdQC"), Qt::LeftButton);
        QVERIFY(w->categoryBox()->currentText().isEmpty());
        QVERIFY(w->searchBox()->text().isEmpty());
        QCOMPARE(w->pinyinBox()->text(), QStringLiteral("ZG"));
        QCOMPARE(w->model()->rowCount(), 4);
    }

    void pinyinBoxFiltersKeysAndSearchesOnce()
    {
        UnitListWindow *w = openWindow();
        QSignalSpy resets(w->model(), &QAbstractItemModel::modelReset);
        w->pinyinBox()->setFocus();
        QTest::keyClicks(w->pinyinBox(), QStringLiteral("z1g"));
        QCOMPARE(w->pinyinBox()->text(), QStringLiteral("ZG"));
        QTRY_COMPARE(column(w->model(), 1), QStringList{"S00001"});
        // The extra 150 ms makes sure no late search arrives before the reset count is read.
        QTest::qWait(150);
        QCOMPARE(resets.size(), 2); // one search for the three key releases: clear and fill
        // Two backspaces empty the box. An empty pinyin text lists all four units, since every
        // fixture unit has a code.
        QTest::keyClick(w->pinyinBox(), Qt::Key_Backspace);
        QTest::keyClick(w->pinyinBox(), Qt::Key_Backspace);
        QTRY_COMPARE(w->model()->rowCount(), 4);
        // ? passes the key filter but matches no unit's code.
        QTest::keyClicks(w->pinyinBox(), QStringLiteral("?"));
        QCOMPARE(w->pinyinBox()->text(), QStringLiteral("?"));
        QTRY_COMPARE(w->model()->rowCount(), 0);
    }

    // A pasted text longer than any searched value is cut to the boxes' length.
    void searchBoxesTakeASensibleLength()
    {
        // Both boxes cut a pasted text to 255 characters. A 备注 search for 255 A's then finds
        // nothing.
        UnitListWindow *w = openWindow();
        for (QLineEdit *box : {w->searchBox(), static_cast<QLineEdit *>(w->pinyinBox())}) {
            box->setText(QString(100000, QLatin1Char('A')));
            QCOMPARE(box->text().size(), 255);
        }
        w->categoryBox()->setCurrentText(QStringLiteral("备注"));
        w->searchByCategory();
        QCOMPARE(w->model()->rowCount(), 0);
    }

    // Delete reaches the box as the character U+007F, as the desktop hands it over: it deletes
    // and the list searches again.
    void pinyinBoxDeletes()
    {
        UnitListWindow *w = openWindow();
        w->pinyinBox()->setText(QStringLiteral("ZBJ"));
        w->pinyinBox()->setFocus();
        w->pinyinBox()->setCursorPosition(0);
        // The event carries U+007F along with Key_Delete. With the cursor at 0 it removes Z,
        // turning ZBJ into BJ, and the release starts the search.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(w->pinyinBox(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(w->pinyinBox(), &release);
        QCOMPARE(w->pinyinBox()->text(), QStringLiteral("BJ"));
        QTRY_COMPARE(column(w->model(), 1), QStringList{"S00002"});
    }

    // A click in the search box selects all its text, so what is typed next replaces the last
    // search.
    void clickSelectsTheSearchText()
    {
        UnitListWindow *w = openWindow();
        w->searchBox()->setText(QStringLiteral("北京饭店"));
        QTest::mouseClick(w->searchBox(), Qt::LeftButton, {}, QPoint(5, w->searchBox()->height() / 2));
        QCOMPARE(w->searchBox()->selectedText(), QStringLiteral("北京饭店"));
    }

    // 退出 is the window's cancel button: Esc closes the window as 退出 does.
    void escapeClosesTheWindow()
    {
        // The window must be active for the key to reach it. The width set before Esc is found in
        // settings afterwards, so Esc goes through the same closing as 退出.
        UnitListWindow *w = openWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->setColumnWidthTwips(2, 3000);
        w->listView()->setFocus();
        QTest::keyClick(w->listView(), Qt::Key_Escape);
        // QPointer reports null once the window has deleted itself.
        QTRY_VERIFY(!window_);
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "2"), QStringLiteral("3000"));
    }

    // The items whose command is not built are shown disabled until the command is installed.
    void commandsNotInstalledAreDisabled_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("item");
        QTest::newRow("打印记录") << "LMDYJL";
        QTest::newRow("数据备份") << "LMSJBF";
        QTest::newRow("数据恢复") << "LMSJHF";
        QTest::newRow("从EXCEL导入单位信息") << "LMDR";
        QTest::newRow("单位信息导出到EXCEL") << "LMDC";
        // clang-format on
    }
    void commandsNotInstalledAreDisabled()
    {
        QFETCH(QString, item);
        // UnitListWindowCommands returns one shared table by reference. It is emptied before the
        // window is built and put back at the end, so later tests see the built commands.
        const UnitListCommands built = UnitListWindowCommands();
        UnitListWindowCommands() = {};
        UnitListWindow *w = openWindow();
        QAction *action = w->findChild<QAction *>(item);
        QVERIFY(action);
        QVERIFY(!action->isEnabled());
        // LMKDDBJ is not one of the five items and stays enabled.
        QVERIFY(w->findChild<QAction *>("LMKDDBJ")->isEnabled());
        // Installed after the window was built: the menu enables it when it opens.
        int ran = 0;
        UnitListCommands &commands = UnitListWindowCommands();
        // Each installed command counts a call only when handed this window, so ran equal to 1
        // proves the action ran its command once, with the right window.
        for (auto *entry : {&commands.printRecords, &commands.backup, &commands.restore, &commands.importUnits,
                            &commands.exportUnits})
            *entry = [&ran, w](UnitListWindow &window) { ran += &window == w; };
        // Emitting aboutToShow runs the same check as opening the menu, without showing it.
        emit w->menus().system->aboutToShow();
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(ran, 1);
        UnitListWindowCommands() = built;
    }

    // What is built is live from the start.
    void builtCommandsAreEnabled()
    {
        UnitListWindow *w = openWindow();
        for (const char *item : {"LMDYJL", "LMSJBF", "LMSJHF", "LMDR", "LMDC"})
            QVERIFY2(w->findChild<QAction *>(item)->isEnabled(), item);
    }

    // 说明 names the maker's contact number from the setting the about box reads.
    void visibleColumnsNoteNamesTheMakersNumber()
    {
        // Both values are set before the window opens. Command4 in the editor shows the note
        // through the scripted UI, which keeps the last message.
        InstallSettings::setValue(QStringLiteral("MakerContactNumber"), QStringLiteral("12345"));
        InstallSettings::setValue(QStringLiteral("MakerWebAddress"), QStringLiteral("www.example.cn"));
        UnitListWindow *w = openWindow();
        VisibleColumnsWindow *editor = w->openVisibleColumns();
        QTest::mouseClick(editor->findChild<QPushButton *>("Command4"), Qt::LeftButton);
        QVERIFY(scripted().lastMessage().endsWith(QStringLiteral("www.example.cn 或者QQ：12345留言。")));
    }

    // A right click inside the viewport shows the popup while rows exist. After a search that
    // finds nothing, the same click shows no popup, checked after 20 ms.
    void rightClickShowsPopupOnlyWithUnits()
    {
        UnitListWindow *w = openWindow();
        QTest::mouseClick(w->listView()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        QTRY_VERIFY(w->menus().popup->isVisible());
        w->menus().popup->hide();
        w->categoryBox()->setCurrentText(QStringLiteral("联系人"));
        w->searchBox()->setText(QStringLiteral("没有"));
        w->searchByCategory();
        QCOMPARE(w->model()->rowCount(), 0);
        QTest::mouseClick(w->listView()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        QTest::qWait(20);
        QVERIFY(!w->menus().popup->isVisible());
    }

    // Closing writes every width to ListView, keys 1 to 21, in twips. Key 9 keeps its shipped 0
    // and key 21 its shipped 1200.
    void closingStoresWidths()
    {
        UnitListWindow *w = openWindow();
        w->setColumnWidthTwips(2, 3000);
        w->setColumnWidthTwips(4, 0);
        w->close();
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "2"), QStringLiteral("3000"));
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "4"), QStringLiteral("0"));
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "9"), QStringLiteral("0"));
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "21"), QStringLiteral("1200"));
    }

    // The menu action opens the editor as a child window named FormXSXM. Unticking 7 with no
    // caption changed applies without a question, hides column 7 and writes every caption.
    void visibleColumnsEditor()
    {
        UnitListWindow *w = openWindow();
        w->menus().visibleColumns->trigger();
        auto *editor = w->findChild<VisibleColumnsWindow *>("FormXSXM");
        QVERIFY(editor);
        QVERIFY(editor->tickBox(7)->isChecked());
        editor->tickBox(7)->setChecked(false);
        QTest::mouseClick(editor->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        QVERIFY(scripted().prompts.isEmpty()); // no caption changed: no question
        QCOMPARE(w->columnWidthTwips(7), 0);
        QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", "1"), QStringLiteral("编号"));
        QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", "4"), QStringLiteral("联系地址"));
        // Applying also closes the editor.
        QTRY_VERIFY(!w->findChild<VisibleColumnsWindow *>("FormXSXM"));

        editor = w->openVisibleColumns();
        QVERIFY(!editor->tickBox(7)->isChecked());
        editor->tickBox(7)->setChecked(true);
        editor->captionBox(4)->setText(QStringLiteral("地址"));
        QVERIFY(!editor->captionBox(12)->isEnabled());
        // Cancel to the restart question keeps the main window open. The width of 1000 applies at
        // once, but the header still reads 联系地址 though 地址 is stored.
        scripted().messageAnswers << MsgResult::Cancel;
        editor->apply();
        QCOMPARE(scripted().lastMessage(), QStringLiteral("自定义显示项目需要重新运行后才能生效,确定退出软件吗?"));
        QCOMPARE(w->columnWidthTwips(7), 1000);
        QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("联系地址"));
        QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", "4"), QStringLiteral("地址"));
        QVERIFY(w->isVisible());

        // 恢复默认 then 取消 changes nothing.
        editor = w->openVisibleColumns();
        QCOMPARE(editor->captionBox(4)->text(), QStringLiteral("地址"));
        QTest::mouseClick(editor->findChild<QPushButton *>("Command3"), Qt::LeftButton);
        QCOMPARE(editor->captionBox(4)->text(), QStringLiteral("联系地址"));
        QVERIFY(editor->tickBox(9)->isChecked());
        // Command2 drops the defaults loaded by Command3: the stored caption and the hidden column
        // 9 stay as they were.
        QTest::mouseClick(editor->findChild<QPushButton *>("Command2"), Qt::LeftButton);
        QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", "4"), QStringLiteral("地址"));
        QCOMPARE(w->columnWidthTwips(9), 0);

        // OK to the restart question closes the main window, which stores its widths.
        editor = w->openVisibleColumns();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->captionBox(4)->text(), QStringLiteral("地址"));
        scripted().messageAnswers << MsgResult::Ok;
        editor->apply();
        QTRY_VERIFY(!window_);
        QCOMPARE(ReadIniValue(DataIniPath(), "ListView", "7"), QStringLiteral("1000"));
    }

    // With an empty list stored, the box starts with no categories. Command3 in the window opens
    // FormCZZDDY. In the editor, Command3 moves the selected item up and stays disabled until an
    // item is clicked, Command7 moves everything across and Command8 confirms.
    void searchCategoriesEditor()
    {
        StoreSearchCategories({});
        UnitListWindow *w = openWindow();
        QCOMPARE(w->categoryBox()->count(), 0);
        QTest::mouseClick(w->findChild<QPushButton *>("Command3"), Qt::LeftButton);
        auto *editor = w->findChild<SearchCategoriesWindow *>("FormCZZDDY");
        QVERIFY(editor);
        QCOMPARE(editor->otherList()->count(), 9);
        QVERIFY(!editor->findChild<QPushButton *>("Command3")->isEnabled());
        QTest::mouseClick(editor->findChild<QPushButton *>("Command7"), Qt::LeftButton); // >>
        QCOMPARE(editor->searchList()->count(), 9);
        QCOMPARE(editor->otherList()->count(), 0);
        // Select 客户 (7th) and move it to the top.
        editor->searchList()->setCurrentRow(6);
        // setCurrentRow does not emit itemClicked, so the signal is emitted by hand. The click is
        // what enables moving up.
        emit editor->searchList()->itemClicked(editor->searchList()->currentItem());
        QVERIFY(editor->findChild<QPushButton *>("Command3")->isEnabled());
        // Seven presses take 客户 from row 6 to row 0. The press made at row 0 changes nothing, and
        // the selection follows the item.
        for (int i = 0; i < 7; ++i)
            QTest::mouseClick(editor->findChild<QPushButton *>("Command3"), Qt::LeftButton);
        QCOMPARE(editor->searchList()->item(0)->text(), QStringLiteral("客户"));
        QCOMPARE(editor->searchList()->currentRow(), 0);
        QTest::mouseClick(editor->findChild<QPushButton *>("Command8"), Qt::LeftButton);
        QTRY_VERIFY(!w->findChild<SearchCategoriesWindow *>("FormCZZDDY"));
        QCOMPARE(w->categoryBox()->count(), 9);
        QCOMPARE(w->categoryBox()->itemText(0), QStringLiteral("客户"));
        // After confirming, the box lists the nine with 客户 first, but none is chosen.
        QVERIFY(w->categoryBox()->currentText().isEmpty());
        QCOMPARE(ReadSearchCategories().first(), QStringLiteral("客户"));
    }

    // 新增 and 查找 first send the banner back to the window's own page when it shows another
    // one (here: none, its first load failed); 全部 leaves it alone.
    void commandsCheckTheBannerPage_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("loads");
        QTest::newRow("新增") << "Command1" << 2;
        QTest::newRow("查找") << "cmdCZ" << 2;
        QTest::newRow("全部") << "cmdQC" << 1;
        // clang-format on
    }
    void commandsCheckTheBannerPage()
    {
        QFETCH(QString, button);
        QFETCH(int, loads);
        InstallSettings::setValue(QStringLiteral("BannerServerAddress"), QStringLiteral("banner.test"));
        QString page = QStringLiteral("banner.test/lmpnts/main.asp");
        QVERIFY(EncryptText(page, QStringLiteral("37")).value);
        InstallSettings::setValue(QStringLiteral("BannerMainPage"), page);
        InstallSettings::setValue(QStringLiteral("BannerMainPass"), QStringLiteral("37"));
        // Listens briefly on a local port and then closes it, leaving a port number that refuses
        // connections. Every banner fetch fails quickly and the fallback shows.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            closedPort = probe.serverPort();
        }
        Session().user = CurrentUser{"admin", QStringLiteral("管理员"), ""};
        window_ = new UnitListWindow;
        QStringList fetched;
        BannerStrip::Hooks hooks;
        // The hooks fix the random value and the screen width, so the fetched address is exact.
        // resolve records each address and sends the fetch to the closed local port.
        hooks.random = [] { return 0.5; };
        hooks.screenWidth = [] { return 1280; };
        hooks.resolve = [&fetched, closedPort](const QUrl &url) {
            fetched << url.toString();
            QUrl local(url);
            local.setHost(QStringLiteral("127.0.0.1"));
            local.setPort(closedPort);
            return local;
        };
        window_->banner()->setHooks(hooks);
        window_->load();
        window_->show();
        QCOMPARE(fetched, QStringList{"http://s5.banner.test/lmpnts/main.asp?v=4.48&w=1280"});
        QTRY_VERIFY(window_->banner()->isFallbackShown());
        // 新增 and 查找 fetch the page again, the same address as at load. 全部 fetches nothing.
        QTest::mouseClick(window_->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(fetched.size(), loads);
        if (loads > 1)
            QCOMPARE(fetched.last(), fetched.first());
    }

    // Only on request: RZ_UNIT_LIST_SHOTS names a folder for PNGs of the login and main
    // windows (run under a real X server).
    void screenshots()
    {
        // The test is skipped unless the variable names a folder. Made-up units past kUnits' four
        // bring the list to 204.
        const QString dir = qEnvironmentVariable("RZ_UNIT_LIST_SHOTS");
        if (dir.isEmpty())
            QSKIP("RZ_UNIT_LIST_SHOTS not set");
        // Made-up units numbered after the fixture's own.
        test::insertUnits(folder_->file("data/data.mdb"), test::madeUpUnits(204).mid(kUnits.size()));
        auto *login = new LoginWindow;
        QVERIFY(login->load());
        login->show();
        QTest::qWait(300);
        QVERIFY(login->grab().save(dir + "/login.png"));
        // The login hands the main window out through mainWindowOpened. The spy's stored argument
        // becomes window_ so that cleanup deletes it.
        QSignalSpy opened(login, &LoginWindow::mainWindowOpened);
        login->logIn();
        QCOMPARE(opened.size(), 1);
        window_ = opened.first().first().value<UnitListWindow *>();
        window_->resize(1280, 720);
        window_->showNormal();
        // Ticks row 1 so the shot shows a ticked row.
        window_->model()->setTicked(1, true);
        QTest::qWait(300);
        QVERIFY(window_->grab().save(dir + "/main.png"));
        VisibleColumnsWindow *columns = window_->openVisibleColumns();
        QTest::qWait(200);
        QVERIFY(columns->grab().save(dir + "/columns.png"));
        SearchCategoriesWindow *categories = window_->openSearchCategories();
        QTest::qWait(200);
        QVERIFY(categories->grab().save(dir + "/categories.png"));
    }
};

RZ_WIDGET_TEST_MAIN(TestUnitListWindow)
#include "tst_unit_list_window.moc"
