// A request from another program in the printing window's document: which fields its values
// reach, the counterparty it brings, no fill after a failed load, and the request belonging to
// the document it opened only.
#include "rz_test.h"

#include "printing/printing_document.h"
#include "printing/request_fill.h"
#include "document/field_kinds.h"

using namespace rz;

namespace {

// Fields 0 input box, 1 counterparty name, 2 ￥ amount, 3 choice list whose pick feeds
// field 5 by formula, 5 input box, 7 date.
TemplateDocument requestTemplate()
{
    TemplateDocument t;
    // Each field is keyed by its id, so ids 4 and 6 stay absent and a request value at those
    // positions has no field to reach.
    auto add = [&t](int id, const QString &kind, const QString &formula = {}) {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.Formula = formula;
        t.fields.insert(id, f);
    };
    add(0, kinds::InputBox);
    add(1, QStringLiteral("单位名称_对方"));
    add(2, kinds::AmountYuan);
    add(3, kinds::ChoiceList);
    // Formula T3X ties field 5 to field 3's pick: in the "a pick runs the formula" row, 甲 chosen
    // in field 3 shows in field 5 too.
    add(5, kinds::InputBox, QStringLiteral("T3X"));
    add(7, QStringLiteral("年-月-日_小写"));
    return t;
}

struct LoadedDocument {
    PrintingDocument doc;
    LoadedDocument()
    {
        // Set before load so the date field 7 shows 2024-05-06 in every row, whatever the request
        // carries.
        doc.inputs.dateText = QStringLiteral("2024-05-06");
        // Fields 0 and 5 start with typed text; the rows show which of these a fill keeps and
        // which it replaces.
        doc.load(requestTemplate(), {{0, QStringLiteral("typed")}, {5, QStringLiteral("five")}});
        UnitDetails unit;
        unit.name = QStringLiteral("先前的单位");
        // Gives field 1 the unit's name 先前的单位; a refused fill leaves it there, and a fill replaces
        // it.
        doc.deriveAll(unit, QTime(9, 0));
    }
    QStringList texts() const
    {
        QStringList out;
        // Texts come in doc.ids() order, which the expected lists take as fields 0, 1, 2, 3, 5, 7.
        for (const int id : doc.ids())
            out << doc.field(id)->value;
        return out;
    }
};

PrintingHandOver withValues(const QStringList &values)
{
    PrintingRequest r;
    r.templateName = QStringLiteral("快递单");
    r.values = values;
    // Every request built here names 快递单, so OpenedRequest takes that as its document unless the
    // name is cleared.
    return RequestHandOver(r);
}

} // namespace

class TestRequestFill : public QObject {
    Q_OBJECT
private slots:
    void init() { installScriptedUi(); }

    void fill_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("texts"); // fields 0, 1, 2, 3, 5, 7 afterwards
        // clang-format off
        QTest::newRow("values by id") << QStringList{"零", "请求单位", "12.5"} << QStringList{"零", "请求单位", "￥12.50", "", "five", "2024-05-06"};
        // Two values reach fields 0 and 1 only; the amount field ends empty and field 5 keeps
        // five.
        QTest::newRow("beyond the last value kept") << QStringList{"零", "请求单位"} << QStringList{"零", "请求单位", "", "", "five", "2024-05-06"};
        // Value i goes to field i: x at 4 and z at 6 have no field, y lands in field 5, 0 leaves
        // the amount empty, and the date field still shows 2024-05-06.
        QTest::newRow("ids beyond the template ignored") << QStringList{"a", "b", "0", "乙", "x", "y", "z", "1999-01-01", "8", "9", "10"}
                                                        << QStringList{"a", "b", "", "乙", "y", "2024-05-06"};
        QTest::newRow("a pick runs the formula") << QStringList{"a", "b", "-3", "甲"} << QStringList{"a", "b", "", "甲", "甲", "2024-05-06"};
        // Empty strings still count as values, so fields 0 and 1 are emptied; abc gives no amount
        // and leaves field 2 empty.
        QTest::newRow("a gap is a value too") << QStringList{"", "", "abc"} << QStringList{"", "", "", "", "five", "2024-05-06"};
        // A lone value fills nothing: field 0 keeps typed, and field 1 takes the request's
        // counterparty, empty here.
        QTest::newRow("one value: the counterparty instead") << QStringList{"零"} << QStringList{"typed", "", "", "", "five", "2024-05-06"};
        QTest::newRow("none: the counterparty") << QStringList() << QStringList{"typed", "", "", "", "five", "2024-05-06"};
        // clang-format on
    }

    void fill()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, texts);
        LoadedDocument d;
        // The fill reports success in every row, also when no value reaches a field.
        QVERIFY(FillDocumentFromRequest(d.doc, withValues(values), true));
        QCOMPARE(d.texts(), texts);
    }

    void counterpartyFillsOtherSideFields()
    {
        LoadedDocument d;
        // With no values, the counterparty name alone reaches field 1, the other side's name
        // field.
        PrintingHandOver r = withValues({});
        r.counterparty.name = QStringLiteral("请求的单位");
        QVERIFY(FillDocumentFromRequest(d.doc, r, true));
        QCOMPARE(d.texts(), (QStringList{"typed", "请求的单位", "", "", "five", "2024-05-06"}));
    }

    // A document that did not load takes nothing from the request.
    void noFillWithoutItsDocument_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("filled");
        QTest::newRow("loaded") << "快递单" << true << true;
        // The shown document is the request's, but its load failed, so the fill must refuse.
        QTest::newRow("load failed") << "快递单" << false << false;
        // The request names 快递单 while 收据 is shown, so nothing is filled.
        QTest::newRow("another document shown") << "收据" << true << false;
    }

    void noFillWithoutItsDocument()
    {
        QFETCH(QString, shown);
        QFETCH(bool, loaded);
        QFETCH(bool, filled);
        LoadedDocument d;
        OpenedRequest opened;
        // 收据 is the document shown when the request came; the request itself names 快递单.
        opened.open(withValues({"零", "请求单位"}), QStringLiteral("收据"));
        QVERIFY(opened.fillPending());
        // Fills only when the shown document is the request's and it loaded; field 1 then tells
        // which of the two happened.
        QCOMPARE(opened.fill(d.doc, shown, loaded), filled);
        QCOMPARE(d.doc.field(1)->value, filled ? QStringLiteral("请求单位") : QStringLiteral("先前的单位"));
        // One fill per request.
        QVERIFY(!opened.fillPending());
        // The first call uses up the pending fill whether it filled or not, so this second call
        // refuses in every row.
        QVERIFY(!opened.fill(d.doc, shown, loaded));
    }

    // The close flag, the purpose and the counterparty go with the request's document only;
    // choosing another document ends the request.
    void requestBelongsToItsDocument()
    {
        PrintingHandOver r = withValues({});
        r.request.closeAfterPrint = true;
        r.request.purpose = QStringLiteral("货款");
        r.counterparty.name = QStringLiteral("请求的单位");
        OpenedRequest opened;
        opened.open(r, QStringLiteral("收据"));
        // The document the request names wins over the one shown when it was opened.
        QCOMPARE(opened.document(), QStringLiteral("快递单"));
        QVERIFY(opened.closesAfterPrint(QStringLiteral("快递单")));
        QVERIFY(!opened.closesAfterPrint(QStringLiteral("收据")));
        QCOMPARE(opened.purposeFor(QStringLiteral("快递单")), QStringLiteral("货款"));
        QCOMPARE(opened.purposeFor(QStringLiteral("收据")), QString());
        QVERIFY(opened.counterpartyFor(QStringLiteral("快递单")));
        QVERIFY(!opened.counterpartyFor(QStringLiteral("收据")));

        // Choosing the request's own document keeps the request; only another choice ends it,
        // after which close flag, purpose and counterparty are gone for every document.
        opened.documentChosen(QStringLiteral("快递单")); // the request's own load
        QVERIFY(opened.active());
        opened.documentChosen(QStringLiteral("收据")); // the user's choice
        QVERIFY(!opened.active());
        QVERIFY(!opened.closesAfterPrint(QStringLiteral("快递单")));
        QCOMPARE(opened.purposeFor(QStringLiteral("快递单")), QString());
        QVERIFY(!opened.counterpartyFor(QStringLiteral("快递单")));
    }

    // A request that names no document belongs to the one shown when it came.
    void requestWithoutDocument()
    {
        PrintingHandOver r = withValues({});
        // With no name, open() falls back to the document shown at that moment, 收据.
        r.request.templateName.clear();
        r.request.closeAfterPrint = true;
        OpenedRequest opened;
        opened.open(r, QStringLiteral("收据"));
        QCOMPARE(opened.document(), QStringLiteral("收据"));
        QVERIFY(opened.closesAfterPrint(QStringLiteral("收据")));
        // forget() drops the request as a whole: neither its close flag nor its pending fill
        // remains.
        opened.forget();
        QVERIFY(!opened.closesAfterPrint(QStringLiteral("收据")));
        QVERIFY(!opened.fillPending());
    }
};

RZ_TEST_MAIN(TestRequestFill)
#include "tst_request_fill.moc"
