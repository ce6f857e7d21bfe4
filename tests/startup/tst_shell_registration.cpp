// Registering the program with the desktop: the entries' texts, writes only when something
// differs, the user's own choice for .vqx files kept, and a registration the real desktop tools
// (xdg-mime, update-desktop-database, update-mime-database) understand.
#include "rz_test.h"

#include "shared/registry_access.h"
#include "startup/shell_registration.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

using namespace rz;

namespace {

// The product title passed to every registration. installedProgram expects the stored Version to
// equal it.
const QString kTitle = QStringLiteral("岚木打印助手V4.48");

// A real 32×32 PNG gives registration icon bytes to write. With these bytes a registration writes
// four files; toolsMissing passes no icon and gets three.
QByteArray pngIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns an empty string when the file cannot be opened, so a missing entry fails the following
// contains() check instead of throwing.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Stand-in tools that record their runs.
struct RecordedTools {
    // Each run is recorded as the program's file name followed by its arguments, joined by single
    // spaces, e.g. "xdg-mime default <entry> <type>".
    QStringList runs;
    // The locator pretends every tool exists under /usr/bin, and the runner reports success
    // without starting anything. The runner captures this, so the RecordedTools must outlive every
    // call made through the returned ShellTools.
    ShellTools tools()
    {
        return {[](const QString &name) { return QStringLiteral("/usr/bin/") + name; },
                [this](const QString &program, const QStringList &args) {
                    // fileName() drops the /usr/bin prefix the locator added, which keeps the
                    // expected strings short.
                    runs << (QStringList{QFileInfo(program).fileName()} + args).join(' ');
                    return true;
                }};
    }
};

// Waits up to 30 s and returns the trimmed standard output. A tool that cannot start or does not
// finish in time yields whatever output arrived, often an empty string.
QString runTool(const QString &name, const QStringList &args)
{
    QProcess p;
    p.start(name, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// Each slot gets fresh XDG data and config folders inside its own temporary directory. Entries and
// mimeapps.list files written by one slot therefore never reach the next.
class TestShellRegistration : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Replacing the pointer deletes the previous slot's temporary directory.
        home_ = std::make_unique<QTemporaryDir>();
        places_ = {home_->filePath("data"), home_->filePath("config")};
        // xdg-mime and QStandardPaths read the folders from the environment.
        qputenv("XDG_DATA_HOME", places_.dataHome.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", places_.configHome.toLocal8Bit());
        // With XDG_CURRENT_DESKTOP unset, the lookups do not depend on which desktop the test
        // machine runs.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // Expected Exec values: the path in double quotes followed by the field code. A double quote,
    // dollar, backquote or backslash gets a backslash in front, and each '%' is doubled. For
    // example, the path /a%u/… becomes "/a%%u/…", so the %u inside the path is not read as the
    // field code.
    void execValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        // The entry file holds each backslash twice: once for the argument, once for the string.
        // clang-format off
        QTest::newRow("plain") << "/opt/rz/RariZavezev" << "\"/opt/rz/RariZavezev\" %u";
        QTest::newRow("blanks and Chinese") << "/home/用户/my apps/RariZavezev" << "\"/home/用户/my apps/RariZavezev\" %u";
        QTest::newRow("double quote") << "/a\"b/RariZavezev" << "\"/a\\\\\"b/RariZavezev\" %u";
        QTest::newRow("dollar and backquote") << "/a$HOME`x`/RariZavezev" << "\"/a\\\\$HOME\\\\`x\\\\`/RariZavezev\" %u";
        QTest::newRow("backslash") << "/a\\b/RariZavezev" << "\"/a\\\\\\\\b/RariZavezev\" %u";
        QTest::newRow("percent") << "/a%u/RariZavezev" << "\"/a%%u/RariZavezev\" %u";
        // execValue reads a missing value as the empty string, so these two rows expect no Exec
        // value at all.
        QTest::newRow("line feed") << "/a\nb/RariZavezev" << "";
        QTest::newRow("relative") << "bin/RariZavezev" << "";
        // clang-format on
    }

    void execValue()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        // The field code passed here becomes the last token of the value.
        QCOMPARE(DesktopExecValue(path, QStringLiteral("%u")).value_or(QString()), exec);
    }

    // The entries a path with awkward characters makes pass the desktop's own check.
    void entriesAreValid()
    {
        // QSKIP marks the slot as skipped, not failed, when the validator is not installed.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/deps.sh --tests installs it)");
        // A blank, double quote, dollar and percent in one path make the Exec line need every kind
        // of escaping at once. ShellRegistrationFiles only computes the files; it yields four of
        // them when icon bytes are given.
        const auto files = ShellRegistrationFiles(QStringLiteral("/opt/my \"rz\" $x%/RariZavezev"), kTitle,
                                                  places_.dataHome, pngIcon());
        QVERIFY(files);
        QCOMPARE(files->size(), 4);
        RegisterWithDesktop(QStringLiteral("/opt/my \"rz\" $x%/RariZavezev"), kTitle, pngIcon(), places_,
                            RecordedTools().tools());
        for (const QString &entry : {kTemplateDesktopFile, kUrlDesktopFile}) {
            QProcess p;
            p.start(validator, {places_.dataHome + "/applications/" + entry});
            QVERIFY(p.waitForFinished(30000));
            // On failure, the validator's standard output becomes the failure message.
            QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        }
        QVERIFY(QFile::exists(places_.dataHome + "/icons/hicolor/32x32/apps/rarizavezev.png"));
    }

    // A registration that is right already costs no write and no tool; a moved program
    // rewrites the entries and runs the tools again.
    void writesOnlyWhatDiffers()
    {
        // The first registration into empty folders writes four files. It runs the tools in this
        // order: both database updates, then both default settings.
        RecordedTools tools;
        const ShellRegistrationReport first =
            RegisterWithDesktop("/opt/rz/RariZavezev", kTitle, pngIcon(), places_, tools.tools());
        QCOMPARE(first.written.size(), 4);
        QCOMPARE(tools.runs, (QStringList{"update-desktop-database " + places_.dataHome + "/applications",
                                          "update-mime-database " + places_.dataHome + "/mime",
                                          "xdg-mime default rarizavezev-url.desktop x-scheme-handler/rarizavezev",
                                          "xdg-mime default rarizavezev.desktop application/x-rarizavezev-template"}));
        // The stand-in xdg-mime wrote nothing: the defaults stand as the desktop's tool leaves them.
        QDir().mkpath(places_.configHome);
        // The list matches what the real xdg-mime would have left behind. The next call therefore
        // finds both defaults already in place and has nothing to set.
        QFile list(places_.configHome + "/mimeapps.list");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\nx-scheme-handler/rarizavezev=rarizavezev-url.desktop;\n"
                   "application/x-rarizavezev-template=rarizavezev.desktop\n");
        list.close();

        tools.runs.clear();
        const ShellRegistrationReport again =
            RegisterWithDesktop("/opt/rz/RariZavezev", kTitle, pngIcon(), places_, tools.tools());
        // The same path, title and icon change nothing, so no file is written and no tool runs.
        QCOMPARE(again.written, QStringList());
        QCOMPARE(tools.runs, QStringList());

        // Moving the program changes only the Exec lines. Just the two .desktop files are
        // rewritten, only update-desktop-database runs again, and neither default is set a second
        // time.
        const ShellRegistrationReport moved =
            RegisterWithDesktop("/srv/rz/RariZavezev", kTitle, pngIcon(), places_, tools.tools());
        QCOMPARE(moved.written, (QStringList{places_.dataHome + "/applications/rarizavezev.desktop",
                                             places_.dataHome + "/applications/rarizavezev-url.desktop"}));
        QCOMPARE(tools.runs, QStringList{"update-desktop-database " + places_.dataHome + "/applications"});
        // The template entry's Exec ends in %f rather than the %u used in execValue.
        QVERIFY(readText(places_.dataHome + "/applications/rarizavezev.desktop")
                    .contains("Exec=\"/srv/rz/RariZavezev\" %f"));
    }

    // Path and Version under Software\RariZavezev: written when missing, and then only the one
    // that differs (a moved program, a new product title).
    void installedProgram()
    {
        // A missing value reads as "(none)", which no call here writes. An absent value therefore
        // cannot pass as an empty one.
        auto stored = [](const QString &name) {
            return ReadRegistryString(RegistryRoot::LocalMachine, QStringLiteral("Software\\RariZavezev"), name)
                .value_or(QStringLiteral("(none)"));
        };
        // RegisterInstalledProgram returns the names of the values it wrote. A first call writes
        // both; repeating it writes none. A new path rewrites only Path, and a new title rewrites
        // only Version.
        QCOMPARE(RegisterInstalledProgram("/opt/rz/RariZavezev", kTitle), (QStringList{"Path", "Version"}));
        QCOMPARE(stored("Path"), QStringLiteral("/opt/rz/RariZavezev"));
        QCOMPARE(stored("Version"), kTitle);
        QCOMPARE(RegisterInstalledProgram("/opt/rz/RariZavezev", kTitle), QStringList());
        QCOMPARE(RegisterInstalledProgram("/srv/rz/RariZavezev", kTitle), QStringList{"Path"});
        QCOMPARE(RegisterInstalledProgram("/srv/rz/RariZavezev", QStringLiteral("岚木打印助手V4.49")),
                 QStringList{"Version"});
        QCOMPARE(stored("Path"), QStringLiteral("/srv/rz/RariZavezev"));
        QCOMPARE(stored("Version"), QStringLiteral("岚木打印助手V4.49"));
    }

    // Without the desktop's tools the entries are still written, and nothing fails.
    void toolsMissing()
    {
        // The locator finds no tool, and the runner ends the whole test run through qFatal if it
        // is ever called. Any attempt to run a tool therefore fails loudly.
        ShellTools none{[](const QString &) { return QString(); },
                        [](const QString &, const QStringList &) -> bool { qFatal("no tool may run"); }};
        // Without icon bytes, one file fewer is written than in writesOnlyWhatDiffers.
        const ShellRegistrationReport r = RegisterWithDesktop("/opt/rz/RariZavezev", kTitle, {}, places_, none);
        QCOMPARE(r.written.size(), 3);
        QCOMPARE(r.ran, QStringList());
    }

    // Rows: no list gives no default. In the second row only [Default Applications] counts, and
    // the first entry of its list wins (b.desktop out of "b.desktop;c.desktop;"). A type listed
    // only under [Added Associations] has no default. A list in the data folder's applications
    // directory is read as well.
    void userDefaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("app");
        // clang-format off
        QTest::newRow("none") << "config/mimeapps.list" << "" << "";
        QTest::newRow("default group") << "config/mimeapps.list" << "[Added Associations]\napplication/x-rarizavezev-template=a.desktop;\n[Default Applications]\napplication/x-rarizavezev-template=b.desktop;c.desktop;\n" << "b.desktop";
        QTest::newRow("added only") << "config/mimeapps.list" << "[Added Associations]\napplication/x-rarizavezev-template=a.desktop;\n" << "";
        QTest::newRow("old place") << "data/applications/mimeapps.list" << "[Default Applications]\napplication/x-rarizavezev-template=old.desktop\n" << "old.desktop";
        // clang-format on
    }

    void userDefaults()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, app);
        // The file path is relative to home_, whose data and config subfolders were set as the XDG
        // folders in init.
        const QString path = home_->filePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        QCOMPARE(UserDefaultApplication(places_, kTemplateMimeType), app);
    }

    // The real tools: rarizavezev:// addresses and .vqx files open this program.
    void desktopKnowsTheProgram()
    {
        // The slot is skipped unless all three tools are found.
        for (const char *tool : {"xdg-mime", "update-desktop-database", "update-mime-database"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("the desktop tools are not installed (scripts/deps.sh --tests installs them)");
        // ShellTools::system() runs the real tools. They read the temporary XDG folders set in
        // init through the environment.
        RegisterWithDesktop("/opt/rz/RariZavezev", kTitle, pngIcon(), places_, ShellTools::system());
        QCOMPARE(runTool("xdg-mime", {"query", "default", "x-scheme-handler/rarizavezev"}), kUrlDesktopFile);
        QCOMPARE(runTool("xdg-mime", {"query", "default", "application/x-rarizavezev-template"}), kTemplateDesktopFile);
        // The MIME database this process reads from the same folders names the type of .vqx files.
        QCOMPARE(QMimeDatabase().mimeTypeForFile("/tmp/快递单.vqx", QMimeDatabase::MatchExtension).name(),
                 kTemplateMimeType);
        // An upper-case extension is matched too, so matching by extension ignores case.
        QCOMPARE(QMimeDatabase().mimeTypeForFile("/tmp/A.VQX", QMimeDatabase::MatchExtension).name(),
                 kTemplateMimeType);
    }

    // A program the user chose for .vqx files stays chosen; rarizavezev:// is this program's own.
    void usersChoiceStays()
    {
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
            QSKIP("xdg-mime is not installed (scripts/deps.sh --tests installs it)");
        // Both choices are set through the real xdg-mime before registering, as a user would have
        // set them.
        runTool("xdg-mime", {"default", "other-editor.desktop", "application/x-rarizavezev-template"});
        runTool("xdg-mime", {"default", "browser.desktop", "x-scheme-handler/rarizavezev"});
        RegisterWithDesktop("/opt/rz/RariZavezev", kTitle, {}, places_, ShellTools::system());
        // The template type keeps the user's editor, while the URL scheme is taken back for the
        // program's own entry.
        QCOMPARE(UserDefaultApplication(places_, kTemplateMimeType), "other-editor.desktop");
        QCOMPARE(runTool("xdg-mime", {"query", "default", "x-scheme-handler/rarizavezev"}), kUrlDesktopFile);
    }

private:
    // A pointer, so init can replace the directory for each slot.
    std::unique_ptr<QTemporaryDir> home_;
    // The data and config folders, set in init to subfolders of home_.
    ShellPlaces places_;
};

RZ_TEST_MAIN(TestShellRegistration)
#include "tst_shell_registration.moc"
