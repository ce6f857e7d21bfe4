// The front door and the unit list at 100,000 units. Each step of the list drives the real
// window and reports, beside its time, "bare_ms" and "ratio": a bare SQLCipher read of the ids
// of the same units, measured in the same run, and the step's wall time over it.
//   process start to login window shown          target 0.5 s
//   login to main window listing 100,000 units   target 0.25 s (the list and its count shown;
//                                                every unit's texts are read meanwhile: ready_ms)
//   pinyin / category / quick search, redrawn     target 30 ms
//   header-click sort, first click on a column    target 100 ms
//   memory of the list at 100,000 units           target below 60 MiB above the empty list
//   a save right after login at 250,000 units     target as a bare save (a few ms), none failed
//   the list with 3 units of 1,000,000-character names and addresses: start, 全部, search,
//   header click, click on a row                  target 0.1 s each (as short texts)
#include "platform/allocator.h"
#include "rz_test.h"
#include "../tests/units/unit_table_fixture.h"
#include "platform/program_folder.h"

#include "shared/ini_settings.h"
#include "shared/session_state.h"
#include "shared/unit_table.h"
#include "startup/ui/login_window.h"
#include "units/ui/pinyin_box.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_list_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace {

constexpr int kUnits = 100000;
constexpr int kManyUnits = 250000;

// A program folder of `Units` made-up units, made once and then the program's folder.
template <int Units>
rz::test::TempProgramFolder &folderOf()
{
    // Never destroyed (windows of the runs may still stand on it), but its files, on a RAM disk,
    // go when the program ends.
    static rz::test::TempProgramFolder *folder = [] {
        auto *f = new rz::test::TempProgramFolder;
        rz::test::insertUnits(f->file("data/data.mdb"), rz::test::madeUpUnits(Units));
        std::atexit([] { QDir(folder->path()).removeRecursively(); });
        return f;
    }();
    rz::ProgramFolder::setOverride(folder->path());
    return *folder;
}

rz::test::TempProgramFolder &bigFolder() { return folderOf<kUnits>(); }
rz::test::TempProgramFolder &biggerFolder() { return folderOf<kManyUnits>(); }

// The login window shown, ready to log in; `main` takes the main window it opens.
rz::LoginWindow *shownLogin(rz::UnitListWindow *&main)
{
    auto *login = new rz::LoginWindow;
    login->load();
    login->show();
    QCoreApplication::processEvents();
    QObject::connect(login, &rz::LoginWindow::mainWindowOpened, [&main](rz::UnitListWindow *w) { main = w; });
    return login;
}

void redraw(rz::UnitListWindow *w)
{
    QCoreApplication::processEvents();
    w->listView()->viewport()->repaint();
}

// Until every unit's texts are read and the list holds them.
void awaitWholeList(rz::UnitListWindow *w)
{
    while (w->model()->partial())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The main window with the whole list, as a user finds it a moment after the login.
std::unique_ptr<rz::UnitListWindow> openMainWindow()
{
    bigFolder();
    rz::Session().user = rz::CurrentUser{"admin", "管理员", ""};
    auto w = std::make_unique<rz::UnitListWindow>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->load();
    w->showMaximized();
    redraw(w.get());
    awaitWholeList(w.get());
    return w;
}

// The ids of the rows a statement finds, read straight from the data file: the least any list
// of those units can cost. A kept connection reads from its warm page cache, as the list does.
class BareRead {
public:
    double idsMs(const QString &where, const QVariantList &params = {}, bool cold = false)
    {
        if (cold || !conn_) {
            conn_ = rz::SqlConnection::open(rz::MainDatabasePath());
            conn_->execute(QStringLiteral("PRAGMA cache_size = -65536")); // the whole table
        }
        QElapsedTimer clock;
        clock.start();
        rz::SqlStatement st(*conn_, QStringLiteral("SELECT rowid FROM khxx ") + where);
        st.bind(params);
        qint64 ids = 0;
        while (st.step())
            ids += sqlite3_column_int64(st.get(), 0) != 0;
        benchmark::DoNotOptimize(ids);
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

private:
    std::unique_ptr<rz::SqlConnection> conn_;
};

// Wall time of the measured steps against the bare reads beside them.
struct Ratio {
    double stepMs = 0;
    double bareMs = 0;
    void report(benchmark::State &state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["bare_ms"] = bareMs / n;
        state.counters["ratio"] = bareMs > 0 ? stepMs / bareMs : 0;
    }
};

double sinceMs(const QElapsedTimer &clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// CPU time of the whole process, every thread included.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_ProcessStartToLoginWindow(benchmark::State &state)
{
    rz::test::TempProgramFolder home; // seeded once, as an installed program finds it
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/RariZavezev");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RARIZAVEZEV_HOME", home.path());
    env.insert("RARIZAVEZEV_STARTUP_PROBE", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        process.waitForFinished(30000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (process.exitCode() != 0)
            state.SkipWithError("the program did not reach the login window");
    }
}
// target: 0.5 s
BENCHMARK(BM_ProcessStartToLoginWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Each login reads the unit table afresh: another connection's write between the logins makes
// the table read again, as a first login of the day finds it.
void BM_LoginToMainWindow100k(benchmark::State &state)
{
    bigFolder();
    BareRead bare;
    Ratio ratio;
    double processCpu = 0;
    double readyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto conn = rz::SqlConnection::open(rz::MainDatabasePath());
            conn->execute(QStringLiteral("UPDATE khxx SET BH = BH WHERE rowid = 1"));
        }
        ratio.bareMs += bare.idsMs(QString(), {}, true);
        rz::UnitListWindow *main = nullptr;
        rz::LoginWindow *login = shownLogin(main);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processCpuMs();
        state.ResumeTiming();
        login->logIn();
        redraw(main);
        state.PauseTiming();
        processCpu += processCpuMs() - cpuBefore;
        ratio.stepMs += sinceMs(clock);
        state.counters["rows"] = static_cast<double>(main->model()->rowCount());
        awaitWholeList(main);
        readyMs += sinceMs(clock);
        delete main;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    ratio.report(state);
    state.counters["process_cpu_ms"] = processCpu / static_cast<double>(state.iterations());
    state.counters["ready_ms"] = readyMs / static_cast<double>(state.iterations());
}
// target: 0.25 s on a quiet machine
BENCHMARK(BM_LoginToMainWindow100k)->Iterations(5)->Unit(benchmark::kMillisecond);

// A unit saved the moment the main window shows after a login at 250,000 units, while every
// unit's texts are still being read (as a user who saves at once finds it): the save's own
// time, with "failed" saves (the busy timeout passed), "bare_save_ms" (the same save with no
// read going on) and "shown_ms" (the list's refresh after the save until it lists the unit).
void BM_SaveRightAfterLogin250k(benchmark::State &state)
{
    biggerFolder();
    rz::UnitRecord unit;
    unit.name = QStringLiteral("深圳市某某科技有限公司");
    unit.shortName = QStringLiteral("深圳市某");
    unit.contact = QStringLiteral("李四");
    unit.customerFlag = rz::kUnitFlagYes;
    unit.supplierFlag = rz::kUnitFlagNo;
    unit.country = rz::kDefaultCountry;
    unit.addedDate = QStringLiteral("2026-12-14");
    double failed = 0;
    double bareSaveMs = 0;
    double shownMs = 0;
    for (auto _ : state) {
        {
            auto conn = rz::SqlConnection::open(rz::MainDatabasePath());
            conn->execute(QStringLiteral("UPDATE khxx SET BH = BH WHERE rowid = 1"));
        }
        rz::UnitListWindow *main = nullptr;
        rz::LoginWindow *login = shownLogin(main);
        login->logIn();
        redraw(main);
        QElapsedTimer clock;
        clock.start();
        const rz::UnitSaveOutcome saved = rz::SaveUnit(unit, rz::UnitEditTarget::newUnit());
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        failed += saved.saved ? 0 : 1;
        clock.restart();
        main->reloadUnits();
        redraw(main);
        shownMs += sinceMs(clock);
        bool listed = false;
        for (int row = main->model()->rowCount(); row-- > 0 && saved.saved && !listed;)
            listed = main->model()->textAt(row, 1) == saved.number;
        if (saved.saved && !listed)
            state.SkipWithError("the saved unit is not listed");
        awaitWholeList(main);
        clock.restart();
        if (!rz::SaveUnit(unit, rz::UnitEditTarget::newUnit()).saved)
            state.SkipWithError("a bare save failed");
        bareSaveMs += sinceMs(clock);
        delete main;
        QCoreApplication::processEvents();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["failed"] = failed;
    state.counters["bare_save_ms"] = bareSaveMs / n;
    state.counters["shown_ms"] = shownMs / n;
}
// target: as a bare save (a few ms), none failed
BENCHMARK(BM_SaveRightAfterLogin250k)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Bare read and step of one search; `where` is the search as a statement.
template <typename Search>
void runSearches(benchmark::State &state, rz::UnitListWindow *w, Search search)
{
    BareRead bare;
    Ratio ratio;
    qsizetype i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [where, params] = search(i, true);
        ratio.bareMs += bare.idsMs(where, params);
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        search(i, false);
        redraw(w);
        ratio.stepMs += sinceMs(clock);
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
        ++i;
    }
    ratio.report(state);
}

struct Statement {
    QString where;
    QVariantList params;
};

void BM_PinyinSearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    const QStringList texts{"BJ", "SHHG", "CD", "GZKJ"};
    runSearches(state, w.get(), [&](qsizetype i, bool asStatement) {
        const QString text = texts[i % texts.size()];
        if (!asStatement) {
            w->pinyinBox()->setText(text);
            w->searchByPinyin();
        }
        return Statement{"WHERE PYM LIKE ?", {"%" + text + "%"}};
    });
}
// target: 30 ms
BENCHMARK(BM_PinyinSearch100k)->Unit(benchmark::kMillisecond);

void BM_CategorySearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    w->categoryBox()->setCurrentText(QStringLiteral("单位名称"));
    const QStringList texts{"科技", "北京电子", "物流有限", "上海"};
    runSearches(state, w.get(), [&](qsizetype i, bool asStatement) {
        const QString text = texts[i % texts.size()];
        if (!asStatement) {
            w->searchBox()->setText(text);
            w->searchByCategory();
        }
        return Statement{"WHERE DWMC LIKE ?", {"%" + text + "%"}};
    });
}
// target: 30 ms
BENCHMARK(BM_CategorySearch100k)->Unit(benchmark::kMillisecond);

// The largest search there is: about half the units are customers.
void BM_CustomerQuickSearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    w->categoryBox()->setCurrentText(QStringLiteral("客户"));
    runSearches(state, w.get(), [&](qsizetype, bool asStatement) {
        if (!asStatement)
            w->quickSearchByKind();
        return Statement{"WHERE KH LIKE ?", {QStringLiteral("%是%")}};
    });
}
// target: 30 ms
BENCHMARK(BM_CustomerQuickSearch100k)->Unit(benchmark::kMillisecond);

// A header click on 单位名称, each click the other direction. The first click on a column
// after the table was read makes that column's collation ranks; later clicks reuse them.
void BM_HeaderClickSort100k(benchmark::State &state)
{
    auto w = openMainWindow();
    const bool firstClick = state.range(0) != 0;
    BareRead bare;
    Ratio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstClick) {
            // Another connection's write: a fresh window reads the table, ranks and all, anew.
            auto conn = rz::SqlConnection::open(rz::MainDatabasePath());
            conn->execute(QStringLiteral("UPDATE khxx SET BH = BH WHERE rowid = 1"));
            conn.reset();
            w.reset();
            // As a first start finds it: the list in its own order, not the one the last click kept.
            rz::WriteListSort(rz::DataIniPath(), rz::ListSort{3, false});
            w = openMainWindow();
        }
        ratio.bareMs += bare.idsMs(QString());
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        w->sortByHeader(2);
        redraw(w.get());
        ratio.stepMs += sinceMs(clock);
    }
    ratio.report(state);
}
// target: 100 ms
BENCHMARK(BM_HeaderClickSort100k)->Arg(1)->Arg(0)->ArgName("first_click_on_the_column")->Unit(benchmark::kMillisecond);

// The list's own part of a header click: sorting 100,000 rows by cached ranks.
void BM_ModelSort100k(benchmark::State &state)
{
    auto w = openMainWindow();
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        w->model()->sort(1, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
BENCHMARK(BM_ModelSort100k)->Unit(benchmark::kMillisecond);

// A unit saved in the editor, then the refresh the editor asks of the list (全部).
void BM_RefreshAfterSave100k(benchmark::State &state)
{
    auto w = openMainWindow();
    const std::optional<rz::UnitRecord> unit = rz::LoadUnit(QStringLiteral("S00500"));
    if (!unit) {
        state.SkipWithError("no unit S00500");
        return;
    }
    rz::UnitEditTarget target = rz::UnitEditTarget::unit(*unit);
    int n = 0;
    for (auto _ : state) {
        rz::UnitRecord changed = target.stored;
        changed.shortName = QStringLiteral("改名%1").arg(++n);
        const rz::UnitSaveOutcome saved = rz::SaveUnit(changed, target);
        target = rz::UnitEditTarget::unit(saved.stored);
        w->reloadUnits();
        redraw(w.get());
    }
}
BENCHMARK(BM_RefreshAfterSave100k)->Unit(benchmark::kMillisecond);

// Three units whose names and addresses are `range(0)` characters long (stored before imports
// refused such texts), listed first among 17 usual units: the list's start, 全部, a search by
// name, a header click and a click on a row, each until the list is redrawn. The iteration's
// time is their sum; each step's own time is a counter. 20 characters gives the same list with
// usual texts, to compare.
void BM_LongUnitTexts(benchmark::State &state)
{
    const auto length = static_cast<qsizetype>(state.range(0));
    rz::test::TempProgramFolder folder;
    {
        QList<rz::test::UnitFields> units = rz::test::madeUpUnits(20);
        const QString pattern = QStringLiteral("北京长城宽带网络服务有限公司");
        for (int i = 0; i < 3; ++i) {
            QString text = pattern.repeated(length / pattern.size() + 1).left(length);
            text[i] = QChar(u'甲' + i);
            units[i][1] = text;
            units[i][2] = QStringLiteral("阿") + QChar(u'甲' + i); // listed first
            units[i][3] = text;
        }
        rz::test::insertUnits(folder.file("data/data.mdb"), units);
    }
    rz::Session().user = rz::CurrentUser{"admin", "管理员", ""};
    std::map<std::string, double> stepMs;
    for (auto _ : state) {
        QElapsedTimer clock;
        const auto step = [&](const char *name, const std::function<void()> &run) {
            clock.start();
            run();
            stepMs[name] += sinceMs(clock);
        };
        std::unique_ptr<rz::UnitListWindow> w;
        step("start_ms", [&] {
            w = std::make_unique<rz::UnitListWindow>();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->load();
            w->showMaximized();
            redraw(w.get());
            awaitWholeList(w.get());
            redraw(w.get());
        });
        step("all_ms", [&] {
            w->showAllUnits();
            redraw(w.get());
        });
        step("search_ms", [&] {
            w->categoryBox()->setCurrentText(QStringLiteral("单位名称"));
            w->searchBox()->setText(QStringLiteral("长城"));
            w->searchByCategory();
            redraw(w.get());
        });
        w->showAllUnits();
        redraw(w.get());
        step("sort_ms", [&] {
            w->sortByHeader(2);
            redraw(w.get());
        });
        step("click_ms", [&] {
            QTableView *view = w->listView();
            view->scrollToTop();
            const QRect cell = view->visualRect(w->model()->index(0, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            redraw(w.get());
        });
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto &[name, ms] : stepMs)
        state.counters[name] = ms / n;
}
// target: 0.1 s each (as short texts)
BENCHMARK(BM_LongUnitTexts)->Arg(1000000)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond);

double heapMib()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double rssMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The memory the main window holds with 100,000 units listed, above the same window listing
// none: heap in use, and resident memory for comparison.
void BM_ListMemory100k(benchmark::State &state)
{
    bigFolder();
    for (auto _ : state) {
        rz::test::TempProgramFolder empty;
        rz::Session().user = rz::CurrentUser{"admin", "管理员", ""};
        auto none = std::make_unique<rz::UnitListWindow>();
        none->setAttribute(Qt::WA_DeleteOnClose, false);
        none->load();
        none->showMaximized();
        redraw(none.get());
        malloc_trim(0);
        const double heapBefore = heapMib();
        const double rssBefore = rssMib();
        none.reset();
        auto full = openMainWindow();
        malloc_trim(0);
        state.counters["heap_mib_above_empty"] = heapMib() - heapBefore;
        state.counters["rss_mib_above_empty"] = rssMib() - rssBefore;
        state.counters["rows"] = static_cast<double>(full->model()->rowCount());
    }
}
// target: 60 MiB
BENCHMARK(BM_ListMemory100k)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    rz::SettleAllocator(); // as the program does
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::installScriptedUi();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
