// The main window's menu items, 新增 button and double click open the windows they name, on
// the real main window offscreen.
#include "rz_widget_test.h"
#include "unit_table_fixture.h"

#include "printing/ui/printing_window.h"
#include "shared/session_state.h"
#include "units/ui/unit_list_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace rz;

namespace {

// ui() can be cast here because init installs a ScriptedUi before every test.
ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

// BH DWMC DWJC LXDZ YZBM LXR YHSJ YHDH FAX SF DS WEB BZ KH GYS KHYH ZH GJ QZ Mail AddDate
const QList<test::UnitFields> kUnits{
    {"S00001", "中国银行", "中行", "北京西路1号", "", "王五", "", "", "", "", "", "", "", "是", "否"},
    {"S00002", "北京饭店", "北京饭店", "长安街2号", "", "李四", "", "", "", "", "", "", "", "否", "是"},
    {"S00003", "长城宽带", "长城", "", "", "张三", "", "", "", "", "", "", "", "否", "否"},
};

// Names of the visible, named top-level widgets other than FormKHLB, in the order the application
// lists them.
QStringList visibleWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty() && w->objectName() != QLatin1String("FormKHLB"))
            names << w->objectName();
    return names;
}

} // namespace

class TestMainWindowWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;
    // A QPointer goes null if the window is deleted elsewhere, and deleting null does nothing.
    QPointer<UnitListWindow> window_;

    UnitListWindow *openWindow(const QString &category)
    {
        // The session user's category is set before the window is built, so commands limited to
        // administrators see it.
        Session().user = CurrentUser{"admin", category, ""};
        window_ = new UnitListWindow;
        window_->load();
        window_->show();
        return window_;
    }

private slots:
    void init()
    {
        installScriptedUi();
        folder_ = std::make_unique<test::TempProgramFolder>();
        // Each test works on its own copy of data/data.mdb holding the three units of kUnits.
        test::insertUnits(folder_->file("data/data.mdb"), kUnits);
    }
    void cleanup()
    {
        // Windows owned by the main window go with it; the others are deleted after.
        QList<QPointer<QWidget>> opened;
        // The Form windows are held in QPointers before window_ is deleted. Those the main window
        // takes with it become null, and qDeleteAll skips them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("Form")))
                opened << w;
        delete window_;
        qDeleteAll(opened);
        folder_.reset();
    }

    // Each command, pressed in turn (menu items by name, 新增 by Command1), shows the window named.
    void commandOpensItsWindow_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("window");
        const QString admin = kAdministratorCategory;
        const QString clerk = kClerkCategory;
        QTest::newRow("designer") << clerk << QStringList{"LMKDDBJ"} << "FormDJSJ";
        QTest::newRow("visible columns") << clerk << QStringList{"LMXSXM"} << "FormXSXM";
        QTest::newRow("password") << clerk << QStringList{"LMMMXG"} << "FormMMXG";
        QTest::newRow("users, administrator") << admin << QStringList{"LMYHGL"} << "FormYHGL";
        // The clerk is refused user management: no window opens, and the check below requires a
        // prompt.
        QTest::newRow("users, clerk refused") << clerk << QStringList{"LMYHGL"} << "";
        QTest::newRow("about") << clerk << QStringList{"LMGY"} << "FormGY";
        QTest::newRow("print records") << clerk << QStringList{"LMDYJL"} << "FormDYJL";
        QTest::newRow("new unit") << clerk << QStringList{"Command1"} << "FormXZYH";
        QTest::newRow("edit current unit") << clerk << QStringList{"LMDYKDD"} << "FormXZYH";
        QTest::newRow("own unit settings") << clerk << QStringList{"LMZJDWXXSZ"} << "FormXZYH";
        // Ticking all three units before the batch command opens the printing window with a print
        // count of 3.
        QTest::newRow("ticked batch") << clerk << QStringList{"LMXZQB", "LMPLDYKDD"} << "FormDJDY";
        // Clearing the ticks again leaves nothing to print, so no window opens and the user is
        // told.
        QTest::newRow("nothing ticked") << clerk << QStringList{"LMXZQB", "LMQXQBXZ", "LMPLDYKDD"} << "";
        // clang-format on
    }
    void commandOpensItsWindow()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, commands);
        QFETCH(QString, window);
        UnitListWindow *w = openWindow(category);
        for (const QString &name : commands) {
            // Each name is looked up first as an action, then as a button. A name that is neither
            // fails the row and reports the name.
            if (auto *action = w->findChild<QAction *>(name))
                action->trigger();
            else if (auto *button = w->findChild<QPushButton *>(name))
                button->click();
            else
                QFAIL(qPrintable(name));
        }
        // The comparison is exact, so a command that opens an extra window fails too.
        QCOMPARE(visibleWindows(), window.isEmpty() ? QStringList{} : QStringList{window});
        if (window.isEmpty())
            QVERIFY(!scripted().prompts.isEmpty()); // the refusal was told
        if (window == QLatin1String("FormDJDY"))
            QCOMPARE(OpenPrintingWindow()->session().handOver().printCount, qint64(3));
    }

    void doubleClickHandsTheUnitToPrinting()
    {
        UnitListWindow *w = openWindow(kClerkCategory);
        QTableView *list = w->listView();
        int row = -1;
        // The row of S00002 is searched by its number in column 1 rather than assumed from the
        // insertion order.
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->textAt(r, 1) == QLatin1String("S00002"))
                row = r;
        QVERIFY(row >= 0);
        const QRect cell = list->visualRect(w->model()->index(row, 2));
        // A single click before the double click selects the row; column 2's cell is the target.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(visibleWindows(), QStringList{"FormDJDY"});
        const PrintingHandOver &handed = OpenPrintingWindow()->session().handOver();
        QCOMPARE(handed.customerNumber, QStringLiteral("S00002"));
        QCOMPARE(handed.counterparty.name, QStringLiteral("北京饭店"));
        QCOMPARE(handed.counterparty.address, QStringLiteral("长安街2号"));
        QCOMPARE(handed.counterparty.contact, QStringLiteral("李四"));
        // A single unit gives a print count of 1, and the hand-over carries its number, name,
        // address and contact.
        QCOMPARE(handed.printCount, qint64(1));
    }

    // A save in the editor reloads the list; 打印单据 hands the editor's boxes over.
    void editorSavesIntoListAndHandsOver()
    {
        UnitListWindow *w = openWindow(kClerkCategory);
        w->newUnitButton()->click();
        QWidget *editor = nullptr;
        // The editor is found among the top-level widgets as the visible FormXZYH.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QLatin1String("FormXZYH"))
                editor = top;
        QVERIFY(editor);
        editor->findChild<QLineEdit *>("txtDWMC")->setText(QStringLiteral("东方明珠"));
        editor->findChild<QLineEdit *>("txtLXR")->setText(QStringLiteral("赵六"));
        editor->findChild<QPushButton *>("cmdSAVA")->click();
        // Four rows means the three seeded units plus the one just saved.
        QCOMPARE(w->model()->rowCount(), 4);
        // CmdDYSHD hands over the editor's boxes, not the list row, as the name and contact show.
        editor->findChild<QPushButton *>("CmdDYSHD")->click();
        QVERIFY(visibleWindows().contains(QStringLiteral("FormDJDY")));
        QCOMPARE(OpenPrintingWindow()->session().handOver().counterparty.name, QStringLiteral("东方明珠"));
        QCOMPARE(OpenPrintingWindow()->session().handOver().counterparty.contact, QStringLiteral("赵六"));
    }
};

RZ_WIDGET_TEST_MAIN(TestMainWindowWiring)
#include "tst_main_window_wiring.moc"
