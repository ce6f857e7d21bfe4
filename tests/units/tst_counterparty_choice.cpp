// 选择对方单位 in the printing window's pop-up: the real unit list comes to the front, and the
// next double click on a unit puts it into the open document's counterparty fields; the rest of
// the document stays as it was.
#include "rz_widget_test.h"
#include "unit_table_fixture.h"

#include "../printing/printing_fixture.h"

#include "printing/ui/printing_window.h"
#include "shared/session_state.h"
#include "units/ui/counterparty_choice.h"
#include "units/ui/unit_list_window.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>

using namespace rz;
using namespace rz::test;

namespace {

// BH DWMC DWJC LXDZ
const QList<UnitFields> kUnits{
    {"S00002", "北京饭店", "北京饭店", "长安街2号"},
    {"S00003", "长城宽带", "长城", "西四环3号"},
};

// Field ids in the template: OtherName is 1, OtherAddress 2 and Input 3. fieldText uses them to
// find each field's edit.
enum : int { OtherName = 1, OtherAddress, Input };

// Finds the field's edit by object name "Text2_" plus the id, e.g. OtherAddress gives "Text2_2",
// and returns its text.
QString fieldText(PrintingWindow *w, int id)
{
    return w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(id))->toPlainText();
}

} // namespace

class TestCounterpartyChoice : public QObject {
    Q_OBJECT
private slots:
    void doubleClickAfterChoosingFillsTheOpenDocument();
};

// The unit list is built and loaded before the printing window opens, so choosing a counterparty
// has a real list to bring forward.
void TestCounterpartyChoice::doubleClickAfterChoosingFillsTheOpenDocument()
{
    TempProgramFolder folder;
    installScriptedUi();
    PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
    seedUnits(QStringLiteral("快递单"));
    insertUnits(folder.file("data/data.mdb"), kUnits);
    const PrintingHandOver handOver = setCounterparty();
    TemplateDocument doc;
    addKind(doc, OtherName, QStringLiteral("单位名称_对方"));
    addKind(doc, OtherAddress, QStringLiteral("地址_对方"));
    addKind(doc, Input, kinds::InputBox);
    writeTemplate(QStringLiteral("快递单"), doc);

    Session().user = CurrentUser{"admin", kClerkCategory, ""};
    auto list = std::make_unique<UnitListWindow>();
    list->load();
    // The lambda captures the list by reference, so the list must stay alive for as long as the
    // choice stays installed.
    InstallCounterpartyChoice([&list] { return list.get(); });
    QPointer<PrintingWindow> w = ShowPrintingWindowFor(handOver);
    QTRY_VERIFY(w->templateReady());
    QCOMPARE(fieldText(w, OtherName), QStringLiteral("远方贸易公司"));
    // Typed text in the input box must survive the choice, which shows that only the counterparty
    // fields are replaced.
    w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(Input))->setPlainText(QStringLiteral("typed"));

    w->findChild<QAction *>(QStringLiteral("LMXZDFDW"))->trigger();
    QVERIFY(w->session().awaitingCounterparty());
    QVERIFY(list->isVisible());
    // Waits until the list window is active, so the mouse events below reach its view.
    QVERIFY(QTest::qWaitForWindowActive(list.get()));

    QTableView *view = list->listView();
    int row = -1;
    // Looks the row up by unit number in column 1 rather than assuming the order the list shows.
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->textAt(r, 1) == QLatin1String("S00003"))
            row = r;
    QVERIFY(row >= 0);
    const QRect cell = view->visualRect(list->model()->index(row, 2));
    // A single click selects the row first. The double click on the same cell then makes the
    // choice.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The choice fills the window that is already open, not a new one.
    QCOMPARE(OpenPrintingWindow(), w.data());
    QVERIFY(!w->session().awaitingCounterparty());
    // QTRY_COMPARE waits, because the fields may be filled later through the event loop.
    QTRY_COMPARE(fieldText(w, OtherName), QStringLiteral("长城宽带"));
    QCOMPARE(fieldText(w, OtherAddress), QStringLiteral("西四环3号"));
    QCOMPARE(fieldText(w, Input), QStringLiteral("typed"));
    delete w.data();
}

RZ_WIDGET_TEST_MAIN(TestCounterpartyChoice)
#include "tst_counterparty_choice.moc"
