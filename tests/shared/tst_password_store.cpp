/*
 * Qt Test cases for password storage. HashPassword turns a password into a
 * "pbkdf2-sha256$iterations$salt$hash" string with a fresh hex salt. VerifyPassword derives a hash
 * from an attempt using the fields of that string and compares the result. An empty password is
 * stored as an empty string, and only an empty attempt matches it. The shown stored values that
 * are malformed or out of range verify neither the right password nor an empty attempt.
 */
#include "rz_test.h"

#include "shared/password_store.h"

#include <QRegularExpression>

class TestPasswordStore : public QObject {
    Q_OBJECT

private slots:
    void storedForm()
    {
        // Letters that hex never holds, so finding them would mean the password is kept in clear.
        const QString password = QStringLiteral("QuiZ");
        const QString stored = rz::HashPassword(password);
        // The salt is 32 hex digits (16 bytes) and the derived hash 64 hex digits (32 bytes), both
        // lower case, and the iteration count is decimal.
        static const QRegularExpression form(QStringLiteral("^pbkdf2-sha256\\$[0-9]+\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
        QVERIFY2(form.match(stored).hasMatch(), qPrintable(stored));
        QVERIFY(!stored.contains(password, Qt::CaseInsensitive));
        // Fresh salt each time.
        QVERIFY(rz::HashPassword(password) != stored);
    }

    void verify_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << QStringLiteral("1234") << QStringLiteral("1234") << true;
        QTest::newRow("one digit off") << QStringLiteral("1234") << QStringLiteral("1235") << false;
        QTest::newRow("case matters") << QStringLiteral("abcd") << QStringLiteral("ABCD") << false;
        QTest::newRow("short password kept secret too") << QStringLiteral("ab") << QStringLiteral("ab") << true;
        QTest::newRow("prefix is not enough") << QStringLiteral("abcdef") << QStringLiteral("abcde") << false;
        QTest::newRow("empty attempt") << QStringLiteral("abcdef") << QString() << false;
        QTest::newRow("Chinese") << QStringLiteral("岚木密码") << QStringLiteral("岚木密码") << true;
        QTest::newRow("digits vs letters") << QStringLiteral("a1b2") << QStringLiteral("ab12") << false;
        // clang-format on
    }

    void verify()
    {
        QFETCH(QString, password);
        QFETCH(QString, attempt);
        QFETCH(bool, accepted);
        // Each row hashes the password anew, so every row checks a full round trip through a fresh
        // salt.
        QCOMPARE(rz::VerifyPassword(attempt, rz::HashPassword(password)), accepted);
    }

    void emptyPassword()
    {
        QCOMPARE(rz::HashPassword(QString()), QString());
        QVERIFY(rz::VerifyPassword(QString(), QString()));
        // An empty stored value accepts only an empty attempt.
        QVERIFY(!rz::VerifyPassword(QStringLiteral("x"), QString()));
    }

    // Standard PBKDF2-HMAC-SHA256 ("passwd", salt "salt", 1 iteration; RFC 7914), so stored
    // values stay readable by any implementation.
    void knownAnswer()
    {
        const QString stored =
            QStringLiteral("pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        QVERIFY(rz::VerifyPassword(QStringLiteral("passwd"), stored));
        // The attempt is not trimmed, so a trailing blank fails.
        QVERIFY(!rz::VerifyPassword(QStringLiteral("passwd "), stored));
        // The user table compares without regard to case; an upper-cased copy still verifies.
        QVERIFY(rz::VerifyPassword(QStringLiteral("passwd"), stored.toUpper()));
    }

    void foreignStoredValues_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("stored");
        const QString hash = QStringLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        QTest::newRow("password in the clear") << QStringLiteral("passwd");
        QTest::newRow("other scheme") << QStringLiteral("md5$1$73616c74$") + hash;
        // Iteration counts must be positive and within a bound, so both 0 and 2000000000 are
        // rejected.
        QTest::newRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$73616c74$") + hash;
        QTest::newRow("absurd iterations") << QStringLiteral("pbkdf2-sha256$2000000000$73616c74$") + hash;
        QTest::newRow("not a number") << QStringLiteral("pbkdf2-sha256$x$73616c74$") + hash;
        QTest::newRow("salt not hex") << QStringLiteral("pbkdf2-sha256$1$salt$") + hash;
        QTest::newRow("short hash") << QStringLiteral("pbkdf2-sha256$1$73616c74$55ac046e");
        // A stored value must have exactly four $-separated parts; a fifth part makes it fail.
        QTest::newRow("extra part") << QStringLiteral("pbkdf2-sha256$1$73616c74$") + hash + QStringLiteral("$00");
        // clang-format on
    }

    void foreignStoredValues()
    {
        QFETCH(QString, stored);
        QVERIFY(!rz::VerifyPassword(QStringLiteral("passwd"), stored));
        // An empty attempt fails too, so a malformed stored value never matches an empty password.
        QVERIFY(!rz::VerifyPassword(QString(), stored));
    }
};

RZ_TEST_MAIN(TestPasswordStore)
#include "tst_password_store.moc"
