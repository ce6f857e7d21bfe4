/*
 * Derives each banner window's page setup, builds and checks the page addresses, makes the refresh
 * guard's decision, and decodes loaded pages, all as plain functions over strings and URLs.
 * BannerPageSetupFor gives the page name, query kind and guard kind. BannerQueryText,
 * BannerHostDigit and BannerPageAddress combine these into an address such as
 * s3.srv/lmpnts/djdy.asp?w=1024, which CompleteBannerAddress turns into a URL. DecideBannerGuard
 * compares a deciphered page address with the current one. IsBannerHost limits hosts to the
 * server's s0 to s9, and the last three functions judge the loaded page text and its links.
 */
#include "shared/banner_logic.h"

#include "platform/gbk.h"

#include <QStringDecoder>

#include <cctype>
#include <cmath>

namespace rz {

namespace {

// Lies between the server and the page name, both in built addresses and in the guard's prefix
// check.
const QString kPagePath = QStringLiteral("/lmpnts/");

BannerPageSetup makePageSetup(const char *page, BannerQuery query, bool scheme, int stopMs, BannerGuardCompare guard,
                              const char *guardName, double pointSize, const char *fallback, const char *label,
                              const char *timer, int heightPixels)
{
    BannerPageSetup s;
    s.page = QString::fromLatin1(page);
    s.query = query;
    s.explicitScheme = scheme;
    s.stopAfterMs = stopMs;
    s.guard = guard;
    // Only windows with a guard name get setting keys; for the login window both stay empty.
    if (guardName) {
        s.cipherKey = QStringLiteral("Banner%1Page").arg(QLatin1String(guardName));
        s.passPhraseKey = QStringLiteral("Banner%1Pass").arg(QLatin1String(guardName));
    }
    s.labelPointSize = pointSize;
    s.browserName = QStringLiteral("Stxt1");
    s.fallbackName = QString::fromLatin1(fallback);
    s.labelName = QString::fromLatin1(label);
    s.timerName = QString::fromLatin1(timer);
    s.heightPixels = heightPixels;
    return s;
}

// Name of a charset as written after "charset=", up to the first character that cannot belong to it.
QByteArray charsetAfter(const QByteArray &text, qsizetype from)
{
    qsizetype i = from;
    // Skips quotes and spaces after the equals sign, so charset="gbk" and charset= 'utf-8' both
    // give the bare name.
    while (i < text.size() && (text[i] == '"' || text[i] == '\'' || text[i] == ' '))
        ++i;
    qsizetype j = i;
    while (j < text.size()) {
        const char c = text[j];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            break;
        ++j;
    }
    return text.mid(i, j - i).toLower();
}

QByteArray findCharset(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    // Searches a lowered copy, so CHARSET= matches too; 8 is the length of "charset=". With no
    // match, the empty name lets DecodeBannerPage fall back.
    const qsizetype at = lower.indexOf("charset=");
    return at < 0 ? QByteArray() : charsetAfter(lower, at + 8);
}

bool isGbkName(const QByteArray &name)
{
    // Names that lead to FromGbk; findCharset already lowercases them.
    return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" || name == "cp936" || name == "936"
           || name == "euc-cn";
}

bool isUtf8Name(const QByteArray &name) { return name == "utf-8" || name == "utf8"; }

} // namespace

BannerPageSetup BannerPageSetupFor(BannerWindow window)
{
    using Q = BannerQuery;
    using G = BannerGuardCompare;
    switch (window) {
    case BannerWindow::Login:
        return makePageSetup("login.asp", Q::None, false, 5000, G::None, nullptr, 21.75, "Picture1", "Label4", "Timer1",
                             60);
    case BannerWindow::Main:
        return makePageSetup("main.asp", Q::VersionAndWidth, true, 10000, G::AfterFirstDot, "Main", 36, "Picture1",
                             "Label4", "Timer1", 90);
    case BannerWindow::CustomerEditor:
        return makePageSetup("xzyh.asp", Q::None, false, 10000, G::LastCharacters, "Customer", 21.75, "Picture1",
                             "Label10", "Timer1", 60);
    case BannerWindow::Printing:
        return makePageSetup("djdy.asp", Q::Width, false, 10000, G::AfterFirstDot, "Printing", 36, "Picture10",
                             "Label10", "Timer3", 90);
    case BannerWindow::Designer:
        return makePageSetup("djsj.asp", Q::Width, false, 10000, G::AfterFirstDot, "Designer", 36, "Picture10",
                             "Label10", "Timer2", 90);
    }
    // Reached only for a value outside the enum, and gives a default setup.
    return {};
}

QString BannerQueryText(BannerQuery query, const QString &version, int screenWidthPixels)
{
    switch (query) {
    case BannerQuery::None: return {};
    case BannerQuery::Width: return QStringLiteral("?w=") + QString::number(screenWidthPixels);
    case BannerQuery::VersionAndWidth:
        return QStringLiteral("?v=") + version + QStringLiteral("&w=") + QString::number(screenWidthPixels);
    }
    return {};
}

int BannerHostDigit(double r)
{
    // For example, 0.37 gives floor(3.7) = 3, any value from 0.9 upwards gives 9, and zero,
    // negatives and NaN give 0.
    if (!(r > 0)) // also NaN
        return 0;
    const double d = std::floor(r * 10);
    return d >= 9 ? 9 : static_cast<int>(d);
}

QString BannerPageAddress(const QString &server, int digit, const QString &page, const QString &query,
                          bool explicitScheme)
{
    // Digit 3, server srv, page djdy.asp and query ?w=1024 give s3.srv/lmpnts/djdy.asp?w=1024.
    QString a = QStringLiteral("s") + QString::number(digit) + QLatin1Char('.') + server + kPagePath + page + query;
    return explicitScheme ? QStringLiteral("http://") + a : a;
}

QUrl CompleteBannerAddress(const QString &address)
{
    // http is added only when "://" is missing, so an address with another scheme keeps it and is
    // then refused below.
    const QString text = address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode makes malformed text invalid instead of repairing it, and a URL with no host is
    // refused as well.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool IsBannerHost(const QUrl &url, const QString &server)
{
    if (server.isEmpty() || !url.isValid())
        return false;
    // The server's own s0 address goes through the same completion, so its host and port come out
    // as they would for a loaded page.
    const QUrl serverUrl = CompleteBannerAddress(QStringLiteral("s0.") + server);
    if (!serverUrl.isValid())
        return false;
    const QString host = url.host().toLower();
    const QString suffix = serverUrl.host().toLower().mid(2); // ".server"
    // The host must be exactly two characters longer than the suffix, so one digit fits: s3.srv
    // passes, while s12.srv and xs3.srv fail.
    if (!host.endsWith(suffix) || host.size() != suffix.size() + 2)
        return false;
    // The ASCII test keeps out non-Latin digits. The ports must be equal as QUrl reports them,
    // which is -1 when no port is written.
    return host[0] == QLatin1Char('s') && host[1].isDigit() && host[1].unicode() < 128
           && url.port() == serverUrl.port();
}

BannerGuardDecision DecideBannerGuard(const BannerGuardInput &in)
{
    BannerGuardDecision out;
    // Without a guard, a server or deciphered text, the decision is not to navigate, and every
    // address stays empty.
    if (in.compare == BannerGuardCompare::None || in.server.isEmpty() || in.deciphered.isEmpty())
        return out;
    const QString prefix = in.server + kPagePath;
    const qsizetype length = prefix.size() + in.page.size();
    // The deciphered text is padded with NULs to the cipher block; the cut drops them.
    const QString p = in.deciphered.trimmed().left(length);
    out.pageAddress = p;
    // A refused address is still reported in pageAddress, but navigate stays false, also when
    // nothing follows the prefix.
    if (!p.startsWith(prefix) || p.size() == prefix.size())
        return out;
    // Blanks, control characters, ?, #, backslash and @ anywhere stop the guard, so the target
    // cannot bring its own query, fragment or user part.
    for (const QChar c : p) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\\')
            || c == QLatin1Char('@'))
            return out;
    }

    const QString u = in.currentAddress;
    if (in.compare == BannerGuardCompare::LastCharacters) {
        out.navigate = u.right(p.size()) != p;
        out.target = p;
    } else {
        const qsizetype dot = u.indexOf(QLatin1Char('.'));
        const QString tail = dot < 0 ? u : u.mid(dot + 1);
        out.target = p + in.query;
        out.navigate = tail != out.target;
    }
    return out;
}

QString DecodeBannerPage(const QByteArray &body, const QByteArray &contentType)
{
    // The header comes first; the page is searched only in its first 2048 bytes.
    QByteArray charset = findCharset(contentType);
    if (charset.isEmpty())
        charset = findCharset(body.left(2048));
    if (isGbkName(charset))
        return FromGbk(body);
    // A declared UTF-8 charset keeps the decoded text even with invalid bytes; an undeclared or
    // unknown charset falls back to GBK on any error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (isUtf8Name(charset) || !utf8.hasError())
        return text;
    return FromGbk(body);
}

bool IsBannerErrorPage(const QString &html) { return html.contains(QStringLiteral("尝试以下操作")); }

bool IsOpenableBannerLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // mailto needs an address in its path, http and https need a host, and every other scheme is
    // refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace rz
