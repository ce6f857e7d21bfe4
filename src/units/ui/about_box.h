#pragma once
// The about box FormGY (关于): the product title, links to the maker's home page and chat, and
// the maker's online-status picture, downloaded again at each opening without holding up the
// window. The download is bounded as it is read: at most 1 MB is taken whatever the server
// says, the whole download has one deadline, and closing the box ends it. It replaces "QQ.gif"
// only when it is a whole GIF under 1 MB.
#include "units/status_picture.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QMovie;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace rz {

class AboutBox : public QWidget {
    Q_OBJECT
public:
    // Seams for tests; members left empty take the program's own.
    struct Hooks {
        QNetworkAccessManager *network = nullptr;
        int transferTimeoutMs = kStatusPictureTimeoutMs; // a server that stops sending
        int deadlineMs = kStatusPictureTimeoutMs;        // the whole download
    };

    explicit AboutBox(QWidget *mainWindow = nullptr);
    AboutBox(QWidget *mainWindow, Hooks hooks);
    ~AboutBox() override;

    const MakerContact &contact() const { return contact_; }
    bool isDownloading() const { return !reply_.isNull(); }
    int transferTimeoutMs() const { return hooks_.transferTimeoutMs; }
    QLabel *statusPicture() const { return statusPicture_; }
    QLabel *homePageLink() const { return homePageLink_; }
    QLabel *chatLink() const { return chatLink_; }

signals:
    // The download ended (or was not started for want of an address); replaced is true when
    // the picture file was replaced.
    void statusPictureDone(bool replaced);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void startDownload();
    void onDownloadFinished();
    void readArrived();
    void stopDownload();
    void showStatusPicture();
    void openLink(const QString &address);

    Hooks hooks_;
    MakerContact contact_;
    QNetworkAccessManager *ownNetwork_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;                 // what has arrived, never more than the limit
    QTimer *deadlineTimer_ = nullptr; // ends the download, however it is going
    QTimer *downloadTimer_ = nullptr; // Timer1
    QLabel *statusPicture_ = nullptr; // Gif89a1
    QMovie *movie_ = nullptr;
    QLabel *homePageLink_ = nullptr; // Label6
    QLabel *chatLink_ = nullptr;     // Label1
};

// 关于: opens the box (one at a time), not modal.
AboutBox *OpenAboutBox(QWidget *mainWindow = nullptr);

} // namespace rz
