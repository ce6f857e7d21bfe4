#pragma once
// Decisions of the web banner strip that sits on top of five windows, kept free of widgets
// and of the network so that they can be checked on their own.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace rz {

enum class BannerWindow { Login, Main, CustomerEditor, Printing, Designer };

enum class BannerQuery {
    None,            // no query
    Width,           // "?w=" + screen width in pixels
    VersionAndWidth, // "?v=" + version + "&w=" + screen width in pixels
};

enum class BannerGuardCompare {
    None,           // the window has no refresh guard
    AfterFirstDot,  // the current address after its first "." against page address + query
    LastCharacters, // the tail of the current address against the page address (customer editor)
};

// What one window's strip looks like and does. The object names are those of the window's
// own controls, so a window finds its browser, fallback strip, label and stop timer by name.
struct BannerPageSetup {
    QString page; // "login.asp", "main.asp", ...
    BannerQuery query = BannerQuery::None;
    bool explicitScheme = false; // only the main window writes "http://" itself
    int stopAfterMs = 10000;
    BannerGuardCompare guard = BannerGuardCompare::None;
    // Installation setting keys (section [Install] of data/Install.ini) of the guard:
    // the enciphered page address (hex text as EncryptText writes it) and its pass phrase.
    // Both empty for a window without a guard.
    QString cipherKey;
    QString passPhraseKey;
    double labelPointSize = 21.75;
    QString browserName;   // "Stxt1"
    QString fallbackName;  // "Picture1" / "Picture10"
    QString labelName;     // "Label4" / "Label10"
    QString timerName;     // "Timer1" / "Timer2" / "Timer3"
    int heightPixels = 90; // along the window's top, its whole width
};

// The installation setting keys of the guards:
//   main window      BannerMainPage      / BannerMainPass
//   customer editor  BannerCustomerPage  / BannerCustomerPass
//   printing window  BannerPrintingPage  / BannerPrintingPass
//   designer         BannerDesignerPage  / BannerDesignerPass
// The page text deciphers to BannerServerAddress + "/lmpnts/" + page name.
BannerPageSetup BannerPageSetupFor(BannerWindow window);

// The query of a window's page ("" for none); width in pixels as plain decimal digits.
QString BannerQueryText(BannerQuery query, const QString &version, int screenWidthPixels);

// Host digit 0..9 from a random fraction r in [0, 1): the whole part of r × 10.
int BannerHostDigit(double r);

// "s" + digit + "." + server + "/lmpnts/" + page + query, with "http://" in front when asked.
QString BannerPageAddress(const QString &server, int digit, const QString &page, const QString &query,
                          bool explicitScheme);

// The address the browser actually loads: an address without a scheme is completed with
// "http://". Only http and https survive; anything else gives an invalid QUrl.
QUrl CompleteBannerAddress(const QString &address);

// True when url's host is one of the ten banner hosts s0..s9 of server.
bool IsBannerHost(const QUrl &url, const QString &server);

struct BannerGuardInput {
    BannerGuardCompare compare = BannerGuardCompare::None;
    QString server;         // BannerServerAddress
    QString page;           // the window's page name
    QString deciphered;     // DecryptText of the window's enciphered page address
    QString query;          // the window's query with the current width
    QString currentAddress; // the address of the page the strip shows ("" for none)
};

struct BannerGuardDecision {
    bool navigate = false;
    QString pageAddress; // P: the deciphered page address, cut to its length
    QString target;      // without host digit: target = "s" + d + "." + this
};

// The refresh guard's comparison. Navigates only to a page of the configured server: a
// deciphered address that does not lie under server + "/lmpnts/" (wrong pass phrase,
// another server) leaves the strip alone.
BannerGuardDecision DecideBannerGuard(const BannerGuardInput &in);

// Page bytes as text: charset from the Content-Type header, else from a meta tag, else
// UTF-8 when the bytes are valid UTF-8 and GBK otherwise.
QString DecodeBannerPage(const QByteArray &body, const QByteArray &contentType);

// The browser's own "cannot show this page" text; a page holding it gives the fallback strip.
bool IsBannerErrorPage(const QString &html);

// A link of a banner page that may be handed to the desktop: http, https and mailto only.
bool IsOpenableBannerLink(const QUrl &url);

} // namespace rz
