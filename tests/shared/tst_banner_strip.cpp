/*
 * Widget tests of BannerStrip against a local HTTP server. Each test builds a strip for one window
 * and installs hooks that fix the random host digit and screen width and send every banner address
 * to 127.0.0.1. It then calls start() and waits on loadFinished. PageServer answers per path and
 * records the request targets, while fetched_ records the addresses the strip meant to load, so
 * each test can check both sides. Settings written through InstallSettings supply the server
 * address and the guard's enciphered page address and pass phrase. Tests set hooks before start(),
 * and guard settings before calling BannerRefreshGuard.
 */
#include "rz_widget_test.h"

#include "platform/gbk.h"
#include "platform/install_settings.h"
#include "shared/hex_text_cipher.h"
#include "shared/product.h"
#include "shared/ui/banner_strip.h"

#include <QDesktopServices>
#include <QHash>
#include <QLabel>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTimer>

using namespace rz;

namespace {

// init writes this as BannerServerAddress, so strips build s<digit>.banner.test addresses, which
// hooks() then send to the local server.
const QString kServer = QStringLiteral("banner.test");

// A tiny HTTP/1.1 server on 127.0.0.1 that answers each path as it is told and records
// every request target ("/lmpnts/djsj.asp?w=1280").
class PageServer : public QObject {
public:
    // A default Answer is a 200 HTML page whose plain text reads banner page. Paths with no answer
    // registered get this default, which stopTimerLeavesShownPage relies on.
    struct Answer {
        int status = 200;
        QByteArray body = "<html><body><p>banner page</p></body></html>";
        QByteArray contentType = "text/html; charset=utf-8";
        bool hang = false; // never answer
    };

    // Listens on a free loopback port. Each accepted socket is served on every readyRead until a
    // full request header has arrived.
    PageServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        });
    }

    quint16 port() const { return server_.serverPort(); }
    // Answers are keyed by path without query. A later call for the same path replaces the earlier
    // answer, which tests use to bring a page back mid-test.
    void answer(const QString &path, const Answer &a) { answers_.insert(path, a); }

    // Holds request targets in arrival order with the query kept, so two loads of one page show up
    // as two entries.
    QStringList requests;

private:
    // Bytes pile up per socket until the blank line that ends the headers. Only then is the
    // request line split on spaces, with its second word taken as the target. The answer is looked
    // up by the part before '?', so one answer serves every width or version. A hanging answer
    // writes nothing and leaves the socket open, which lets tests exercise the stop timer and the
    // guard's stop of a busy load.
    void serve(QTcpSocket *s)
    {
        QByteArray &buf = buffers_[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = buf.left(buf.indexOf("\r\n")).split(' ');
        buf.clear();
        const QString target = QString::fromLatin1(line.value(1));
        requests << target;
        const Answer a = answers_.value(target.section(QLatin1Char('?'), 0, 0));
        if (a.hang)
            return;
        // Content-Length and Connection: close mark where the body ends and that the reply is
        // complete. The reason phrase is a fixed X, since only the status number is checked.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: " + a.contentType
                           + "\r\nContent-Length: " + QByteArray::number(a.body.size())
                           + "\r\nConnection: close\r\n\r\n" + a.body;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

// Registered as a QDesktopServices URL handler, which is called by slot name. open must therefore
// stay a slot; it records each URL instead of launching anything.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// A port on which nobody listens.
quint16 closedPort()
{
    // The server binds a free port, and the port number is read before s is destroyed on return.
    // Destroying it stops the listening, so a connection to that port is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

} // namespace

class TestBannerStrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noServerAddressShowsTitleAtOnce();
    void showsPageFromServer_data();
    void showsPageFromServer();
    void hostDigitFollowsRandom();
    void failedPageFallsBack_data();
    void failedPageFallsBack();
    void fallbackStaysForTheWindowLife();
    void stopTimerPerWindow_data();
    void stopTimerPerWindow();
    void stopTimerEndsSlowLoad();
    void stopTimerLeavesShownPage();
    void guardOffWithoutSettings_data();
    void guardOffWithoutSettings();
    void guardKeepsOwnPage();
    void guardNavigatesBack();
    void guardStopsBusyLoad();
    void guardOfCustomerEditor();
    void guardRefusesForeignServer();
    void linksOpenOnDesktopOnly();

private:
    // Gives hooks with fixed r and width. The default r of 0.37 yields digit 3, which is why
    // addresses read s3.banner.test.
    BannerStrip::Hooks hooks(quint16 port, double r = 0.37, int width = 1280);
    void setGuard(const BannerStrip &strip, const QString &plain, const QString &passPhrase = QStringLiteral("37"));

    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<PageServer> server_;
    QStringList fetched_; // page addresses the strips asked for, before resolving
};

// Loopback requests must not go through a system proxy, or the local PageServer would never see
// them.
void TestBannerStrip::initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

// Each test gets a fresh program folder, server and empty fetched_. The server address is written
// again because some tests clear it.
void TestBannerStrip::init()
{
    folder_ = std::make_unique<test::TempProgramFolder>();
    server_ = std::make_unique<PageServer>();
    fetched_.clear();
    InstallSettings::setValue(QStringLiteral("BannerServerAddress"), kServer);
}

void TestBannerStrip::cleanup()
{
    server_.reset();
    folder_.reset();
}

BannerStrip::Hooks TestBannerStrip::hooks(quint16 port, double r, int width)
{
    BannerStrip::Hooks h;
    h.random = [r] { return r; };
    h.screenWidth = [width] { return width; };
    // The URL is recorded before its host and port are swapped, so fetched_ keeps the
    // s3.banner.test form while the request lands on the local server. Path and query are left
    // alone, since those are what PageServer matches and records.
    h.resolve = [this, port](const QUrl &url) {
        fetched_ << url.toString();
        QUrl local(url);
        local.setHost(QStringLiteral("127.0.0.1"));
        local.setPort(port);
        return local;
    };
    return h;
}

// Enciphers plain with pass phrase 37 whatever passPhrase is, then stores the cipher and
// passPhrase under the strip's own setting keys. Passing any other phrase therefore stores one
// that does not fit the cipher.
void TestBannerStrip::setGuard(const BannerStrip &strip, const QString &plain, const QString &passPhrase)
{
    QString cipher = plain;
    // A failed QVERIFY here returns from setGuard only, but QtTest still marks the running test as
    // failed.
    QVERIFY(EncryptText(cipher, QStringLiteral("37")).value);
    InstallSettings::setValue(strip.pageSetup().cipherKey, cipher);
    InstallSettings::setValue(strip.pageSetup().passPhraseKey, passPhrase);
}

// With an empty server address, the fallback title shows during start() itself. No page is
// fetched, and the guard stays off even though guard settings exist.
void TestBannerStrip::noServerAddressShowsTitleAtOnce()
{
    InstallSettings::setValue(QStringLiteral("BannerServerAddress"), QString());
    ScriptedUi &ui = installScriptedUi();
    BannerStrip strip(BannerWindow::Designer);
    strip.setHooks(hooks(server_->port()));
    setGuard(strip, QStringLiteral("banner.test/lmpnts/djsj.asp"));
    strip.start();
    QVERIFY(strip.isFallbackShown());
    QVERIFY(!strip.isBusy());
    QCOMPARE(strip.fallbackLabel()->text(), GetProductTitle());
    QVERIFY(!strip.browser()->isVisibleTo(&strip));
    QVERIFY(!BannerRefreshGuard(&strip));
    // Waiting 50 ms gives any queued request a chance to reach resolve or the server before the
    // checks that none did.
    QTest::qWait(50);
    QVERIFY(fetched_.isEmpty());
    QVERIFY(server_->requests.isEmpty());
    QVERIFY(ui.prompts.isEmpty());
}

void TestBannerStrip::showsPageFromServer_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");
    QTest::newRow("login") << int(BannerWindow::Login) << "http://s3.banner.test/lmpnts/login.asp"
                           << "/lmpnts/login.asp";
    QTest::newRow("main") << int(BannerWindow::Main) << "http://s3.banner.test/lmpnts/main.asp?v=4.48&w=1280"
                          << "/lmpnts/main.asp?v=4.48&w=1280";
    QTest::newRow("customer editor") << int(BannerWindow::CustomerEditor) << "http://s3.banner.test/lmpnts/xzyh.asp"
                                     << "/lmpnts/xzyh.asp";
    QTest::newRow("printing") << int(BannerWindow::Printing) << "http://s3.banner.test/lmpnts/djdy.asp?w=1280"
                              << "/lmpnts/djdy.asp?w=1280";
    QTest::newRow("designer") << int(BannerWindow::Designer) << "http://s3.banner.test/lmpnts/djsj.asp?w=1280"
                              << "/lmpnts/djsj.asp?w=1280";
    // clang-format on
}

void TestBannerStrip::showsPageFromServer()
{
    QFETCH(int, window);
    QFETCH(QString, address);
    QFETCH(QString, target);
    PageServer::Answer page;
    // GBK bytes under a gb2312 header must decode to the Chinese text in the browser.
    page.body = ToGbk(QStringLiteral("<html><body><p>欢迎使用</p></body></html>"));
    page.contentType = "text/html; charset=gb2312";
    // The answer is registered by path alone, yet the query still reaches the server and appears
    // in requests.
    server_->answer(target.section(QLatin1Char('?'), 0, 0), page);

    BannerStrip strip{BannerWindow(window)};
    strip.setHooks(hooks(server_->port()));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    // The strip is busy right after start() returns, so the load runs asynchronously and ends with
    // loadFinished(true).
    QVERIFY(strip.isBusy());
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toBool(), true);
    // fetched_ shows exactly one address was built, with digit 3 from r 0.37, and requests shows
    // the local server received its path and query.
    QCOMPARE(fetched_, QStringList{address});
    QCOMPARE(server_->requests, QStringList{target});
    QCOMPARE(strip.currentAddress(), address);
    QCOMPARE(strip.browser()->toPlainText(), QStringLiteral("欢迎使用"));
    QVERIFY(!strip.isFallbackShown());
    QVERIFY(!strip.isBusy());
}

// Each r gives its own host: 0.0 gives s0, 0.15 gives s1, 0.42 gives s4 and 0.99 gives s9. The
// path and query stay the same throughout.
void TestBannerStrip::hostDigitFollowsRandom()
{
    QSet<QString> hosts;
    for (double r : {0.0, 0.15, 0.42, 0.99}) {
        BannerStrip strip(BannerWindow::Designer);
        strip.setHooks(hooks(server_->port(), r));
        QSignalSpy done(&strip, &BannerStrip::loadFinished);
        strip.start();
        QVERIFY(done.wait(5000));
        hosts << QUrl(strip.currentAddress()).host();
        QCOMPARE(QUrl(strip.currentAddress()).path(), QStringLiteral("/lmpnts/djsj.asp"));
        QCOMPARE(QUrl(strip.currentAddress()).query(), QStringLiteral("w=1280"));
    }
    QCOMPARE(hosts, (QSet<QString>{"s0.banner.test", "s1.banner.test", "s4.banner.test", "s9.banner.test"}));
}

// Covers an HTTP error status, no listener on the port, and a 200 reply whose text is the browser
// error phrase.
void TestBannerStrip::failedPageFallsBack_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::newRow("404") << 404 << QByteArray("<p>not found</p>") << false;
    QTest::newRow("500") << 500 << QByteArray("<p>server error</p>") << false;
    QTest::newRow("connection refused") << 200 << QByteArray() << true;
    QTest::newRow("browser error text") << 200 << QStringLiteral("<p>您可以尝试以下操作</p>").toUtf8() << false;
    // clang-format on
}

void TestBannerStrip::failedPageFallsBack()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    PageServer::Answer a;
    a.status = status;
    a.body = body;
    server_->answer(QStringLiteral("/lmpnts/login.asp"), a);

    ScriptedUi &ui = installScriptedUi();
    BannerStrip strip(BannerWindow::Login);
    // Refused rows resolve to closedPort, so the connection fails instead of reaching the server.
    strip.setHooks(hooks(refused ? closedPort() : server_->port()));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // Every failure reports false and shows the product title in the fallback with its own font
    // and colour. It also hides the browser and leaves currentAddress empty.
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(strip.isFallbackShown());
    QCOMPARE(strip.fallbackLabel()->text(), GetProductTitle());
    QCOMPARE(strip.fallbackLabel()->font().family(), QStringLiteral("隶书"));
    QCOMPARE(strip.fallbackStrip()->palette().color(QPalette::Window), QColor(128, 128, 255));
    QVERIFY(!strip.browser()->isVisibleTo(&strip));
    QVERIFY(strip.currentAddress().isEmpty());
    QVERIFY(ui.prompts.isEmpty()); // a banner failure is never reported
}

void TestBannerStrip::fallbackStaysForTheWindowLife()
{
    PageServer::Answer missing;
    missing.status = 404;
    server_->answer(QStringLiteral("/lmpnts/djsj.asp"), missing);
    BannerStrip strip(BannerWindow::Designer);
    strip.setHooks(hooks(server_->port()));
    setGuard(strip, QStringLiteral("banner.test/lmpnts/djsj.asp"));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    QVERIFY(strip.isFallbackShown());

    // The page is back, and the guard loads it again into the hidden view.
    server_->answer(QStringLiteral("/lmpnts/djsj.asp"), PageServer::Answer());
    QVERIFY(BannerRefreshGuard(&strip));
    QVERIFY(done.wait(5000));
    // currentAddress follows the second load, again on s3, but the fallback that appeared stays
    // shown and the browser stays hidden.
    QCOMPARE(strip.currentAddress(), QStringLiteral("http://s3.banner.test/lmpnts/djsj.asp?w=1280"));
    QVERIFY(strip.isFallbackShown());
    QVERIFY(!strip.browser()->isVisibleTo(&strip));
}

// The intervals and timer names match the page setup table in the logic test.
void TestBannerStrip::stopTimerPerWindow_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("name");
    QTest::newRow("login") << int(BannerWindow::Login) << 5000 << "Timer1";
    QTest::newRow("main") << int(BannerWindow::Main) << 10000 << "Timer1";
    QTest::newRow("customer editor") << int(BannerWindow::CustomerEditor) << 10000 << "Timer1";
    QTest::newRow("printing") << int(BannerWindow::Printing) << 10000 << "Timer3";
    QTest::newRow("designer") << int(BannerWindow::Designer) << 10000 << "Timer2";
    // clang-format on
}

void TestBannerStrip::stopTimerPerWindow()
{
    QFETCH(int, window);
    QFETCH(int, ms);
    QFETCH(QString, name);
    BannerStrip strip{BannerWindow(window)};
    // The timer is looked up by object name, so the name itself is part of what is checked.
    QTimer *t = strip.findChild<QTimer *>(name);
    QVERIFY(t);
    QCOMPARE(t, strip.stopTimer());
    QCOMPARE(t->interval(), ms);
    QVERIFY(t->isSingleShot());
    QVERIFY(!t->isActive());
    // Clearing the server address sends start() down the no-page path, and the timer still starts.
    InstallSettings::setValue(QStringLiteral("BannerServerAddress"), QString());
    strip.start();
    QVERIFY(t->isActive()); // runs from the window's load
    QVERIFY(strip.findChild<QTextBrowser *>(QStringLiteral("Stxt1")));
}

void TestBannerStrip::stopTimerEndsSlowLoad()
{
    PageServer::Answer slow;
    slow.hang = true;
    server_->answer(QStringLiteral("/lmpnts/djdy.asp"), slow);
    BannerStrip strip(BannerWindow::Printing);
    BannerStrip::Hooks h = hooks(server_->port());
    // A 200 ms stop replaces the window's 10000 ms. The hung load therefore ends quickly with
    // loadFinished(false), and the fallback shows.
    h.stopAfterMs = 200;
    strip.setHooks(h);
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(strip.isBusy());
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(!strip.isBusy());
    QVERIFY(strip.isFallbackShown());
    QVERIFY(!strip.stopTimer()->isActive());
}

void TestBannerStrip::stopTimerLeavesShownPage()
{
    BannerStrip strip(BannerWindow::Main);
    BannerStrip::Hooks h = hooks(server_->port());
    h.stopAfterMs = 300;
    strip.setHooks(h);
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // QTRY waits until the 300 ms timer has fired. The page had already finished, so the timer
    // must neither emit a second loadFinished nor swap in the fallback.
    QTRY_VERIFY(!strip.stopTimer()->isActive());
    QCOMPARE(done.count(), 1);
    QVERIFY(!strip.isFallbackShown());
    QCOMPARE(strip.browser()->toPlainText(), QStringLiteral("banner page"));
}

// Each row leaves the cipher setting or the pass phrase empty or blank, and each must keep the
// guard off.
void TestBannerStrip::guardOffWithoutSettings_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("pass");
    QTest::newRow("both empty") << "" << "";
    QTest::newRow("no enciphered address") << "" << "37";
    QTest::newRow("no pass phrase") << "0A1B2C3D4E5F60718293A4B5C6D7E8F9" << "";
    QTest::newRow("blank enciphered address") << "   " << "37";
    // clang-format on
}

void TestBannerStrip::guardOffWithoutSettings()
{
    QFETCH(QString, cipher);
    QFETCH(QString, pass);
    PageServer::Answer missing;
    missing.status = 404;
    server_->answer(QStringLiteral("/lmpnts/djsj.asp"), missing);
    BannerStrip strip(BannerWindow::Designer);
    strip.setHooks(hooks(server_->port()));
    InstallSettings::setValue(strip.pageSetup().cipherKey, cipher);
    InstallSettings::setValue(strip.pageSetup().passPhraseKey, pass);
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // The scripted UI is installed after the load, so only prompts raised by the guard call are
    // counted.
    ScriptedUi &ui = installScriptedUi();
    QVERIFY(!BannerRefreshGuard(&strip)); // the strip shows nothing, yet no guard runs
    QVERIFY(ui.prompts.isEmpty());
    // A single fetch means the guard did not reload, even though the page failed.
    QCOMPARE(fetched_.size(), 1);
}

void TestBannerStrip::guardKeepsOwnPage()
{
    // r values 0.0 and 0.95 give hosts s0 and s9. Either way the guard keeps the page, because the
    // host digit before the first dot is not compared.
    for (double r : {0.0, 0.95}) {
        BannerStrip strip(BannerWindow::Designer);
        strip.setHooks(hooks(server_->port(), r));
        setGuard(strip, QStringLiteral("banner.test/lmpnts/djsj.asp"));
        QSignalSpy done(&strip, &BannerStrip::loadFinished);
        strip.start();
        QVERIFY(done.wait(5000));
        QVERIFY(!BannerRefreshGuard(&strip));
        QVERIFY(!strip.isBusy());
    }
    QCOMPARE(fetched_.size(), 2);
    // A null strip is accepted and returns false.
    QVERIFY(!BannerRefreshGuard(nullptr));
}

void TestBannerStrip::guardNavigatesBack()
{
    // The screen width changed since the page was loaded: the page for the old width is
    // not the window's page any more.
    int width = 1280;
    double r = 0.2;
    BannerStrip strip(BannerWindow::Main);
    BannerStrip::Hooks h = hooks(server_->port());
    h.screenWidth = [&width] { return width; };
    h.random = [&r] { return r; };
    strip.setHooks(h);
    setGuard(strip, QStringLiteral("banner.test/lmpnts/main.asp"));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // Changing width and r after the first load makes the shown page stale. The reload then uses
    // the new values: s8 from r 0.81 and w=1600.
    width = 1600;
    r = 0.81;
    QVERIFY(BannerRefreshGuard(&strip));
    QVERIFY(done.wait(5000));
    QCOMPARE(fetched_, (QStringList{QStringLiteral("http://s2.banner.test/lmpnts/main.asp?v=4.48&w=1280"),
                                    QStringLiteral("http://s8.banner.test/lmpnts/main.asp?v=4.48&w=1600")}));
    QCOMPARE(strip.currentAddress(), fetched_.last());
    // Once the fresh page shows, a second guard call finds nothing to do.
    QVERIFY(!BannerRefreshGuard(&strip));
}

void TestBannerStrip::guardStopsBusyLoad()
{
    PageServer::Answer slow;
    slow.hang = true;
    server_->answer(QStringLiteral("/lmpnts/djdy.asp"), slow);
    BannerStrip strip(BannerWindow::Printing);
    strip.setHooks(hooks(server_->port()));
    setGuard(strip, QStringLiteral("banner.test/lmpnts/djdy.asp"));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(strip.isBusy());
    // Waiting until the request reaches the server makes sure the hung load is really in progress
    // before the guard acts.
    QTRY_COMPARE(server_->requests.size(), 1);

    server_->answer(QStringLiteral("/lmpnts/djdy.asp"), PageServer::Answer());
    QVERIFY(BannerRefreshGuard(&strip)); // nothing shown yet: load again
    QVERIFY(done.wait(5000));
    QCOMPARE(done.count(), 1); // the stopped load reports nothing
    QCOMPARE(done.first().first().toBool(), true);
    // Two requests arrive: the hung one, and the guard's reload, which gets the default page.
    QCOMPARE(server_->requests.size(), 2);
    QVERIFY(!strip.isFallbackShown());
}

void TestBannerStrip::guardOfCustomerEditor()
{
    PageServer::Answer missing;
    missing.status = 404;
    server_->answer(QStringLiteral("/lmpnts/xzyh.asp"), missing);
    BannerStrip strip(BannerWindow::CustomerEditor);
    // r 0.5 gives digit 5, so the reload goes to s5.banner.test with no query, since the editor
    // page takes none.
    strip.setHooks(hooks(server_->port(), 0.5));
    setGuard(strip, QStringLiteral("banner.test/lmpnts/xzyh.asp"));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    server_->answer(QStringLiteral("/lmpnts/xzyh.asp"), PageServer::Answer());
    QVERIFY(BannerRefreshGuard(&strip));
    QVERIFY(done.wait(5000));
    QCOMPARE(fetched_.last(), QStringLiteral("http://s5.banner.test/lmpnts/xzyh.asp"));
    QVERIFY(!BannerRefreshGuard(&strip));
}

void TestBannerStrip::guardRefusesForeignServer()
{
    PageServer::Answer missing;
    missing.status = 404;
    server_->answer(QStringLiteral("/lmpnts/djsj.asp"), missing);
    BannerStrip strip(BannerWindow::Designer);
    strip.setHooks(hooks(server_->port()));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // Enciphered for another server, or a wrong pass phrase: the strip is left alone.
    ScriptedUi &ui = installScriptedUi();
    // This cipher deciphers to a server other than banner.test, so the guard refuses without any
    // prompt.
    setGuard(strip, QStringLiteral("elsewhere.example/lmpnts/djsj.asp"));
    QVERIFY(!BannerRefreshGuard(&strip));
    // The cipher is right, but the stored pass phrase 99 differs from the 37 used to encipher it.
    setGuard(strip, QStringLiteral("banner.test/lmpnts/djsj.asp"), QStringLiteral("99"));
    QVERIFY(!BannerRefreshGuard(&strip));
    QVERIFY(ui.prompts.isEmpty());
    // A setting that is no hex text at all is an installation fault the cipher reports.
    InstallSettings::setValue(strip.pageSetup().cipherKey, QStringLiteral("xyz, uvw"));
    InstallSettings::setValue(strip.pageSetup().passPhraseKey, QStringLiteral("37"));
    QVERIFY(!BannerRefreshGuard(&strip));
    // Only this case shows a message, carrying the cipher's own text, and fetched_ still holds
    // only the first load.
    QCOMPARE(ui.messageTexts(), QStringList{QStringLiteral("Text not Hex data")});
    QCOMPARE(fetched_.size(), 1);
}

void TestBannerStrip::linksOpenOnDesktopOnly()
{
    LinkRecorder rec;
    // The http and file handlers send openUrl calls to rec.open instead of the desktop. They are
    // removed before the checks, so a failing comparison cannot leave them installed.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &rec, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &rec, "open");
    BannerStrip strip(BannerWindow::Login);
    strip.setHooks(hooks(server_->port()));
    QSignalSpy done(&strip, &BannerStrip::loadFinished);
    strip.start();
    QVERIFY(done.wait(5000));
    // The relative link resolves against the shown page on s3.banner.test and opens on the
    // desktop. The file and javascript links are dropped, and no click navigates the strip itself.
    emit strip.browser()->anchorClicked(QUrl(QStringLiteral("/news/1.asp")));
    emit strip.browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit strip.browser()->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(rec.opened, QList<QUrl>{QUrl(QStringLiteral("http://s3.banner.test/news/1.asp"))});
    QCOMPARE(strip.currentAddress(), QStringLiteral("http://s3.banner.test/lmpnts/login.asp"));
    QCOMPARE(fetched_.size(), 1);
}

RZ_WIDGET_TEST_MAIN(TestBannerStrip)
#include "tst_banner_strip.moc"
