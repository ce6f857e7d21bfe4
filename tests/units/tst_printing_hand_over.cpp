#include "rz_widget_test.h"

#include "printing/ui/printing_window.h"
#include "shared/session_state.h"
#include "units/ui/printing_hand_over.h"

#include <QPointer>
#include <QTimer>

using namespace rz;

namespace {

HandedUnit unit(const QString &number, const QString &name)
{
    HandedUnit u;
    u.number = number;
    u.values[0] = name;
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
        Session().counterparty = CounterpartyHandOver{};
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
        QVERIFY(!HandOverTickedUnitsToPrinting(nullptr, {}));
        QCOMPARE(ui_->lastMessage(), QStringLiteral("没有选中任何单位!\n请在需要打印的单位前面小方框内打勾!"));
        QVERIFY(!OpenPrintingWindow());
        QCOMPARE(Session().counterparty.printCount, 0);
    }

    void batchOpensTheWindow()
    {
        PrintingWindow *w = HandOverTickedUnitsToPrinting(nullptr, {unit(QStringLiteral("S1"), QStringLiteral("甲")),
                                                                    unit(QStringLiteral("S2"), QStringLiteral("乙"))});
        QVERIFY(w);
        QCOMPARE(OpenPrintingWindow(), w);
        QCOMPARE(Session().counterparty.printCount, 2);
        QCOMPARE(Session().counterparty.slot(1), QStringLiteral("甲"));
    }

    // A window open already takes the batch's first unit into its fields.
    void batchIntoAnOpenWindowRefillsIt()
    {
        PrintingWindow *w =
            HandOverUnitToPrinting(unit(QStringLiteral("S9"), QStringLiteral("旧")), HandOverSource::ListDoubleClick);
        QVERIFY(w);
        QTRY_VERIFY(!w->findChild<QTimer *>(QStringLiteral("Timer5"))->isActive());
        QCOMPARE(HandOverTickedUnitsToPrinting(nullptr, {unit(QStringLiteral("S1"), QStringLiteral("甲"))}), w);
        QVERIFY(w->findChild<QTimer *>(QStringLiteral("Timer5"))->isActive());
        QCOMPARE(Session().counterparty.customerNumber, QStringLiteral("S1"));
    }

    void doubleClickKeepsRequestNumber()
    {
        Session().counterparty.customerNumber = QStringLiteral("-1");
        QVERIFY(
            HandOverUnitToPrinting(unit(QStringLiteral("S1"), QStringLiteral("甲")), HandOverSource::ListDoubleClick));
        QCOMPARE(Session().counterparty.customerNumber, QStringLiteral("-1"));
        QCOMPARE(Session().counterparty.printCount, 1);
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    ScriptedUi *ui_ = nullptr;
};

RZ_WIDGET_TEST_MAIN(TestPrintingHandOver)
#include "tst_printing_hand_over.moc"
