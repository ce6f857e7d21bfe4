// The front door and the unit list at 100,000 units:
//   process start to login window shown          target 0.5 s
//   login to main window listing 100,000 units   target 1 s
//   pinyin / category search, list redrawn       target 50 ms
//   header-click sort of 100,000 Chinese names   target 150 ms
#include "rz_test.h"
#include "../tests/units/unit_table_fixture.h"

#include "platform/chinese_collation.h"
#include "shared/session_state.h"
#include "startup/ui/login_window.h"
#include "units/ui/pinyin_box.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 100000;

rz::test::TempProgramFolder &bigFolder()
{
    static auto *folder = [] {
        auto *f = new rz::test::TempProgramFolder;
        rz::test::insertUnits(f->file("data/data.mdb"), rz::test::madeUpUnits(kUnits));
        return f;
    }();
    return *folder;
}

void redraw(rz::UnitListWindow *w)
{
    QCoreApplication::processEvents();
    w->listView()->viewport()->repaint();
}

std::unique_ptr<rz::UnitListWindow> openMainWindow()
{
    bigFolder();
    rz::Session().user = rz::CurrentUser{"admin", "管理员", ""};
    auto w = std::make_unique<rz::UnitListWindow>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->load();
    w->showMaximized();
    redraw(w.get());
    return w;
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

void BM_LoginToMainWindow100k(benchmark::State &state)
{
    bigFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto *login = new rz::LoginWindow;
        login->load();
        login->show();
        QCoreApplication::processEvents();
        rz::UnitListWindow *main = nullptr;
        QObject::connect(login, &rz::LoginWindow::mainWindowOpened, [&main](rz::UnitListWindow *w) { main = w; });
        state.ResumeTiming();
        login->logIn();
        redraw(main);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(main->model()->rowCount());
        delete main;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// target: 1 s
BENCHMARK(BM_LoginToMainWindow100k)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PinyinSearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    const QStringList texts{"BJ", "SHHG", "CD", "GZKJ"};
    qsizetype i = 0;
    for (auto _ : state) {
        w->pinyinBox()->setText(texts[i++ % texts.size()]);
        w->searchByPinyin();
        redraw(w.get());
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
    }
}
// target: 50 ms
BENCHMARK(BM_PinyinSearch100k)->Unit(benchmark::kMillisecond);

void BM_CategorySearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    w->categoryBox()->setCurrentText(QStringLiteral("单位名称"));
    const QStringList texts{"科技", "北京电子", "物流有限", "上海"};
    qsizetype i = 0;
    for (auto _ : state) {
        w->searchBox()->setText(texts[i++ % texts.size()]);
        w->searchByCategory();
        redraw(w.get());
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
    }
}
// target: 50 ms
BENCHMARK(BM_CategorySearch100k)->Unit(benchmark::kMillisecond);

// The largest search there is: about half the units are customers.
void BM_CustomerQuickSearch100k(benchmark::State &state)
{
    auto w = openMainWindow();
    w->categoryBox()->setCurrentText(QStringLiteral("客户"));
    for (auto _ : state) {
        w->quickSearchByKind();
        redraw(w.get());
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
    }
}
// target: 50 ms
BENCHMARK(BM_CustomerQuickSearch100k)->Unit(benchmark::kMillisecond);

void BM_HeaderClickSort100k(benchmark::State &state)
{
    auto w = openMainWindow();
    const bool coldKeys = state.range(0) != 0;
    for (auto _ : state) {
        if (coldKeys) {
            state.PauseTiming();
            rz::ChineseCollation::instance().clearKeyCache();
            state.ResumeTiming();
        }
        w->sortByHeader(2); // 单位名称, each click the other direction
        redraw(w.get());
    }
}
// target: 150 ms
BENCHMARK(BM_HeaderClickSort100k)->Arg(1)->Arg(0)->ArgName("first_sort_of_these_names")->Unit(benchmark::kMillisecond);

// The list's own part of a header click: sorting 100,000 rows by cached keys.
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

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::installScriptedUi();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
