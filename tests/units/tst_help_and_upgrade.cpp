/*
 * Checks the title's version text, the updater token built from a date and a pass phrase, and the
 * encrypted version key written to the data ini file, each test in a fresh temporary program
 * folder.
 */
#include "rz_test.h"

#include "platform/program_folder.h"
#include "shared/hex_text_cipher.h"
#include "shared/ini_settings.h"
#include "units/help_and_upgrade.h"

#include <QRegularExpression>

using namespace rz;

class TestHelpAndUpgrade : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before and cleanup after every test function, so resetting the pointer
    // removes each test's folder.
    void init() { folder_ = std::make_unique<test::TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    void versionText() { QCOMPARE(TitleVersionText(), QStringLiteral("4.48")); }

    void token_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("day");
        QTest::newRow("first") << QDate(2026, 12, 1) << "01";
        QTest::newRow("ninth") << QDate(2026, 3, 9) << "09";
        QTest::newRow("last") << QDate(2026, 1, 31) << "31";
        // clang-format on
    }

    void token()
    {
        QFETCH(QDate, today);
        QFETCH(QString, day);
        const std::optional<QString> token = UpdaterToken(today, QStringLiteral("58"));
        QVERIFY(token);
        // The token must be exactly 32 uppercase hex digits; on failure the message shows the
        // token.
        static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
        QVERIFY2(form.match(*token).hasMatch(), qPrintable(*token));
        QString plain = *token;
        QVERIFY(DecryptText(plain, QStringLiteral("58")).value);
        // DecryptText works in place; the plain text starts with the zero-padded day of month, so
        // 9 March gives 09.
        QCOMPARE(plain.left(2), day);
    }

    void versionKey()
    {
        ScriptedUi &ui = installScriptedUi();
        // An empty pass phrase fails without writing Update/Version and without prompting the
        // user.
        QVERIFY(!WriteUpdaterVersion(QString()));
        QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Update"), QStringLiteral("Version")), QString());
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY(WriteUpdaterVersion(QStringLiteral("58")));
        QString stored = ReadIniValue(DataIniPath(), QStringLiteral("Update"), QStringLiteral("Version"));
        // The stored value is 32 characters of cipher text that decrypts to text beginning with
        // the version.
        QCOMPARE(stored.size(), 32);
        QVERIFY(DecryptText(stored, QStringLiteral("58")).value);
        QVERIFY(stored.startsWith(QStringLiteral("4.48")));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestHelpAndUpgrade)
#include "tst_help_and_upgrade.moc"
