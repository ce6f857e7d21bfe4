/*
 * Checks rz::AesCipher through Qt Test: single blocks against the FIPS-197 vectors, key setup and
 * its errors, whole-array framing with and without a trailing length byte, and whole-file
 * encryption. Each test builds its own cipher and key, so nothing carries over between rows except
 * the temporary directory and its files. init installs a scripted UI before every test, and tests
 * assert that no prompt was raised: refusals come back as an Outcome with a Notice, and hard
 * errors come back as a thrown CipherError.
 */
#include "rz_test.h"

#include "shared/aes_cipher.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

class TestAes : public QObject {
    Q_OBJECT

private:
    // Replaced before every test by init; tests read its prompts list to prove that a cipher call
    // never asked the user anything.
    rz::ScriptedUi *ui_ = nullptr;
    // One directory for the object's whole life; rows reuse the same file names, so each row
    // overwrites what the last one wrote.
    QTemporaryDir dir_;

    // Deterministic test data where byte i is i*7+1 truncated to char, e.g. counting(3) is 01 08
    // 0f.
    static QByteArray counting(int n)
    {
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<char>(i * 7 + 1);
        return b;
    }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // QVERIFY and QCOMPARE here record a failure and return from this helper, not from the calling
    // test.
    static void writeFile(const QString &name, const QByteArray &data)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(data), data.size());
    }
    // A missing file yields the marker text rather than an empty array, so it cannot pass for an
    // empty file in a comparison.
    static QByteArray readFile(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    // Qt Test calls init before each test function, so every test starts with a fresh scripted UI.
    void init() { ui_ = &rz::installScriptedUi(); }

    // FIPS-197 appendix C.
    void fipsVectors_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("keyBits");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("AES-128") << 128 << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
        QTest::newRow("AES-192") << 192 << QByteArray::fromHex("dda97ca4864cdfe06eaf70a0ec0d7191");
        QTest::newRow("AES-256") << 256 << QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
        // clang-format on
    }

    // The same 32-byte key is passed for every row; the expected values hold only if setCipherKey
    // uses just the first keyBits/8 bytes.
    void fipsVectors()
    {
        QFETCH(int, keyBits);
        QFETCH(QByteArray, expected);
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
        const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        rz::AesCipher aes;
        QCOMPARE(aes.setCipherKey(key, keyBits), 0);

        QByteArray cipher(16, '\0');
        // blockEncrypt takes (input, output, input offset, output offset), while blockDecrypt
        // takes (output, input, output offset, input offset).
        aes.blockEncrypt(plain, cipher, 0, 0);
        QCOMPARE(cipher, expected);
        QByteArray back(16, '\0');
        aes.blockDecrypt(back, cipher, 0, 0);
        QCOMPARE(back, plain);

        // At offsets, and in place within one array.
        QByteArray buffer = QByteArray(5, 'x') + plain + QByteArray(3, 'y');
        aes.blockEncrypt(buffer, buffer, 5, 5);
        QCOMPARE(buffer.mid(5, 16), expected);
        QCOMPARE(buffer.left(5), QByteArray(5, 'x'));
        QCOMPARE(buffer.right(3), QByteArray(3, 'y'));
        // This reads the block at offset 5 and writes it at offset 2, overlapping its own source,
        // so the block must be read whole before any output byte is written.
        aes.blockDecrypt(buffer, buffer, 2, 5);
        QCOMPARE(buffer.mid(2, 16), plain);
    }

    // A rejected key size throws error number 1 and leaves the earlier key in force, shown by both
    // encryptions of the same data giving the same bytes.
    void illegalKeyBitsKeepsKey()
    {
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(32, 'k'), 128);
        QByteArray first;
        aes.arrayEncrypt(counting(16), first, 0);
        try {
            aes.setCipherKey(QByteArray(32, 'z'), 64);
            QFAIL("64 key bits accepted");
        } catch (const rz::CipherError &e) {
            QCOMPARE(e.number(), 1);
            QCOMPARE(e.description(), QStringLiteral("cRijndael.setCipherKey - Illegal keyBits Value"));
        }
        QByteArray second;
        aes.arrayEncrypt(counting(16), second, 0);
        QCOMPARE(second, first);
    }

    void blockOutsideArrayIsAnError()
    {
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(32, 'k'), 128);
        QByteArray small(20, '\0');
        QByteArray out(16, '\0');
        // Reading 16 bytes from offset 5 needs 21 bytes, but the array has 20.
        QVERIFY_THROWS_EXCEPTION(rz::CipherError, aes.blockEncrypt(small, out, 5, 0));
        // Writing at offset 1 needs 17 bytes of output, but the array has 16.
        QVERIFY_THROWS_EXCEPTION(rz::CipherError, aes.blockEncrypt(small, out, 0, 1));
        QVERIFY_THROWS_EXCEPTION(rz::CipherError, aes.blockDecrypt(out, small, 0, -1));
    }

    void keyString()
    {
        rz::AesCipher a, b;
        // The string key must match its GBK bytes zero-padded to 32 bytes, which is the manual key
        // built below.
        a.setCipherKeyString(QStringLiteral("岚木12"), 256);
        QByteArray key = QByteArray("\xe1\xb0\xc4\xbe"
                                    "12",
                                    6); // GBK of 岚木12
        key.append(QByteArray(26, '\0'));
        b.setCipherKey(key, 256);
        QByteArray ca, cb;
        a.arrayEncrypt(counting(40), ca, 1);
        b.arrayEncrypt(counting(40), cb, 1);
        QCOMPARE(ca, cb);
    }

    void arrayFraming_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("appendsize");
        QTest::addColumn<int>("cipherSize");
        QTest::addColumn<int>("plainSize");
        // Without a length byte the data is zero-padded up to whole blocks, and decryption returns
        // the padded size. With one, a final byte is added: 16 data bytes plus it make 17, which
        // rounds to 32; 0 data bytes still give one 16-byte block.
        QTest::newRow("5, no length byte: padded") << 5 << 0 << 16 << 16;
        QTest::newRow("16, no length byte") << 16 << 0 << 16 << 16;
        QTest::newRow("17, no length byte") << 17 << 0 << 32 << 32;
        QTest::newRow("0, no length byte") << 0 << 0 << 0 << 0;
        QTest::newRow("15 with length byte") << 15 << 1 << 16 << 15;
        QTest::newRow("16 with length byte: extra block") << 16 << 1 << 32 << 16;
        QTest::newRow("33 with length byte") << 33 << 1 << 48 << 33;
        QTest::newRow("0 with length byte") << 0 << 1 << 16 << 0;
    }

    void arrayFraming()
    {
        QFETCH(int, length);
        QFETCH(int, appendsize);
        QFETCH(int, cipherSize);
        QFETCH(int, plainSize);
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c"), 128);
        const QByteArray plain = counting(length);
        // The stale content proves arrayEncrypt replaces its output rather than appending to it.
        QByteArray cipher("stale");
        QCOMPARE(aes.arrayEncrypt(plain, cipher, appendsize), 0);
        QCOMPARE(cipher.size(), cipherSize);

        // Each block on its own (ECB): the first block is the plain block enciphered.
        if (length >= 16) {
            QByteArray block(16, '\0');
            aes.blockEncrypt(plain, block, 0, 0);
            QCOMPARE(cipher.left(16), block);
        }

        QByteArray back;
        QCOMPARE(aes.arrayDecrypt(back, cipher, appendsize).value, 0);
        QCOMPARE(back.size(), plainSize);
        QCOMPARE(back.left(length), plain);
        QVERIFY(back.mid(length).count('\0') == back.size() - length); // padding is zeros
        QVERIFY(ui_->prompts.isEmpty());
    }

    // Decrypting with appendsize 0 keeps the raw frame, whose 16th byte is the length byte: 15
    // bytes of data were used in the last block.
    void lengthByteValue()
    {
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(16, '\x11'), 128);
        QByteArray cipher, raw;
        aes.arrayEncrypt(counting(15), cipher, 1);
        aes.arrayDecrypt(raw, cipher, 0);
        QCOMPARE(int(raw.at(15)), 15);
    }

    // 20 bytes is not a whole number of blocks, so decryption returns -1, leaves the output
    // untouched and reports a notice instead of prompting.
    void notWholeBlocks()
    {
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(16, '\x11'), 128);
        QByteArray plain("untouched");
        const rz::Outcome<int> out = aes.arrayDecrypt(plain, counting(20), 0);
        QCOMPARE(out.value, -1);
        QCOMPARE(plain, QByteArray("untouched"));
        QCOMPARE(out.refusal, std::optional(rz::Notice{QStringLiteral("ciphertext size not a multiple of block size"),
                                                       QCoreApplication::applicationName(), rz::MsgIcon::None}));
        QVERIFY(ui_->prompts.isEmpty());
    }

    void badLengthByte_data()
    {
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("no block at all") << QByteArray();
        QTest::newRow("garbage block") << QByteArray(32, '\x5a');
    }

    // A length byte above 15 (wrong key, damaged data) is a failure, never a success.
    void badLengthByte()
    {
        QFETCH(QByteArray, cipher);
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(16, '\x11'), 128);
        QByteArray framed = cipher;
        // The 0x5a bytes only mark the row as non-empty; they are replaced by a real encryption of
        // data whose last byte is 240.
        if (!cipher.isEmpty()) {
            // Make sure the last deciphered byte is out of range.
            QByteArray plain(32, '\0');
            plain[31] = char(0xF0);
            aes.arrayEncrypt(plain, framed, 0);
        }
        QByteArray out;
        const rz::Outcome<int> result = aes.arrayDecrypt(out, framed, 1);
        // Failure here is value 1 with a warning notice, unlike the -1 for a size error, and the
        // output keeps all deciphered bytes.
        QCOMPARE(result.value, 1);
        QCOMPARE(out.size(), framed.size()); // every deciphered byte kept
        QCOMPARE(result.refusal.value_or(rz::Notice()).text, QStringLiteral("warning - incorrect length field"));
    }

    // Files always carry the length byte, so n bytes give n+1 rounded up to 16: 0 gives 16,
    // 4000017 gives 4000032 and 7999999 gives 8000000. Rows sit at and around multiples of
    // 4,000,000 bytes.
    void files_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<qint64>("cipherSize");
        QTest::newRow("empty file") << 0 << qint64(16);
        QTest::newRow("one byte") << 1 << qint64(16);
        QTest::newRow("one block") << 16 << qint64(32);
        QTest::newRow("exactly one chunk") << 4000000 << qint64(4000016);
        QTest::newRow("chunk and a bit") << 4000017 << qint64(4000032);
        QTest::newRow("two chunks less a byte") << 7999999 << qint64(8000000);
    }

    void files()
    {
        QFETCH(int, length);
        QFETCH(qint64, cipherSize);
        QByteArray data(length, '\0');
        // Seeding with the length makes each row's data repeatable.
        QRandomGenerator rng(length);
        for (int i = 0; i < length; ++i)
            data[i] = static_cast<char>(rng.bounded(256));
        writeFile(path("plain.bin"), data);

        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(32, '\x42'), 256);
        QCOMPARE(aes.fileEncrypt(path("plain.bin"), path("cipher.bin")), 0);
        const QByteArray cipher = readFile(path("cipher.bin"));
        QCOMPARE(cipher.size(), cipherSize);

        // The file layout is the array layout with the length byte.
        if (length <= 16) {
            QByteArray viaArray;
            aes.arrayEncrypt(data, viaArray, 1);
            QCOMPARE(cipher, viaArray);
        }

        // Existing longer content must be fully replaced, which the size comparison checks.
        writeFile(path("back.bin"), "old content that must go");
        // fileDecrypt takes the output path first and the ciphertext path second.
        QCOMPARE(aes.fileDecrypt(path("back.bin"), path("cipher.bin")).value, 0);
        const QByteArray back = readFile(path("back.bin"));
        QCOMPARE(back.size(), data.size());
        QVERIFY(back == data);
        QVERIFY(ui_->prompts.isEmpty());
    }

    void fileDecryptFailures_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QString>("message");
        // An empty cipher file is refused as a size error before any decryption.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("File Size Error - ciphertext file not a multiple of block size");
        QTest::newRow("not whole blocks") << QByteArray(40, 'c') << QStringLiteral("File Size Error - ciphertext file not a multiple of block size");
        QTest::newRow("bad length byte") << QByteArray() << QStringLiteral("warning - incorrect length field in decrypted file.\nWrong key or keysize?");
        // clang-format on
    }

    void fileDecryptFailures()
    {
        QFETCH(QByteArray, cipher);
        QFETCH(QString, message);
        rz::AesCipher aes;
        // The third row's cipher is built here rather than in the table.
        const bool wrongKey = QByteArray(QTest::currentDataTag()) == "bad length byte";
        if (wrongKey) {
            // Enciphered with a key whose deciphering under another key ends in a byte above 15.
            QByteArray block(16, '\0');
            // Both encryption and decryption use the key of 16 'B' bytes, so the last deciphered
            // byte is 0xEE, above 15.
            block[15] = char(0xEE);
            aes.setCipherKey(QByteArray(16, 'B'), 128);
            aes.arrayEncrypt(counting(16) + block, cipher, 0);
        }
        writeFile(path("c.bin"), cipher);
        writeFile(path("p.bin"), "previous");
        aes.setCipherKey(QByteArray(16, 'B'), 128);
        const rz::Outcome<int> result = aes.fileDecrypt(path("p.bin"), path("c.bin"));
        QCOMPARE(result.value, 1);
        QCOMPARE(result.refusal,
                 std::optional(rz::Notice{message, QCoreApplication::applicationName(), rz::MsgIcon::None}));
        // With a bad length byte, the output file gets all 32 deciphered bytes; on a size error it
        // is never opened and keeps its old text.
        if (wrongKey)
            QCOMPARE(readFile(path("p.bin")).size(), 32); // written whole
        else
            QCOMPARE(readFile(path("p.bin")), QByteArray("previous")); // not opened
    }

    // A missing input file throws CipherError in both directions and raises no prompt.
    void missingFile()
    {
        rz::AesCipher aes;
        aes.setCipherKey(QByteArray(16, 'B'), 128);
        QVERIFY_THROWS_EXCEPTION(rz::CipherError, aes.fileEncrypt(path("none.bin"), path("x.bin")));
        QVERIFY_THROWS_EXCEPTION(rz::CipherError, aes.fileDecrypt(path("x2.bin"), path("none.bin")));
        QVERIFY(ui_->prompts.isEmpty());
    }
};

RZ_TEST_MAIN(TestAes)
#include "tst_aes.moc"
