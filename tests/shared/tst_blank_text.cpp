// Blanks at the ends of a text: the space only, as the sheet import, the printed field text and
// the address paste take them off.
#include "rz_test.h"

#include "shared/blank_text.h"

class TestBlankText : public QObject {
    Q_OBJECT
private slots:
    void trimsSpacesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("both ends") << QStringLiteral("  货款 ") << QStringLiteral("货款");
        QTest::newRow("inner kept") << QStringLiteral(" 6222 0000 ") << QStringLiteral("6222 0000");
        QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("tab is text") << QStringLiteral("\t1 ") << QStringLiteral("\t1");
        QTest::newRow("line break is text") << QStringLiteral(" a\n") << QStringLiteral("a\n");
        QTest::newRow("full-width blank is text") << QStringLiteral("　甲 ") << QStringLiteral("　甲");
    }
    void trimsSpacesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(rz::TrimBlanks(text), trimmed);
        QCOMPARE(rz::TrimBlanks(QStringView(text)).toString(), trimmed);
    }

    void untouchedTextIsShared()
    {
        // The renderer trims every value of every page: a text without blanks costs no copy.
        const QString text = QString::fromUtf8("远方贸易公司");
        QVERIFY(rz::TrimBlanks(text).isSharedWith(text));
    }
};

RZ_TEST_MAIN(TestBlankText)
#include "tst_blank_text.moc"
