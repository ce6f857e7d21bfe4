#include "rz_test.h"

#include "platform/gbk.h"
#include "shared/ini_settings.h"
#include "shared/product.h"
#include "shared/registry_access.h"

#include <QFile>

using namespace rz;

class TestSettingsRegistry : public QObject {
    Q_OBJECT

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void missingFileReadsEmptyAndCreatesNothing()
    {
        test::TempProgramFolder folder;
        const QString ini = folder.file(QStringLiteral("data/none.ini"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("mode")), QString());
        QVERIFY(!QFile::exists(ini));
        // A folder that does not exist at all.
        QCOMPARE(ReadIniValue(QStringLiteral("/nonexistent/x/Data.ini"), QStringLiteral("A"), QStringLiteral("b")), QString());
    }

    void unnamedSectionAndCaseInsensitiveNames()
    {
        test::TempProgramFolder folder;
        const QString ini = DataIniPath();
        QFile::remove(ini); // a settings file written from nothing, not the shipped one
        WriteIniValue(ini, UnnamedSection, QStringLiteral("mode"), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("mode")), QStringLiteral("1"));
        QCOMPARE(bytesOf(ini), QByteArray("[]\r\nmode=1\r\n"));

        // IMG and img name one key.
        WriteIniValue(ini, UnnamedSection, QStringLiteral("img"), QStringLiteral("a.jpg"));
        WriteIniValue(ini, UnnamedSection, QStringLiteral("IMG"), QStringLiteral("b.jpg"));
        QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("Img")), QStringLiteral("b.jpg"));
        WriteIniValue(ini, QStringLiteral("ADD"), QStringLiteral("Save"), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(ini, QStringLiteral("add"), QStringLiteral("SAVE")), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(ini, QStringLiteral("add"), QStringLiteral("Exit")), QString());
        // Keys of one section are not seen from another.
        QCOMPARE(ReadIniValue(ini, QStringLiteral("ADD"), QStringLiteral("mode")), QString());
        QCOMPARE(bytesOf(ini), QByteArray("[]\r\nmode=1\r\nIMG=b.jpg\r\n[ADD]\r\nSave=1\r\n"));
    }

    void valuesSurviveAndAreCut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chinese printer name") << QStringLiteral("中文打印机 (网络)") << QStringLiteral("中文打印机 (网络)");
        QTest::newRow("1100 ascii") << QString(1100, u'x') << QString(1023, u'x');
        // 1023 bytes of GBK end inside the 512th double-byte character: only whole ones come back.
        QTest::newRow("long chinese") << QString(600, u'中') << QString(511, u'中');
        QTest::newRow("empty") << QString() << QString();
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
        QVERIFY(bytesOf(DataIniPath()).contains(toGbk(QStringLiteral("岚木"))));
    }

    void registryStrings()
    {
        const QString key = QStringLiteral("Software\\RariZavezev");
        QVERIFY(!ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("Path")).has_value());
        WriteRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("Path"), QStringLiteral("ABCD"));
        QCOMPARE(ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("path")).value(), QStringLiteral("ABCD"));
        // Four ASCII characters are stored as five bytes with the NUL.
        QCOMPARE(RegistryStore::queryValue(RegistryRoot::LocalMachine, key, QStringLiteral("Path"))->data.size(), 5);
        // Missing keys along the path are created; the empty name is the default value.
        WriteRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("RariZavezev\\shell\\open\\command"), QString(),
                            QStringLiteral("\"/opt/岚木\" \"%1\""));
        QVERIFY(RegistryStore::keyExists(RegistryRoot::ClassesRoot, QStringLiteral("RariZavezev\\shell")));
        QCOMPARE(ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("rarizavezev\\Shell\\open\\command"), QString())
                     .value(),
                 QStringLiteral("\"/opt/岚木\" \"%1\""));
        // Only string types are read.
        RegistryStore::setValue(RegistryRoot::CurrentUser, QStringLiteral("Control Panel\\Desktop\\WindowMetrics"),
                                QStringLiteral("Shell Icon Size"), RegistryValue{RegDword, QByteArray("\x20\0\0\0", 4)});
        QVERIFY(!ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Control Panel\\Desktop\\WindowMetrics"),
                                    QStringLiteral("Shell Icon Size"))
                     .has_value());
        RegistryStore::setValue(RegistryRoot::CurrentUser, QStringLiteral("Env"), QStringLiteral("P"),
                                RegistryValue{RegExpandSz, QByteArray("%HOME%\0", 7)});
        QCOMPARE(ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Env"), QStringLiteral("P")).value(),
                 QStringLiteral("%HOME%"));
    }

    void productTitle()
    {
        const QString title = GetProductTitle();
        QCOMPARE(title, QStringLiteral("岚木打印助手V4.48"));
        QCOMPARE(title.size(), 11);
        QCOMPARE(title.right(4), GetProductVersion());
        QCOMPARE(title.mid(7), GetProductVersion());
    }
};

RZ_TEST_MAIN(TestSettingsRegistry)
#include "tst_settings_registry.moc"
