/*
 * Tests handing units from the unit list to the printing window: an empty batch, a batch that
 * opens the window, a batch into a window already open, and a double click into a window opened by
 * an outside request. Each test gets a fresh program folder and a scripted UI. The
 * installed-printer hook reports one printer, RZ-PDF, whatever the machine has. OpenPrintingWindow
 * gives the single open printing window, which cleanup deletes before removing the folder.
 */
#include "rz_widget_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "printing/ui/printing_window.h"
#include "units/ui/printing_hand_over.h"

#include <QPointer>
#include <QTimer>

using namespace rz;

namespace {

// Builds a handed unit with only its number and name set; the other details stay empty.
HandedUnit unit(const QString &number, const QString &name)
{
    HandedUnit u;
    u.number = number;
    u.details.name = name;
    return u;
}

} // namespace

class TestPrintingHandOver : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        ui_ = &installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
    }

    void cleanup()
    {
        if (PrintingWindow *w = OpenPrintingWindow())
            delete w;
        folder_.reset();
    }

    void emptyBatchShowsNoWindow()
    {
        // An empty batch returns no window and shows the message asking the user to tick units.
        QVERIFY(!HandOverTickedUnitsToPrinting(nullptr, {}));
        QCOMPARE(ui_->lastMessage(), QStringLiteral("没有选中任何单位!\n请在需要打印的单位前面小方框内打勾!"));
        QVERIFY(!OpenPrintingWindow());
        // Nothing to print: the batch's rows, its print count, are none.
        auto temp = SqlConnection::open(TempDatabasePath());
        SqlStatement rows(*temp, QStringLiteral("SELECT count(*) FROM Temp"));
        QVERIFY(rows.step());
        // The Temp table of the temporary database counts the batch's rows, and here it has none.
        QCOMPARE(rows.value(0).toInt(), 0);
    }

    void batchOpensTheWindow()
    {
        PrintingWindow *w = HandOverTickedUnitsToPrinting(nullptr, {unit(QStringLiteral("S1"), QStringLiteral("甲")),
                                                                    unit(QStringLiteral("S2"), QStringLiteral("乙"))});
        QVERIFY(w);
        QCOMPARE(OpenPrintingWindow(), w);
        // Two units give a print count of 2, and the counterparty fields come from the first unit.
        QCOMPARE(w->session().handOver().printCount, 2);
        QCOMPARE(w->session().handOver().counterparty.name, QStringLiteral("甲"));
    }

    // A window open already takes the batch's first unit into its fields.
    void batchIntoAnOpenWindowRefillsIt()
    {
        PrintingWindow *w =
            HandOverUnitToPrinting(unit(QStringLiteral("S9"), QStringLiteral("旧")), HandOverSource::ListDoubleClick);
        QVERIFY(w);
        // The test waits until Timer5 has stopped after the first hand-over, so its being active
        // again below shows that the batch restarted it.
        QTRY_VERIFY(!w->findChild<QTimer *>(QStringLiteral("Timer5"))->isActive());
        QCOMPARE(HandOverTickedUnitsToPrinting(nullptr, {unit(QStringLiteral("S1"), QStringLiteral("甲"))}), w);
        QVERIFY(w->findChild<QTimer *>(QStringLiteral("Timer5"))->isActive());
        QCOMPARE(w->session().handOver().customerNumber, QStringLiteral("S1"));
    }

    void doubleClickKeepsRequestNumber()
    {
        // An empty outside request opens the window first.
        QVERIFY(ShowPrintingWindowFor(RequestHandOver({}))); // a window opened by an outside request
        PrintingWindow *w =
            HandOverUnitToPrinting(unit(QStringLiteral("S1"), QStringLiteral("甲")), HandOverSource::ListDoubleClick);
        QVERIFY(w);
        // The window stays the request's: no unit's usual document is stored.
        QVERIFY(w->session().openedByRequest());
        QCOMPARE(w->session().usualDocumentCustomer(), QString());
        // A double-clicked unit counts as one print.
        QCOMPARE(w->session().handOver().printCount, 1);
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    ScriptedUi *ui_ = nullptr;
};

RZ_WIDGET_TEST_MAIN(TestPrintingHandOver)
#include "tst_printing_hand_over.moc"
