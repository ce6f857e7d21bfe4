// Handing a file to the desktop: the opener's own result decides whether it was opened, not its
// start. Stand-in xdg-open scripts on PATH play the desktop's opener.
#include "rz_test.h"

#include "platform/desktop_opener.h"

#include <QFile>
#include <QSignalSpy>

using namespace rz;

namespace {

// Puts a stand-in xdg-open (a shell script body; none when empty) first on PATH, and takes it
// away again.
class FakeOpener {
public:
    explicit FakeOpener(const QByteArray &body) : path_(qgetenv("PATH"))
    {
        if (!body.isEmpty()) {
            QFile script(bin_.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\n" + body + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the machine's folders: only the stand-in can be found.
        qputenv("PATH", QFile::encodeName(bin_.path()));
    }
    ~FakeOpener() { qputenv("PATH", path_); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

private:
    QTemporaryDir bin_;
    QByteArray path_;
};

} // namespace

class TestDesktopOpener : public QObject {
    Q_OBJECT
private slots:
    // xdg-open's exit status decides: 3 is "no method available", 4 "the action failed"; a
    // killed opener opened nothing either.
    void openerResultDecides_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << QByteArray("exit 0") << true;
        QTest::newRow("no method available") << QByteArray("echo 'xdg-open: no method available' >&2; exit 3") << false;
        QTest::newRow("action failed") << QByteArray("exit 4") << false;
        QTest::newRow("killed") << QByteArray("kill -9 $$") << false;
        QTest::newRow("no xdg-open") << QByteArray() << false;
    }
    void openerResultDecides()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, opened);
        FakeOpener opener(body);
        QList<bool> reports;
        OpenWithXdgOpen(QStringLiteral("/tmp/单位信息.xlsx"), [&reports](bool ok) { reports << ok; });
        QVERIFY(reports.isEmpty()); // the opener is not waited for
        QTRY_COMPARE(reports, QList<bool>{opened});
    }

    // The opener gets the path as one argument, blanks and Chinese included.
    void pathReachesTheOpener()
    {
        QTemporaryDir dir;
        const QString seen = dir.filePath(QStringLiteral("seen"));
        FakeOpener opener("printf '%s' \"$1\" > '" + QFile::encodeName(seen) + "'; [ $# -eq 1 ]");
        const QString path = dir.filePath(QStringLiteral("打印 记录.xlsx"));
        bool reported = false, opened = false;
        OpenWithXdgOpen(path, [&](bool ok) {
            reported = true;
            opened = ok;
        });
        QTRY_VERIFY(reported);
        QVERIFY(opened);
        QFile f(seen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), path);
    }

    // Without a desktop session xdg-open runs the program itself and ends only with it: once it
    // has run for the patience given, the file counts as opened.
    void openerStillRunningCountsAsOpened()
    {
        FakeOpener opener("/bin/sleep 30; exit 3");
        QList<bool> reports;
        OpenWithXdgOpen(
            QStringLiteral("/tmp/x.xlsx"), [&reports](bool ok) { reports << ok; }, 100);
        QTRY_COMPARE(reports, QList<bool>{true});
    }
};

RZ_TEST_MAIN(TestDesktopOpener)
#include "tst_desktop_opener.moc"
