// Requests from other programs in the printing window, driven offscreen: the request opens its
// document with its amount, purpose and counterparty; the request ends with its document; a
// request for a document that fails to load fills nothing; one for the shown document
// writes over it without a reload.
#include "rz_widget_test.h"
#include "printing_fixture.h"

#include "printing/request_fill.h"
#include "printing/ui/printing_window.h"
#include "document/field_kinds.h"
#include "platform/text_excerpt.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

using namespace rz;
using namespace rz::test;

namespace {

enum : int { OtherName = 1, Purpose, Input, Yuan };

void writeDocument(const QString &name)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("200");
    doc.header.HT = QStringLiteral("100");
    addKind(doc, OtherName, QStringLiteral("单位名称_对方"));
    addKind(doc, Purpose, kinds::Purpose);
    addKind(doc, Input, kinds::InputBox);
    addKind(doc, Yuan, kinds::AmountYuan);
    writeTemplate(name, doc);
}

QString fieldText(PrintingWindow *w, int id)
{
    const PrintingField *f = w->session().document().field(id);
    return f ? f->value : QStringLiteral("<no field>");
}

QString amountBox(PrintingWindow *w) { return w->findChild<QLineEdit *>(QStringLiteral("Text5"))->text(); }

// The request as the start hands it over for a unit it describes.
PrintingHandOver unitRequest(const QString &document)
{
    PrintingRequest r;
    r.templateName = document;
    r.closeAfterPrint = true;
    r.amountText = QStringLiteral("12.5");
    r.purpose = QStringLiteral("请求的用途");
    UnitDetails unit;
    unit.name = QStringLiteral("请求的单位");
    return RequestHandOver(r, unit);
}

bool closesAfterPrint(PrintingWindow *w) { return w->session().closesAfterPrint(w->documentName()); }

bool waitLoaded(PrintingWindow *w)
{
    return QTest::qWaitFor([w] { return w->templateReady(); }, 5000);
}

} // namespace

class TestPrintingRequests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<TempProgramFolder>();
        installScriptedUi();
        PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
        PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("RZ-PDF"); };
        seedUnits();
        writeDocument(QStringLiteral("快递单"));
        writeDocument(QStringLiteral("收据"));
        // The hand-over as a request leaves it: one document, no unit of the list.
        window_ = ShowPrintingWindowFor(RequestHandOver({}));
    }

    void cleanup()
    {
        delete window_.data();
        folder_.reset();
    }

    // The request's unit, amount and purpose are the document's; another document chosen
    // afterwards gets none of them, nor the close flag.
    void requestOpensItsDocument()
    {
        QSignalSpy filled(window_.data(), &PrintingWindow::requestFilled);
        window_->takeHandOver(unitRequest(QStringLiteral("快递单")));
        QTRY_COMPARE(filled.count(), 1);
        QCOMPARE(window_->documentName(), QStringLiteral("快递单"));
        QCOMPARE(amountBox(window_), QStringLiteral("12.5"));
        QCOMPARE(fieldText(window_, OtherName), QStringLiteral("请求的单位"));
        QCOMPARE(fieldText(window_, Purpose), QStringLiteral("请求的用途"));
        QCOMPARE(fieldText(window_, Yuan), QStringLiteral("￥12.50"));
        QVERIFY(closesAfterPrint(window_));

        window_->setDocumentName(QStringLiteral("收据"));
        QVERIFY(waitLoaded(window_));
        QCOMPARE(fieldText(window_, OtherName), QString());
        QCOMPARE(fieldText(window_, Purpose), QString());
        QVERIFY(!closesAfterPrint(window_));
        QCOMPARE(filled.count(), 1);
    }

    // A print record reprinted into the request's document ends the request there too.
    void reprintEndsTheRequest()
    {
        QSignalSpy filled(window_.data(), &PrintingWindow::requestFilled);
        window_->takeHandOver(unitRequest(QStringLiteral("快递单")));
        QTRY_COMPARE(filled.count(), 1);
        QVERIFY(closesAfterPrint(window_));
        window_->takeHandOver(ReprintHandOver({QStringLiteral("快递单"), 1}));
        QVERIFY(!closesAfterPrint(window_));
    }

    void failedLoadFillsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such template") << QStringLiteral("没有的单据");
        // Names from another program are checked like any other: a path is no document name.
        QTest::newRow("path out of the folder") << QStringLiteral("../data/data");
        QTest::newRow("separator") << QStringLiteral("Template/快递单");
        QTest::newRow("lone surrogate") << QStringLiteral("快递单") + QChar(0xD800);
        // The message quotes the start of a long name only.
        QTest::newRow("name of 100,000 characters") << QString(100000, u'单');
    }

    // A template that cannot be found is reported, and nothing of the request is filled in.
    void failedLoadFillsNothing()
    {
        QFETCH(QString, name);
        QSignalSpy filled(window_.data(), &PrintingWindow::requestFilled);
        window_->takeHandOver(unitRequest(name));
        auto &ui = static_cast<ScriptedUi &>(rz::ui());
        QTRY_COMPARE(ui.lastMessage(), QStringLiteral("未找到") + TextExcerpt(name) + QStringLiteral("模板文件 ！"));
        QTest::qWait(500); // two ticks of the fill timer
        QCOMPARE(filled.count(), 0);
        QVERIFY(!window_->session().hasPrintableDocument());
        QCOMPARE(fieldText(window_, OtherName), QStringLiteral("<no field>"));
    }

    // A request for the document shown writes its values over the fields without a reload;
    // fields it gives no value keep what the user typed.
    void requestForTheShownDocument()
    {
        window_->setDocumentName(QStringLiteral("快递单"));
        QVERIFY(waitLoaded(window_));
        window_->session().document().setFieldText(Input, QStringLiteral("用户输入"));
        window_->session().document().setFieldText(Purpose, QStringLiteral("用户的用途"));
        PrintingRequest r;
        r.templateName = QStringLiteral("快递单");
        r.values = QStringList{"", "值一", "值二"};
        QSignalSpy filled(window_.data(), &PrintingWindow::requestFilled);
        window_->takeHandOver(RequestHandOver(r));
        QVERIFY(window_->templateReady()); // no reload started
        QTRY_COMPARE(filled.count(), 1);
        QCOMPARE(fieldText(window_, OtherName), QStringLiteral("值一"));
        QCOMPARE(fieldText(window_, Purpose), QStringLiteral("值二"));
        QCOMPARE(fieldText(window_, Input), QStringLiteral("用户输入"));
        QVERIFY(!closesAfterPrint(window_));
    }

    // A unit handed over from the unit list ends the request: its flag no longer closes.
    void unitHandOverEndsTheRequest()
    {
        QSignalSpy filled(window_.data(), &PrintingWindow::requestFilled);
        window_->takeHandOver(unitRequest(QStringLiteral("快递单")));
        QTRY_COMPARE(filled.count(), 1);
        QCOMPARE(ShowPrintingWindowFor(setCounterparty()), window_.data());
        QVERIFY(!closesAfterPrint(window_));
    }

private:
    std::unique_ptr<TempProgramFolder> folder_;
    QPointer<PrintingWindow> window_;
};

RZ_WIDGET_TEST_MAIN(TestPrintingRequests)
#include "tst_printing_requests.moc"
