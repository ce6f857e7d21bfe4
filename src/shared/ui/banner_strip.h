#pragma once
// The web banner along the top of the login, main, customer editor, printing and designer
// windows. It shows one page of the maker's banner server (installation setting
// BannerServerAddress) in a plain HTML view that runs no scripts and loads nothing else;
// links open in the desktop's browser on a click. Without a server address, or when the
// page cannot be had, a light-blue strip with the product title takes its place for the
// rest of the window's life.
//
// A window creates the strip, places it along its top (placeAlongTop) and calls start() from its load. Commands that
// guard the banner call BannerRefreshGuard(strip) before their own work.
#include "shared/banner_logic.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QStackedLayout;
class QTextBrowser;
class QTimer;

namespace rz {

class BannerStrip : public QWidget {
    Q_OBJECT
public:
    // Seams for tests; every member left empty takes the program's own.
    struct Hooks {
        std::function<double()> random;            // a fraction in [0, 1)
        std::function<int()> screenWidth;          // pixels
        std::function<QUrl(const QUrl &)> resolve; // the address actually fetched for a page address
        QNetworkAccessManager *network = nullptr;
        int stopAfterMs = -1; // -1: the window's own time-out
    };

    explicit BannerStrip(BannerWindow window, QWidget *parent = nullptr);
    ~BannerStrip() override;

    void setHooks(Hooks hooks);

    // Lays the strip along the top of its parent, the parent's whole width and its window's
    // height; returns that height in pixels, where the window's controls below start.
    int placeAlongTop();

    // The window's load: first navigation on a random host and the one-shot stop timer.
    // With no server address configured, shows the title strip at once and fetches nothing.
    void start();

    // The refresh guard; true when it navigated again. See BannerRefreshGuard.
    bool refreshGuard();

    bool isBusy() const;
    // Ends a load in progress; the page shown before stays.
    void stop();

    bool isFallbackShown() const;
    // The page address (scheme included) of the page the strip shows; "" before the first page
    // and after a failed load.
    QString currentAddress() const { return currentAddress_; }
    // The address of the load in progress or last started.
    QString requestedAddress() const { return requestedAddress_; }

    BannerWindow window() const { return window_; }
    const BannerPageSetup &pageSetup() const { return pageSetup_; }
    QTextBrowser *browser() const { return browser_; }
    QWidget *fallbackStrip() const { return fallback_; }
    QLabel *fallbackLabel() const { return label_; }
    QTimer *stopTimer() const { return stopTimer_; }

signals:
    // A load ended: shown is true when a page came into the view.
    void loadFinished(bool shown);

private:
    void navigate(const QString &address);
    void onReplyFinished(QNetworkReply *reply, const QString &address);
    void onStopTimer();
    void showFallback();
    void openLink(const QUrl &link);
    QNetworkAccessManager *network();
    double randomFraction() const;
    int screenWidth() const;
    QString serverAddress() const;
    QString query() const;

    BannerWindow window_;
    BannerPageSetup pageSetup_;
    Hooks hooks_;
    QStackedLayout *stack_ = nullptr;
    QTextBrowser *browser_ = nullptr;
    QWidget *fallback_ = nullptr;
    QLabel *label_ = nullptr;
    QTimer *stopTimer_ = nullptr;
    QNetworkAccessManager *ownNetwork_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString requestedAddress_;
    QString currentAddress_;
    bool started_ = false;
    bool fallbackShown_ = false;
};

// Navigates the strip back to its window's own page when it shows another address, on a
// newly drawn host. Run by the guarded commands (main window: 查找 and 新增; customer
// editor: 保存 after the unit is stored; printing window: 打印预览 and the print job;
// designer: 保存 and the background picture choice) before their own work, which goes on
// whatever happens here. A load in progress is stopped first. The guard stays silent and
// does nothing when the window has no guard, no server address is configured, or the
// window's enciphered page address or pass phrase is empty (installation settings
// Banner<Main|Customer|Printing|Designer><Page|Pass>, see banner_logic.h). Returns true when
// it navigated.
bool BannerRefreshGuard(BannerStrip *strip);

} // namespace rz
