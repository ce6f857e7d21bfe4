/*
 * Checks the INI helpers (ReadIniValue, WriteIniValue, WriteIniValues), the registry-string
 * helpers over RegistryStore, and the product title. Each INI case opens a test::TempProgramFolder
 * first, so DataIniPath() points into a throwaway folder. bytesOf then compares the raw file
 * bytes, which pins down the on-disk format: CRLF line ends, a "[]" header for the unnamed
 * section, and GBK text. The concurrency case runs two threads that write the INI file and the
 * registry at the same time, then checks that no key was lost and no lock file remains.
 */
#include "rz_test.h"

#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "shared/registry_access.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

using namespace rz;

class TestSettingsRegistry : public QObject {
    Q_OBJECT

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing file compares equal to
        // QByteArray().
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void missingFileReadsEmptyAndCreatesNothing()
    {
        test::TempProgramFolder folder;
        const QString ini = folder.file(QStringLiteral("data/none.ini"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("mode")), QString());
        // Reading must not create the file it looks in.
        QVERIFY(!QFile::exists(ini));
        // A folder that does not exist at all.
        QCOMPARE(ReadIniValue(QStringLiteral("/nonexistent/x/Data.ini"), QStringLiteral("A"), QStringLiteral("b")),
                 QString());
    }

    void unnamedSectionAndCaseInsensitiveNames()
    {
        test::TempProgramFolder folder;
        const QString ini = DataIniPath();
        // Starting from no file makes the exact byte comparisons below depend only on these
        // writes.
        QFile::remove(ini); // a settings file written from nothing, not the shipped one
        WriteIniValue(ini, UnnamedSection, QStringLiteral("mode"), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("mode")), QStringLiteral("1"));
        // The unnamed section is written under an empty "[]" header, and every line ends in CRLF.
        QCOMPARE(bytesOf(ini), QByteArray("[]\r\nmode=1\r\n"));

        // IMG and img name one key.
        WriteIniValue(ini, UnnamedSection, QStringLiteral("img"), QStringLiteral("a.jpg"));
        WriteIniValue(ini, UnnamedSection, QStringLiteral("IMG"), QStringLiteral("b.jpg"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("Img")), QStringLiteral("b.jpg"));
        WriteIniValue(ini, QStringLiteral("ADD"), QStringLiteral("Save"), QStringLiteral("1"));
        // Section names are matched without regard to case, the same as key names.
        QCOMPARE(ReadIniValue(ini, QStringLiteral("add"), QStringLiteral("SAVE")), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(ini, QStringLiteral("add"), QStringLiteral("Exit")), QString());
        // Keys of one section are not seen from another.
        QCOMPARE(ReadIniValue(ini, QStringLiteral("ADD"), QStringLiteral("mode")), QString());
        // A new section is appended after the existing ones, and its keys follow its header.
        QCOMPARE(bytesOf(ini), QByteArray("[]\r\nmode=1\r\nIMG=b.jpg\r\n[ADD]\r\nSave=1\r\n"));
    }

    // Several keys in one write: in their order, a key there replaced where it stands, and none
    // written when one of them cannot be.
    void severalKeysInOneWrite()
    {
        test::TempProgramFolder folder;
        const QString ini = DataIniPath();
        QFile::remove(ini);
        WriteIniValue(ini, UnnamedSection, QStringLiteral("mode"), QStringLiteral("1"));
        WriteIniValue(ini, QStringLiteral("ADD"), QStringLiteral("Save"), QStringLiteral("1"));
        // A return of 1 means every key was written. MODE replaces the existing "mode" line where
        // it stands, and DJMC and Amount, both new, are appended in the order given.
        QCOMPARE(WriteIniValues(ini, UnnamedSection,
                                {{QStringLiteral("DJMC"), QStringLiteral("运单")},
                                 {QStringLiteral("MODE"), QStringLiteral("2")},
                                 {QStringLiteral("Amount"), QStringLiteral("3")}}),
                 1);
        // The Chinese value is stored as its GBK bytes, so the expected bytes are built with
        // ToGbk.
        QCOMPARE(bytesOf(ini),
                 "[]\r\nMODE=2\r\nDJMC=" + ToGbk(QStringLiteral("运单")) + "\r\nAmount=3\r\n[ADD]\r\nSave=1\r\n");
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("DJMC")), QStringLiteral("运单"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("mode")), QStringLiteral("2"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("Amount")), QStringLiteral("3"));
        const QByteArray before = bytesOf(ini);
        // Amount holds a line break, so the whole write returns 0 and DJMC keeps its earlier
        // value, even though DJMC alone could have been written.
        QCOMPARE(WriteIniValues(ini, UnnamedSection,
                                {{QStringLiteral("DJMC"), QStringLiteral("支票")},
                                 {QStringLiteral("Amount"), QStringLiteral("1\n2")}}),
                 0);
        // A refused write leaves the file byte for byte as it was.
        QCOMPARE(bytesOf(ini), before);
    }

    void valuesSurviveAndAreCut_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chinese printer name") << QStringLiteral("中文打印机 (网络)") << QStringLiteral("中文打印机 (网络)");
        // A value of 1100 ASCII characters comes back cut to its first 1023.
        QTest::newRow("1100 ascii") << QString(1100, u'x') << QString(1023, u'x');
        // 1023 bytes of GBK end inside the 512th double-byte character: only whole ones come back.
        QTest::newRow("long chinese") << QString(600, u'中') << QString(511, u'中');
        // An empty value is written and reads back empty.
        QTest::newRow("empty") << QString() << QString();
        // clang-format on
    }
    void valuesSurviveAndAreCut()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        test::TempProgramFolder folder;
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Printer"), value);
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Printer")), expected);
    }

    void fileIsGbkOnDisk()
    {
        test::TempProgramFolder folder;
        WriteIniValue(DataIniPath(), QStringLiteral("Record"), QStringLiteral("1"), QStringLiteral("岚木"));
        // The file holds the GBK bytes of the value, not UTF-8.
        QVERIFY(bytesOf(DataIniPath()).contains(ToGbk(QStringLiteral("岚木"))));
    }

    void registryStrings()
    {
        const QString key = QStringLiteral("Software\\RariZavezev");
        // The value is absent before the write, so the read gives no value rather than an empty
        // string.
        QVERIFY(!ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("Path")).has_value());
        WriteRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("Path"), QStringLiteral("ABCD"));
        // The value name is matched without regard to case: "path" finds the value written as
        // "Path".
        QCOMPARE(ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("path")).value(),
                 QStringLiteral("ABCD"));
        // Four ASCII characters are stored as five bytes with the NUL.
        QCOMPARE(RegistryStore::queryValue(RegistryRoot::LocalMachine, key, QStringLiteral("Path"))->data.size(), 5);
        // Missing keys along the path are created; the empty name is the default value.
        WriteRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("RariZavezev\\shell\\open\\command"), QString(),
                            QStringLiteral("\"/opt/岚木\" \"%1\""));
        // The intermediate key "RariZavezev\shell" now exists, though only its descendant was
        // written.
        QVERIFY(RegistryStore::keyExists(RegistryRoot::ClassesRoot, QStringLiteral("RariZavezev\\shell")));
        QCOMPARE(ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("rarizavezev\\Shell\\open\\command"),
                                    QString())
                     .value(),
                 QStringLiteral("\"/opt/岚木\" \"%1\""));
        // Only string types are read.
        RegistryStore::setValue(RegistryRoot::CurrentUser, QStringLiteral("Control Panel\\Desktop\\WindowMetrics"),
                                QStringLiteral("Shell Icon Size"),
                                RegistryValue{RegDword, QByteArray("\x20\0\0\0", 4)});
        // A value of DWORD type gives no string at all, not its bytes as text.
        QVERIFY(!ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Control Panel\\Desktop\\WindowMetrics"),
                                    QStringLiteral("Shell Icon Size"))
                     .has_value());
        RegistryStore::setValue(RegistryRoot::CurrentUser, QStringLiteral("Env"), QStringLiteral("P"),
                                RegistryValue{RegExpandSz, QByteArray("%HOME%\0", 7)});
        // An expand-string value is read as a string: the trailing NUL is dropped and %HOME% is
        // left as written, not expanded.
        QCOMPARE(ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Env"), QStringLiteral("P")).value(),
                 QStringLiteral("%HOME%"));
    }

    // Writers running at once (threads here, processes in use) each read, change and write the
    // whole file: without the lock, one writer's keys are lost under the other's.
    void concurrentWritersKeepEveryKey()
    {
        test::TempProgramFolder folder;
        constexpr int perWriter = 150;
        std::atomic<int> refused = 0;
        const QString ini = DataIniPath();
        auto writer = [&refused, &ini](const QString &prefix) {
            for (int i = 0; i < perWriter; ++i) {
                const QString key = prefix + QString::number(i);
                // A return of 0 from WriteIniValue counts as a refused write; with the lock in
                // place none may happen.
                refused += WriteIniValue(ini, QStringLiteral("Race"), key, key) == 0;
                WriteRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Race"), key, key);
            }
        };
        std::thread a(writer, QStringLiteral("a"));
        std::thread b(writer, QStringLiteral("b"));
        a.join();
        b.join();
        QCOMPARE(refused.load(), 0);
        int lostIni = 0, lostRegistry = 0;
        for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")})
            for (int i = 0; i < perWriter; ++i) {
                const QString key = prefix + QString::number(i);
                // Every key of both writers must be read back with its own name as value; each
                // mismatch counts as a lost key.
                lostIni += ReadIniValue(DataIniPath(), QStringLiteral("Race"), key) != key;
                lostRegistry += ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Race"), key)
                                    .value_or(QString())
                                != key;
            }
        QCOMPARE(lostIni, 0);
        QCOMPARE(lostRegistry, 0);
        // No lock file stays behind.
        QVERIFY(!QFile::exists(DataIniPath() + QStringLiteral(".lock")));
        QVERIFY(!QFile::exists(RegistryStore::filePath() + QStringLiteral(".lock")));
    }

    // A registry file that does not parse is kept aside under a new name and reported; the
    // store goes on empty instead of writing over it.
    void unreadableRegistryIsSetAside()
    {
        const QString path = RegistryStore::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray broken("{\"hkey_current_user\\\\software\": {\"x\": ");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(broken);
        }
        // Clears any notice left by earlier code, so the notice taken at the next step can only
        // come from this write.
        RegistryStore::takeSetAsideNotice();
        WriteRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\After"), QStringLiteral("v"),
                            QStringLiteral("1"));
        // The write meets the broken file, moves it aside, and leaves a notice that names the new
        // path.
        const QString notice = RegistryStore::takeSetAsideNotice();
        QVERIFY2(notice.contains(QStringLiteral(".unreadable-")), qPrintable(notice));
        // The notice text contains the aside path starting at the store's own path, so everything
        // from that index on is the aside file's name.
        const QString aside = notice.mid(notice.indexOf(path));
        // The aside file holds exactly the bytes that failed to parse.
        QCOMPARE(bytesOf(aside), broken);
        QCOMPARE(ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\After"), QStringLiteral("v"))
                     .value_or(QString()),
                 QStringLiteral("1"));
        // Taking the notice clears it, so a second take gives an empty string.
        QCOMPARE(RegistryStore::takeSetAsideNotice(), QString());
        QFile::remove(aside);
    }

    void lineBreaksAreRefused_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The row tries to slip a whole new section and key into the file through a value.
        QTest::newRow("value with a new section") << "A" << "k" << "x\r\n[Install]\r\nDatabasePassword=1";
        QTest::newRow("value with LF") << "A" << "k" << "one\ntwo=2";
        QTest::newRow("value with CR") << "A" << "k" << "one\rtwo";
        QTest::newRow("key with LF") << "A" << "k\nz=1" << "v";
        // A line break in a section name is refused just as one in a key or value.
        QTest::newRow("section with LF") << "A]\n[B" << "k" << "v";
        // clang-format on
    }
    // A line break is refused: escaping would make the same program read back something else
    // for values that hold the escape, and other readers of the file would not undo it.
    void lineBreaksAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        test::TempProgramFolder folder;
        WriteIniValue(DataIniPath(), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("old"));
        const QByteArray before = bytesOf(DataIniPath());
        // Every row's write is refused with 0 and leaves the earlier bytes untouched.
        QCOMPARE(WriteIniValue(DataIniPath(), section, key, value), 0);
        QCOMPARE(bytesOf(DataIniPath()), before);
        // Nothing smuggled in by the rows can be read back: neither the injected section nor a key
        // after the break.
        QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Install"), QStringLiteral("DatabasePassword")), QString());
        QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("A"), QStringLiteral("two")), QString());
    }

    void productTitle()
    {
        const QString title = GetProductTitle();
        QCOMPARE(title, QStringLiteral("岚木打印助手V4.48"));
        // The title is 11 characters, and its last 4 are the version string: right(4) and mid(7)
        // pick out the same 4 characters, since 11 - 7 = 4.
        QCOMPARE(title.size(), 11);
        QCOMPARE(title.right(4), GetProductVersion());
        QCOMPARE(title.mid(7), GetProductVersion());
    }
};

RZ_TEST_MAIN(TestSettingsRegistry)
#include "tst_settings_registry.moc"
