#include "rz_test.h"

#include "platform/desktop_opener.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QStorageInfo>

#include <openssl/crypto.h>

#if defined(__SANITIZE_ADDRESS__)
#define RZ_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_TEST_UNDER_ASAN 1
#endif
#endif

#ifdef RZ_TEST_UNDER_ASAN
// The C library's own allocator, which AddressSanitizer leaves alone.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);
}

namespace {

// OpenSSL's key derivation (the database key, password hashes) allocates and frees a small block in
// each of its 100,000 rounds. Under AddressSanitizer every block went through the sanitizer's
// quarantine into fresh memory: about a second for each key a test process derived, most of the
// time of many tests under the sanitizers, and more on a busy machine. OpenSSL is not instrumented,
// so its blocks come from the C library here, set as each test program loads, before OpenSSL
// allocates anything (it refuses once it has).
void *OpenSslAllocate(size_t size, const char *, int) { return __libc_malloc(size); }
void *OpenSslReallocate(void *block, size_t size, const char *, int) { return __libc_realloc(block, size); }
void OpenSslRelease(void *block, const char *, int) { __libc_free(block); }

[[maybe_unused]] const bool openSslOnLibcAllocator =
    CRYPTO_set_mem_functions(OpenSslAllocate, OpenSslReallocate, OpenSslRelease) != 0;

} // namespace
#endif
#undef RZ_TEST_UNDER_ASAN

namespace rz::test {

QString shippedFolder()
{
    const QByteArray env = qgetenv("RARIZAVEZEV_SHIPPED");
    return env.isEmpty() ? QString::fromUtf8(RZ_SHIPPED_DIR) : QString::fromLocal8Bit(env);
}

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scratch folders (QTemporaryDir, and so every program folder of a test) on a RAM disk where
    // there is one with room: the databases flush each commit to disk, tens of thousands of flushes
    // a test run that waited behind whatever else the disk was writing, and no test needs its files
    // to outlive the machine.
    if (qEnvironmentVariableIsEmpty("TMPDIR")) {
        const QStorageInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isValid() && !shm.isReadOnly() && shm.fileSystemType() == "tmpfs"
            && shm.bytesAvailable() >= qint64(1) << 30)
            qputenv("TMPDIR", "/dev/shm");
    }
    qputenv("RARIZAVEZEV_SHIPPED", shippedFolder().toLocal8Bit());
    // Keep the per-user registry store and XDG entries of tests away from the real home.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    // The request channel's socket too: a program a test starts never meets another test's.
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // Files are never handed to the machine's desktop: as on the offscreen platform, no program
    // opens them. A test that wants an opener puts its own stand-in.
    rz::DesktopFileOpener() = [](const QString &, const rz::OpenedReport &report) { report(false); };
}

int runTests(QObject &tests, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype at = args.indexOf(QStringLiteral("-except"));
    if (at < 1 || at + 1 >= args.size())
        return QTest::qExec(&tests, argc, argv);
    const QStringList except = args.at(at + 1).split(u',');
    args.remove(at, 2);
    // Qt Test's own functions around the cases run by themselves.
    const QStringList around{QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
                             QStringLiteral("cleanupTestCase"), QStringLiteral("init"), QStringLiteral("cleanup")};
    const QMetaObject *meta = tests.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !name.endsWith(QStringLiteral("_data")) && !around.contains(name)
            && !except.contains(name))
            args << name;
    }
    return QTest::qExec(&tests, args);
}

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::setOverride(dir_.path());
    ProgramFolder::seedFromShipped();
}

TempProgramFolder::~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

} // namespace rz::test
