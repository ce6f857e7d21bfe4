/*
 * Qt Test cases for the hex text cipher: converting between bytes and grouped hex text, turning a
 * pass phrase into a 32-byte key, and encrypting or decrypting a QString in place. Encryption
 * replaces the text with upper-case hex in 16-byte groups separated by two blanks. Decryption
 * accepts loose hex and gives back the plaintext with its zero padding still attached. A scripted
 * UI is installed before every test, so refusals can be shown to come back as a Notice in the
 * Outcome and never as a prompt. Each data-driven slot reads its table's columns by name through
 * QFETCH, so the names must match.
 */
#include "rz_test.h"

#include "shared/hex_text_cipher.h"

class TestHexCipher : public QObject {
    Q_OBJECT

private:
    // Set fresh before each test; tests read its prompts list to prove that nothing was shown to
    // the user.
    rz::ScriptedUi *ui_ = nullptr;

private slots:
    // Qt Test calls init before every test function, so each test starts with an empty prompt
    // record.
    void init() { ui_ = &rz::installScriptedUi(); }

    void bytesToHex_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("expected");
        // With a group of 2 bytes, 0A FF form the first group and 10 the second, joined by two
        // blanks to give "0AFF  10".
        QTest::newRow("groups of 2") << QByteArray::fromHex("0aff10") << 3 << 2 << QStringLiteral("0AFF  10");
        QTest::newRow("leading bytes only") << QByteArray::fromHex("0aff10") << 2 << 16 << QStringLiteral("0AFF");
        // A count larger than the data is cut to the data: only the byte AB exists, so the output
        // is "AB".
        QTest::newRow("count beyond data") << QByteArray::fromHex("ab") << 5 << 16 << QStringLiteral("AB");
        QTest::newRow("none") << QByteArray::fromHex("ab") << 0 << 16 << QString();
        // 32 bytes with a group of 16 give two 32-digit runs joined by two blanks, the same layout
        // the cipher writes.
        QTest::newRow("two blocks") << QByteArray(32, '\x01') << 32 << 16
                                    << QStringLiteral("01").repeated(16) + QStringLiteral("  ") + QStringLiteral("01").repeated(16);
        // clang-format on
    }

    void bytesToHex()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, count);
        QFETCH(int, group);
        QFETCH(QString, expected);
        QCOMPARE(rz::BytesToHexText(data, count, group), expected);
    }

    void hexToBytes_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("upper") << QStringLiteral("0AFF10") << QByteArray::fromHex("0aff10");
        // Blanks, CR and LF are skipped even between the two digits of one byte, so "f\r\nf" still
        // reads as FF.
        QTest::newRow("lower, blanks, line breaks") << QStringLiteral(" 0a f\r\nf  10 ") << QByteArray::fromHex("0aff10");
        // An unpaired last digit is dropped: "abc" yields the single byte AB.
        QTest::newRow("odd digit ignored") << QStringLiteral("abc") << QByteArray::fromHex("ab");
        QTest::newRow("non-ASCII skipped") << QStringLiteral("中1文2") << QByteArray::fromHex("12");
        // Full-width digits are not ASCII hex, so nothing is read.
        QTest::newRow("full-width digits are not hex") << QStringLiteral("１２") << QByteArray();
        QTest::newRow("single digit") << QStringLiteral("7") << QByteArray();
        QTest::newRow("no digits") << QStringLiteral("中文") << QByteArray();
        // clang-format on
    }

    void hexToBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // The buffer starts non-empty to prove it is replaced rather than appended to; the return
        // value must equal the new byte count.
        QByteArray data("previous");
        QCOMPARE(rz::HexTextToBytes(text, data), int(expected.size()));
        QCOMPARE(data, expected);
    }

    void keyBytes_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("short") << QStringLiteral("12") << QByteArray("12");
        // The key is built from the GBK encoding of the phrase, not UTF-8, so each Chinese
        // character here gives two bytes.
        QTest::newRow("GBK") << QStringLiteral("岚木") << QByteArray("\xe1\xb0\xc4\xbe");
        // Phrases longer than 32 bytes are cut to 32, and shorter ones are zero-filled up to 32,
        // as the checks below confirm.
        QTest::newRow("cut at 32") << QStringLiteral("x").repeated(40) << QByteArray(32, 'x');
        // clang-format on
    }

    void keyBytes()
    {
        QFETCH(QString, phrase);
        QFETCH(QByteArray, start);
        const QByteArray key = rz::PassPhraseToKeyBytes(phrase);
        QCOMPARE(key.size(), 32);
        QCOMPARE(key.left(start.size()), start);
        QCOMPARE(key.mid(start.size()), QByteArray(32 - start.size(), '\0'));
    }

    // Fixed answer (AES-128-ECB, key "12" zero-extended, zero padding), so stored constants
    // keep deciphering.
    void knownAnswer()
    {
        QString text = QStringLiteral("RariZavezev 4.48 banner tex");
        QVERIFY(rz::EncryptText(text, QStringLiteral("12")).value);
        // 27 plaintext bytes are padded to 32, which makes two blocks: 64 hex digits plus the
        // two-blank separator give 66 characters.
        QCOMPARE(text, QStringLiteral("A8848F7A5A7E47476DF0CB672BF10A63  BB9172BD10BCEC132D228B2B7447CA78"));
        QCOMPARE(text.size(), 66);
        QVERIFY(rz::DecryptText(text, QStringLiteral("12")).value);
        // Padding is not stripped on decryption: 32 - 27 = 5 NUL characters stay on the end.
        QCOMPARE(text, QStringLiteral("RariZavezev 4.48 banner tex") + QString(5, QChar(0)));
    }

    void oneWholeBlock()
    {
        QString text = QStringLiteral("岚木打印助手V448"); // 16 GBK bytes
        QVERIFY(rz::EncryptText(text, QStringLiteral("pass")).value);
        // 16 bytes fill exactly one block, so no padding is added: 32 digits, no separator, and no
        // trailing NULs after decryption.
        QCOMPARE(text.size(), 32);
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QVERIFY(rz::DecryptText(text, QStringLiteral("pass")).value);
        QCOMPARE(text, QStringLiteral("岚木打印助手V448"));
    }

    void decryptAcceptsLooseHex_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("lower case") << 0;
        QTest::newRow("line breaks") << 1;
        QTest::newRow("blanks removed") << 2;
    }

    void decryptAcceptsLooseHex()
    {
        QFETCH(int, form);
        // These 33 ASCII characters pad to 48 bytes (three blocks), which leaves 48 - 33 = 15 NULs
        // after decryption.
        QString hex = QStringLiteral("http://s3.example/lmpnts/djsj.asp");
        QVERIFY(rz::EncryptText(hex, QStringLiteral("37")).value);
        if (form == 0)
            hex = hex.toLower();
        else if (form == 1)
            hex.replace(QStringLiteral("  "), QStringLiteral("\r\n"));
        else
            hex.remove(QLatin1Char(' '));
        QVERIFY(rz::DecryptText(hex, QStringLiteral("37")).value);
        QCOMPARE(hex, QStringLiteral("http://s3.example/lmpnts/djsj.asp") + QString(15, QChar(0)));
    }

    void refusals_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("message");
        QTest::newRow("no plaintext") << true << QString() << QStringLiteral("12") << QStringLiteral("No Plaintext");
        QTest::newRow("encrypt, no password") << true << QStringLiteral("abc") << QString() << QStringLiteral("No Password");
        QTest::newRow("no ciphertext") << false << QString() << QStringLiteral("12") << QStringLiteral("No Ciphertext");
        QTest::newRow("decrypt, no password") << false << QStringLiteral("AB") << QString() << QStringLiteral("No Password");
        // A single digit and text with no hex digits both decode to zero bytes, and both are
        // refused as not hex.
        QTest::newRow("single digit") << false << QStringLiteral("5") << QStringLiteral("12") << QStringLiteral("Text not Hex data");
        QTest::newRow("only Chinese") << false << QStringLiteral("密文") << QStringLiteral("12") << QStringLiteral("Text not Hex data");
        // 20 bytes is not a multiple of the 16-byte block, so decryption is refused before any
        // deciphering.
        QTest::newRow("20 bytes") << false << QStringLiteral("00").repeated(20) << QStringLiteral("12")
                                  << QStringLiteral("ciphertext size not a multiple of block size");
        // clang-format on
    }

    void refusals()
    {
        QFETCH(bool, encrypt);
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QFETCH(QString, message);
        // The call works on a copy, so the check below can prove that a refused call leaves the
        // text untouched.
        QString value = text;
        const rz::Outcome<bool> done = encrypt ? rz::EncryptText(value, phrase) : rz::DecryptText(value, phrase);
        QVERIFY(!done.value);
        QCOMPARE(value, text);
        // The refusal carries the message with the application name as its title and no icon.
        QCOMPARE(done.refusal,
                 std::optional(rz::Notice{message, QCoreApplication::applicationName(), rz::MsgIcon::None}));
        QVERIFY(ui_->prompts.isEmpty());
    }

    void wrongPassPhraseIsSilent()
    {
        QString text = QStringLiteral("secret text");
        QVERIFY(rz::EncryptText(text, QStringLiteral("12")).value);
        // A different phrase still reports success with no refusal; the only sign of the wrong
        // phrase is the garbled text.
        const rz::Outcome<bool> deciphered = rz::DecryptText(text, QStringLiteral("21"));
        QVERIFY(deciphered.value);
        QVERIFY(!deciphered.refused());
        QVERIFY(!text.startsWith(QStringLiteral("secret text")));
        QVERIFY(ui_->prompts.isEmpty());
    }
};

RZ_TEST_MAIN(TestHexCipher)
#include "tst_hex_cipher.moc"
