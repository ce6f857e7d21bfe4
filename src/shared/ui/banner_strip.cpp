/*
 * Fetches one banner page over the network into a markup-only view, or switches a stacked layout
 * to a coloured title strip. The strip is used when there is no server, the address is no banner
 * host, the reply fails, grows too large or is an error page, or the stop timer fires. Every load
 * goes through navigate, which aborts the previous reply first. reply_ tracks the single live
 * reply, and signals from any other reply are ignored. Nothing switches the stack back, so once
 * the strip is shown it stays. start acts once; refreshGuard may navigate again later.
 */
#include "shared/ui/banner_strip.h"

#include "platform/install_settings.h"
#include "platform/ui/notice_box.h"
#include "shared/hex_text_cipher.h"
#include "shared/product.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScreen>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QTimer>

namespace rz {

namespace {

// A page larger than this is no banner; it is dropped rather than held in memory.
constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

// The fallback strip's light blue, &H00FF8080& as a Windows colour value.
const QColor kFallbackColour(128, 128, 255);

// Shows markup only: no scripts, and no pictures or style sheets fetched from disk or network.
class BannerView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The plain page address, or "" when the cipher refused the setting (the user is told why).
QString decipherPageAddress(const QString &cipher, const QString &passPhrase)
{
    QString text = cipher;
    // DecryptText rewrites `text` in place; value tells whether it succeeded, and refusal is
    // passed on to the user.
    const Outcome<bool> deciphered = DecryptText(text, passPhrase);
    ShowNotice(deciphered.refusal);
    return deciphered.value ? text : QString();
}

} // namespace

BannerStrip::BannerStrip(BannerWindow window, QWidget *parent)
    : QWidget(parent), window_(window), pageSetup_(BannerPageSetupFor(window))
{
    setObjectName(QStringLiteral("BannerStrip"));

    browser_ = new BannerView(this);
    browser_->setObjectName(pageSetup_.browserName);
    // Clicks do not navigate the view itself; anchorClicked hands them to openLink.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setFocusPolicy(Qt::NoFocus);
    connect(browser_, &QTextBrowser::anchorClicked, this, &BannerStrip::openLink);

    fallback_ = new QWidget(this);
    fallback_->setObjectName(pageSetup_.fallbackName);
    fallback_->setAutoFillBackground(true);
    QPalette strip = fallback_->palette();
    strip.setColor(QPalette::Window, kFallbackColour);
    fallback_->setPalette(strip);

    label_ = new QLabel(fallback_);
    label_->setObjectName(pageSetup_.labelName);
    QFont font(QStringLiteral("隶书"));
    font.setPointSizeF(pageSetup_.labelPointSize);
    label_->setFont(font);
    QPalette text = label_->palette();
    // The label's text colour is this strip's own HighlightedText colour.
    text.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    label_->setPalette(text);
    auto *row = new QHBoxLayout(fallback_);
    row->setContentsMargins(10, 0, 0, 0);
    row->addWidget(label_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(browser_);
    stack_->addWidget(fallback_);
    // The browser is shown first; only showFallback turns to the title strip.
    stack_->setCurrentWidget(browser_);

    stopTimer_ = new QTimer(this);
    stopTimer_->setObjectName(pageSetup_.timerName);
    // One shot per load window; setHooks may replace the interval given by the page setup.
    stopTimer_->setSingleShot(true);
    stopTimer_->setInterval(pageSetup_.stopAfterMs);
    connect(stopTimer_, &QTimer::timeout, this, &BannerStrip::onStopTimer);
}

// Aborts and disconnects a pending reply so that its signals cannot reach a destroyed strip.
BannerStrip::~BannerStrip() { stop(); }

int BannerStrip::placeAlongTop()
{
    const int height = pageSetup_.heightPixels;
    // Needs a parent widget; the width is taken once, at the time of the call.
    setGeometry(0, 0, parentWidget()->width(), height);
    return height;
}

void BannerStrip::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    // Only a negative hook value falls back to the page setup; 0 is kept as given.
    stopTimer_->setInterval(hooks_.stopAfterMs >= 0 ? hooks_.stopAfterMs : pageSetup_.stopAfterMs);
}

void BannerStrip::start()
{
    // A second start does nothing. The timer runs even without a server, but onStopTimer then
    // finds nothing busy.
    if (started_)
        return;
    started_ = true;
    stopTimer_->start();
    const QString server = serverAddress();
    if (server.isEmpty()) {
        showFallback();
        return;
    }
    navigate(BannerPageAddress(server, BannerHostDigit(randomFraction()), pageSetup_.page, query(),
                               pageSetup_.explicitScheme));
}

bool BannerStrip::refreshGuard()
{
    // A pending load is ended first, whatever the guard decides afterwards.
    if (isBusy())
        stop();
    const QString server = serverAddress();
    if (pageSetup_.guard == BannerGuardCompare::None || server.isEmpty())
        return false;
    // An installation without guard settings simply has no guard; nothing to tell the user.
    const QString cipher = InstallSettings::value(pageSetup_.cipherKey).trimmed();
    const QString pass = InstallSettings::value(pageSetup_.passPhraseKey);
    if (cipher.isEmpty() || pass.isEmpty())
        return false;

    BannerGuardInput in;
    in.compare = pageSetup_.guard;
    in.server = server;
    in.page = pageSetup_.page;
    in.deciphered = decipherPageAddress(cipher, pass);
    in.query = query();
    in.currentAddress = currentAddress_;
    const BannerGuardDecision d = DecideBannerGuard(in);
    if (!d.navigate)
        return false;
    // The target gets a host prefix: with digit 3 the address becomes "s3." followed by the
    // target.
    navigate(QStringLiteral("s") + QString::number(BannerHostDigit(randomFraction())) + QLatin1Char('.') + d.target);
    return true;
}

bool BannerStrip::isBusy() const { return reply_ && reply_->isRunning(); }

void BannerStrip::stop()
{
    if (!reply_)
        return;
    QNetworkReply *r = reply_;
    reply_ = nullptr;
    // Disconnecting before abort keeps the finished signal that abort raises away from
    // onReplyFinished.
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

bool BannerStrip::isFallbackShown() const { return fallbackShown_; }

void BannerStrip::navigate(const QString &address)
{
    stop();
    // Recorded even when the host check below refuses the address.
    requestedAddress_ = address;
    const QUrl url = CompleteBannerAddress(address);
    // Only the ten banner hosts of the configured server are ever asked for a page.
    if (!IsBannerHost(url, serverAddress())) {
        currentAddress_.clear();
        showFallback();
        emit loadFinished(false);
        return;
    }
    // The resolve hook changes only the address fetched; the host check and currentAddress_ keep
    // the logical address.
    const QUrl fetch = hooks_.resolve ? hooks_.resolve(url) : url;
    QNetworkRequest request(fetch);
    // Redirects are followed only to the same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *r = network()->get(request);
    reply_ = r;
    const QString logical = url.toString();
    connect(r, &QNetworkReply::downloadProgress, this, [this, r](qint64 received, qint64) {
        // stop nulls reply_, so only the first over-size progress of the live reply acts.
        if (received > kMaxPageBytes && reply_ == r) {
            stop();
            currentAddress_.clear();
            showFallback();
            emit loadFinished(false);
        }
    });
    connect(r, &QNetworkReply::finished, this, [this, r, logical] { onReplyFinished(r, logical); });
}

void BannerStrip::onReplyFinished(QNetworkReply *r, const QString &address)
{
    // Every reply is freed, including stale ones that are ignored below.
    r->deleteLater();
    if (r != reply_)
        return;
    reply_ = nullptr;
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and counts as a failure.
    if (r->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        currentAddress_.clear();
        showFallback();
        emit loadFinished(false);
        return;
    }
    const QString html = DecodeBannerPage(r->readAll(), r->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (IsBannerErrorPage(html)) {
        currentAddress_.clear();
        showFallback();
        emit loadFinished(false);
        return;
    }
    currentAddress_ = address;
    browser_->setHtml(html);
    // If the title strip is already up, the page goes into the hidden browser and the signal
    // reports false.
    emit loadFinished(!fallbackShown_);
}

void BannerStrip::onStopTimer()
{
    // A page still loading after the time-out will not come; the title strip stands in.
    if (!isBusy())
        return;
    stop();
    showFallback();
    emit loadFinished(false);
}

void BannerStrip::showFallback()
{
    if (fallbackShown_)
        return;
    fallbackShown_ = true;
    // The title is read at the moment the strip is shown.
    label_->setText(GetProductTitle());
    label_->adjustSize();
    stack_->setCurrentWidget(fallback_);
}

void BannerStrip::openLink(const QUrl &link)
{
    const QUrl base(currentAddress_);
    // Relative links resolve against the shown page; with no page, the empty address is invalid
    // and the link is used as it stands.
    const QUrl target = base.isValid() ? base.resolved(link) : link;
    if (IsOpenableBannerLink(target))
        QDesktopServices::openUrl(target);
}

QNetworkAccessManager *BannerStrip::network()
{
    // A hooked manager is not owned here; the strip's own manager is made on first use and
    // parented to it.
    if (hooks_.network)
        return hooks_.network;
    if (!ownNetwork_)
        ownNetwork_ = new QNetworkAccessManager(this);
    return ownNetwork_;
}

double BannerStrip::randomFraction() const
{
    return hooks_.random ? hooks_.random() : QRandomGenerator::global()->generateDouble();
}

int BannerStrip::screenWidth() const
{
    if (hooks_.screenWidth)
        return hooks_.screenWidth();
    const QScreen *s = QGuiApplication::primaryScreen();
    // Gives 0 when there is no primary screen.
    return s ? s->geometry().width() : 0;
}

QString BannerStrip::serverAddress() const { return InstallSettings::bannerServerAddress().trimmed(); }

QString BannerStrip::query() const { return BannerQueryText(pageSetup_.query, GetProductVersion(), screenWidth()); }

// A null strip gives false without doing anything.
bool BannerRefreshGuard(BannerStrip *strip) { return strip && strip->refreshGuard(); }

} // namespace rz
