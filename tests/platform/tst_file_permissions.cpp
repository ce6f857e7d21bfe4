// Files holding secrets are owner-only whatever the umask; an existing file is narrowed on its next write.
#include "rz_test.h"

#include "platform/file_permissions.h"
#include "platform/install_settings.h"
#include "platform/registry_store.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace rz;

class TestFilePermissions : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a umask with the read and write bits DocumentPermissions should give, which
    // is 0666 with the mask's bits cleared: 027 leaves 0640.
    void documentPermissionsFollowUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("027") << 027 << 0640;
        QTest::newRow("077") << 077 << 0600;
        QTest::newRow("002") << 002 << 0664;
    }
    void documentPermissionsFollowUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, expected);
        // umask returns the previous mask, which is restored right away so that later rows and
        // tests keep the process's own.
        const mode_t old = ::umask(mode_t(mask));
        const QFileDevice::Permissions p = DocumentPermissions();
        ::umask(old);
        int mode = 0;
        // Turns Qt's owner, group and other read/write flags into octal bits; execute bits are not
        // compared.
        for (auto [flag, bit] : {std::pair{QFileDevice::ReadOwner, 0400},
                                 {QFileDevice::WriteOwner, 0200},
                                 {QFileDevice::ReadGroup, 040},
                                 {QFileDevice::WriteGroup, 020},
                                 {QFileDevice::ReadOther, 04},
                                 {QFileDevice::WriteOther, 02}})
            if (p & flag)
                mode |= bit;
        QCOMPARE(mode, expected);
    }

    void secretsAreOwnerOnly_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("existedOpen");
        QTest::newRow("Install.ini, new") << "install" << false;
        QTest::newRow("Install.ini, was 0644") << "install" << true;
        QTest::newRow("registry store, new") << "registry" << false;
        QTest::newRow("registry store, was 0644") << "registry" << true;
        // clang-format on
    }
    void secretsAreOwnerOnly()
    {
        QFETCH(QString, which);
        QFETCH(bool, existedOpen);
        test::TempProgramFolder folder;
        const bool install = which == u"install";
        const QString path = install ? InstallSettings::filePath() : RegistryStore::filePath();
        // Removed first so that the "new" rows really create the file.
        QFile::remove(path);
        // Under 022 a freshly created file would be 0644, so an owner-only result shows that the
        // code narrows the mode itself.
        const mode_t old = ::umask(022);
        // For the "was 0644" rows, a first harmless write creates the file, and its mode is then
        // widened to 0644 before the secret is written.
        if (existedOpen) {
            if (install)
                InstallSettings::setValue(QStringLiteral("MakerWebAddress"), QStringLiteral("x"));
            else
                RegistryStore::createKey(RegistryRoot::CurrentUser, QStringLiteral("Software\\RZ"));
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        if (install)
            InstallSettings::setValue(QStringLiteral("DatabasePassword"), QStringLiteral("geheim"));
        else
            QVERIFY(RegistryStore::setValue(RegistryRoot::CurrentUser, QStringLiteral("Software\\RZ"),
                                            QStringLiteral("v"), {RegSz, QByteArray("1\0", 2)}));
        ::umask(old);
        QVERIFY(QFileInfo::exists(path));
        // The User flags are masked out because Qt reports them for the current user, who owns the
        // file, so only owner read and write may remain.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // After the narrowing, the password must still read back.
        if (install)
            QCOMPARE(InstallSettings::databasePassword(), QStringLiteral("geheim"));
    }
};

RZ_TEST_MAIN(TestFilePermissions)
#include "tst_file_permissions.moc"
