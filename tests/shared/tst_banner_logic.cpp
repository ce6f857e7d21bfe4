/*
 * Table-driven checks of the banner helpers that need no network: the page setup for each window,
 * how a random number picks the s0 to s9 host, how a page address is built, completed and checked
 * against the banner server, when the refresh guard sends the view back, how a body's charset is
 * found, which clicked links may open and which text marks a browser error page. Each *_data slot
 * fills QTest rows, and its partner slot runs once per row, fetching the columns and comparing the
 * helper's result. The helpers are called as free functions with no shared state, so the tests can
 * run in any order.
 */
#include "rz_test.h"

#include "platform/gbk.h"
#include "shared/banner_logic.h"

using namespace rz;

// QtTest runs the private slots in declaration order, and a slot named X_data supplies the rows
// that X runs over.
class TestBannerLogic : public QObject {
    Q_OBJECT
private slots:
    void windows_data();
    void windows();
    void hostDigit_data();
    void hostDigit();
    void pageAddress_data();
    void pageAddress();
    void bannerHost_data();
    void bannerHost();
    void guard_data();
    void guard();
    void decode_data();
    void decode();
    void links_data();
    void links();
    void errorPage();
};

// Rows cover all five BannerWindow values. The query column is the text BannerQueryText gives for
// version 4.48 and width 1280, so an empty query means the page takes no parameters.
void TestBannerLogic::windows_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("stopMs");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("points");
    // Login is the only window that stops after 5000 ms and has no guard. The other four stop
    // after 10000 ms and are guarded.
    QTest::newRow("login") << int(BannerWindow::Login) << "login.asp" << "" << 5000 << false << "Timer1"
                           << "Picture1" << "Label4" << 21.75;
    QTest::newRow("main") << int(BannerWindow::Main) << "main.asp" << "?v=4.48&w=1280" << 10000 << true
                          << "Timer1" << "Picture1" << "Label4" << 36.0;
    QTest::newRow("customer editor") << int(BannerWindow::CustomerEditor) << "xzyh.asp" << "" << 10000 << true
                                     << "Timer1" << "Picture1" << "Label10" << 21.75;
    QTest::newRow("printing") << int(BannerWindow::Printing) << "djdy.asp" << "?w=1280" << 10000 << true
                              << "Timer3" << "Picture10" << "Label10" << 36.0;
    QTest::newRow("designer") << int(BannerWindow::Designer) << "djsj.asp" << "?w=1280" << 10000 << true
                              << "Timer2" << "Picture10" << "Label10" << 36.0;
    // clang-format on
}

void TestBannerLogic::windows()
{
    QFETCH(int, window);
    QFETCH(QString, page);
    QFETCH(QString, query);
    QFETCH(int, stopMs);
    QFETCH(bool, guarded);
    QFETCH(QString, timer);
    QFETCH(QString, fallback);
    QFETCH(QString, label);
    QFETCH(double, points);
    const BannerPageSetup s = BannerPageSetupFor(BannerWindow(window));
    QCOMPARE(s.page, page);
    // The setup holds a query template that is filled per call. For example, Main with version
    // 4.48 and width 1280 gives ?v=4.48&w=1280.
    QCOMPARE(BannerQueryText(s.query, QStringLiteral("4.48"), 1280), query);
    QCOMPARE(s.stopAfterMs, stopMs);
    // Both checks compare against the same guarded column, so a window has a compare mode exactly
    // when both its cipher and pass phrase setting keys are named.
    QCOMPARE(s.guard != BannerGuardCompare::None, guarded);
    QCOMPARE(!s.cipherKey.isEmpty() && !s.passPhraseKey.isEmpty(), guarded);
    // Only the Main setup asks for an explicit scheme; pageAddress shows what that changes.
    QCOMPARE(s.explicitScheme, BannerWindow(window) == BannerWindow::Main);
    // Every window names its browser Stxt1, while the timer, fallback and label names and the
    // label size vary by window.
    QCOMPARE(s.browserName, QStringLiteral("Stxt1"));
    QCOMPARE(s.timerName, timer);
    QCOMPARE(s.fallbackName, fallback);
    QCOMPARE(s.labelName, label);
    QCOMPARE(s.labelPointSize, points);
}

// The rows expect the digit to be r times ten, rounded down and held to 0..9. So 0.55 gives 5 and
// 0.0999999 gives 0, while 1.0 and -0.3 clamp to 9 and 0, keeping the host within s0 to s9.
void TestBannerLogic::hostDigit_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("digit");
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("just under 0.1") << 0.0999999 << 0;
    QTest::newRow("0.1") << 0.1 << 1;
    QTest::newRow("0.55") << 0.55 << 5;
    QTest::newRow("just under 1") << 0.9999999 << 9;
    QTest::newRow("1 stays on s9") << 1.0 << 9;
    QTest::newRow("negative") << -0.3 << 0;
}

void TestBannerLogic::hostDigit()
{
    QFETCH(double, r);
    QFETCH(int, digit);
    QCOMPARE(BannerHostDigit(r), digit);
}

void TestBannerLogic::pageAddress_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("scheme");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("completed");
    QTest::newRow("login, no scheme") << 0 << "login.asp" << "" << false << "s0.example.com/lmpnts/login.asp"
                                      << "http://s0.example.com/lmpnts/login.asp";
    QTest::newRow("main, scheme") << 7 << "main.asp" << "?v=4.48&w=1920" << true
                                  << "http://s7.example.com/lmpnts/main.asp?v=4.48&w=1920"
                                  << "http://s7.example.com/lmpnts/main.asp?v=4.48&w=1920";
    QTest::newRow("designer") << 9 << "djsj.asp" << "?w=1024" << false << "s9.example.com/lmpnts/djsj.asp?w=1024"
                              << "http://s9.example.com/lmpnts/djsj.asp?w=1024";
    // clang-format on
}

void TestBannerLogic::pageAddress()
{
    QFETCH(int, digit);
    QFETCH(QString, page);
    QFETCH(QString, query);
    QFETCH(bool, scheme);
    QFETCH(QString, address);
    QFETCH(QString, completed);
    const QString a = BannerPageAddress(QStringLiteral("example.com"), digit, page, query, scheme);
    QCOMPARE(a, address);
    const QUrl url = CompleteBannerAddress(a);
    QCOMPARE(url.toString(), completed);
    // Each completed address must pass the host check for the server it was built from, which ties
    // the builder to IsBannerHost.
    QVERIFY(IsBannerHost(url, QStringLiteral("example.com")));
}

// An accepted host is s, exactly one digit, a dot, then the server name. The host is compared
// without regard to case, and the port must match when the server carries one. The rows refuse
// s10, www, another domain, a longer name that ends in the server, text before an @, a file URL
// and an empty server name.
void TestBannerLogic::bannerHost_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("ok");
    QTest::newRow("s5") << "s5.example.com/lmpnts/x.asp" << "example.com" << true;
    QTest::newRow("host case") << "S5.Example.COM/lmpnts/x.asp" << "example.com" << true;
    QTest::newRow("with port") << "s1.banner.test:8080/lmpnts/x.asp" << "banner.test:8080" << true;
    QTest::newRow("port differs") << "s1.banner.test:9090/lmpnts/x.asp" << "banner.test:8080" << false;
    QTest::newRow("two digits") << "s10.example.com/x" << "example.com" << false;
    QTest::newRow("no digit") << "www.example.com/x" << "example.com" << false;
    QTest::newRow("other server") << "s1.example.net/x" << "example.com" << false;
    QTest::newRow("server as suffix of longer name") << "s1.badexample.com/x" << "example.com" << false;
    QTest::newRow("user info trick") << "s1.example.com@evil.net/x" << "example.com" << false;
    QTest::newRow("file scheme") << "file:///etc/passwd" << "example.com" << false;
    QTest::newRow("empty server") << "s1.example.com/x" << "" << false;
    // clang-format on
}

void TestBannerLogic::bannerHost()
{
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(bool, ok);
    // Each address goes through CompleteBannerAddress first, so the host check sees the same URL
    // the strip would load.
    QCOMPARE(IsBannerHost(CompleteBannerAddress(address), server), ok);
}

// The guard compares the current address with the deciphered page address plus query.
// AfterFirstDot compares only what follows the first dot, so the host digit never matters.
// LastCharacters is the mode the customer editor uses. When the guard navigates, the target is the
// trimmed deciphered text plus the query.
void TestBannerLogic::guard_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<int>("compare");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("deciphered");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("navigate");
    QTest::addColumn<QString>("target");

    // Modes travel through the table as int and are turned back into BannerGuardCompare in
    // guard().
    const int dot = int(BannerGuardCompare::AfterFirstDot);
    const int tail = int(BannerGuardCompare::LastCharacters);
    // 27 characters, padded to 32 bytes as the cipher gives it back.
    const QString djsj = QStringLiteral("lanmusoft.com/lmpnts/djsj.asp") + QString(3, QChar(0));
    const QString xzyh = QStringLiteral("lanmusoft.com/lmpnts/xzyh.asp") + QString(3, QChar(0));
    const QString q = QStringLiteral("?w=1280");
    // want is the text that must follow the first dot of the current address, and it is also the
    // expected target.
    const QString want = QStringLiteral("lanmusoft.com/lmpnts/djsj.asp?w=1280");

    // The s0 and s9 rows show the host digit is ignored. The blanks row shows that leading spaces
    // and the trailing NUL padding are dropped before comparing or building the target.
    QTest::newRow("same page, s0") << dot << "djsj.asp" << djsj << q << "http://s0." + want << false << want;
    QTest::newRow("same page, s9") << dot << "djsj.asp" << djsj << q << "http://s9." + want << false << want;
    QTest::newRow("blanks around the plain text") << dot << "djsj.asp" << "  " + djsj << q << "http://s4." + want
                                                  << false << want;
    // Any difference after the first dot sends the view back to want. Examples are w=1024 instead
    // of w=1280, a followed foreign link, an empty address, or one with no dot at all.
    QTest::newRow("other width") << dot << "djsj.asp" << djsj << q
                                 << "http://s4.lanmusoft.com/lmpnts/djsj.asp?w=1024" << true << want;
    QTest::newRow("followed link") << dot << "djsj.asp" << djsj << q << "http://www.other.org/news.html" << true
                                   << want;
    QTest::newRow("nothing shown") << dot << "djsj.asp" << djsj << q << "" << true << want;
    QTest::newRow("address without dot") << dot << "djsj.asp" << djsj << q << "about:blank" << true << want;
    // The comparison is case sensitive, so an upper-case server name counts as another page.
    QTest::newRow("case matters") << dot << "djsj.asp" << djsj << q << "http://s4.LANMUSOFT.com/lmpnts/djsj.asp?w=1280"
                                  << true << want;
    // With LastCharacters and an empty query, the target is the plain page address with nothing
    // appended.
    QTest::newRow("editor on its page") << tail << "xzyh.asp" << xzyh << ""
                                        << "http://s2.lanmusoft.com/lmpnts/xzyh.asp" << false
                                        << "lanmusoft.com/lmpnts/xzyh.asp";
    QTest::newRow("editor elsewhere") << tail << "xzyh.asp" << xzyh << "" << "http://www.other.org/" << true
                                      << "lanmusoft.com/lmpnts/xzyh.asp";
    // Deciphered text that is garbage, names another server or stops before the page name never
    // leads to navigation, so a wrong pass phrase leaves the view where it is.
    QTest::newRow("wrong pass phrase: garbage") << dot << "djsj.asp" << QStringLiteral("\x7f$%kq3l;z") << q << ""
                                                << false << "";
    QTest::newRow("deciphers to another server") << dot << "djsj.asp"
                                                 << QStringLiteral("evilsoft.com/lmpnts/djsj.asp") << q << "" << false
                                                 << "";
    QTest::newRow("server only") << dot << "djsj.asp" << QStringLiteral("lanmusoft.com/lmpnts/") << q << "" << false
                                 << "";
    // An empty decipher and the None mode also never navigate, even when nothing is shown.
    QTest::newRow("nothing deciphered") << dot << "djsj.asp" << "" << q << "" << false << "";
    QTest::newRow("no guard") << int(BannerGuardCompare::None) << "login.asp" << djsj << "" << "" << false << "";
    // clang-format on
}

void TestBannerLogic::guard()
{
    QFETCH(int, compare);
    QFETCH(QString, page);
    QFETCH(QString, deciphered);
    QFETCH(QString, query);
    QFETCH(QString, current);
    QFETCH(bool, navigate);
    QFETCH(QString, target);
    // Every row shares one server name, matching the start of the deciphered texts, so only the
    // mode, page, query and current address vary.
    BannerGuardInput in;
    in.compare = BannerGuardCompare(compare);
    in.server = QStringLiteral("lanmusoft.com");
    in.page = page;
    in.deciphered = deciphered;
    in.query = query;
    in.currentAddress = current;
    const BannerGuardDecision d = DecideBannerGuard(in);
    QCOMPARE(d.navigate, navigate);
    // The target is checked only when the guard navigates; rows that stay put leave it
    // unspecified.
    if (navigate)
        QCOMPARE(d.target, target);
}

// The same HTML is encoded as GBK or UTF-8. The charset comes from the Content-Type header (quoted
// or not, in any case), from a meta tag in the body, or from nowhere, in which case the decoder
// must tell the two byte forms apart by itself.
void TestBannerLogic::decode_data()
{
    // One row per line, as tables read best.
    // clang-format off
    const QString text = QStringLiteral("<p>岚木打印助手</p>");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("header gb2312") << ToGbk(text) << QByteArray("text/html; charset=gb2312");
    QTest::newRow("header GBK quoted") << ToGbk(text) << QByteArray("text/html; charset=\"GBK\"");
    QTest::newRow("header utf-8") << text.toUtf8() << QByteArray("text/html;charset=UTF-8");
    QTest::newRow("meta gb2312") << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">")
                                        + ToGbk(text)
                                 << QByteArray("text/html");
    QTest::newRow("no charset, utf-8 bytes") << text.toUtf8() << QByteArray();
    QTest::newRow("no charset, gbk bytes") << ToGbk(text) << QByteArray();
    // clang-format on
}

void TestBannerLogic::decode()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    // endsWith is used rather than equality because the meta row puts the meta tag before the
    // text.
    QVERIFY(DecodeBannerPage(body, contentType).endsWith(QStringLiteral("<p>岚木打印助手</p>")));
}

// Only http, https and mailto links may open. File, javascript, an unresolved relative path and
// any other scheme are refused.
void TestBannerLogic::links_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::newRow("http") << "http://www.example.com/a" << true;
    QTest::newRow("https") << "https://www.example.com/a" << true;
    QTest::newRow("mailto") << "mailto:service@example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("relative, unresolved") << "/lmpnts/x.asp" << false;
    QTest::newRow("program protocol") << "rarizavezev://AAAA" << false;
    // clang-format on
}

void TestBannerLogic::links()
{
    QFETCH(QString, url);
    QFETCH(bool, ok);
    QCOMPARE(IsOpenableBannerLink(QUrl(url)), ok);
}

void TestBannerLogic::errorPage()
{
    // Ordinary HTML must not be taken for an error page, while text containing the browser's error
    // phrase must.
    QVERIFY(!IsBannerErrorPage(QStringLiteral("<p>hello</p>")));
    QVERIFY(IsBannerErrorPage(QStringLiteral("<p>您可以尝试以下操作:</p>")));
}

RZ_TEST_MAIN(TestBannerLogic)
#include "tst_banner_logic.moc"
