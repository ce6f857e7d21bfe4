/*
 * Builds the about window, shows the kept status picture at once and fetches a new one from the
 * event loop shortly after. The download's state lives in reply_, body_ and deadlineTimer_.
 * readArrived fills body_ up to the limit, while the metaDataChanged handler and the deadline can
 * abort early. onDownloadFinished then clears reply_, stores a whole GIF and shows the picture
 * again. Closing or destroying the box aborts the reply. OpenAboutBox keeps one box at a time
 * through a QPointer that clears when the box deletes itself on close.
 */
#include "units/ui/about_box.h"

#include "platform/program_folder.h"
#include "units/ui/window_frame.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rz {

namespace {

// A label styled as a link; clicks on it reach AboutBox::eventFilter, which buildControls
// installs.
QLabel *makeLink(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(tip);
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

// Takes default Hooks: the box's own network manager, and both time-outs at
// kStatusPictureTimeoutMs.
AboutBox::AboutBox(QWidget *mainWindow) : AboutBox(mainWindow, Hooks()) {}

AboutBox::AboutBox(QWidget *mainWindow, Hooks hooks) : QWidget(nullptr), hooks_(hooks)
{
    setObjectName(QStringLiteral("FormGY"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpSmallWindow(this, mainWindow);
    // Read before buildControls, which puts the home page host and the contact number into the
    // labels.
    contact_ = MakerContact::fromInstallSettings();
    buildControls();

    // 4680 × 3030 twips, larger when the fonts need it; fixed.
    setFixedSize(sizeHint().expandedTo(QSize(312, 202)));
    CentreOnScreen(this);

    // The kept picture appears at once, before any download.
    showStatusPicture();
    downloadTimer_ = new QTimer(this);
    downloadTimer_->setObjectName(QStringLiteral("Timer1"));
    downloadTimer_->setSingleShot(true);
    // Starting from a timer lets the constructor return first. The window can appear, and a caller
    // can connect statusPictureDone before startDownload emits it, even when there is no address.
    downloadTimer_->setInterval(50);
    connect(downloadTimer_, &QTimer::timeout, this, &AboutBox::startDownload);
    downloadTimer_->start();
}

AboutBox::~AboutBox()
{
    // Nothing is shown or reported any more.
    if (reply_)
        reply_->disconnect(this);
    // The reply is disconnected above first because abort makes it emit finished, which must not
    // reach onDownloadFinished while the box is being destroyed.
    stopDownload();
}

void AboutBox::closeEvent(QCloseEvent *event)
{
    // An aborted reply finishes with an error, so nothing is stored and statusPictureDone reports
    // false.
    stopDownload();
    QWidget::closeEvent(event);
}

void AboutBox::stopDownload()
{
    // Either may be null: the deadline timer exists only once a download has started, and reply_
    // clears when the reply finishes or is deleted.
    if (deadlineTimer_)
        deadlineTimer_->stop();
    if (reply_)
        reply_->abort();
}

void AboutBox::buildControls()
{
    auto *top = new QHBoxLayout(this);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(windowIcon().pixmap(48, 48));
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(image);

    auto *right = new QVBoxLayout;
    auto *frame = new QGroupBox(QStringLiteral("关于"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setCursor(Qt::ArrowCursor);
    auto *grid = new QGridLayout(frame);
    auto *visitLabel = new QLabel(QStringLiteral("欢迎访问我的主页:"), frame);
    visitLabel->setObjectName(QStringLiteral("Label7"));
    homePageLink_ =
        makeLink(HomePageHost(contact_.homePage), QStringLiteral("Label6"), QStringLiteral("访问作者主页"), frame);
    auto *chatLabel = new QLabel(QStringLiteral("通过QQ发送问题和建议:"), frame);
    chatLabel->setObjectName(QStringLiteral("Label5"));
    chatLink_ = makeLink(QStringLiteral("QQ:") + contact_.contactNumber, QStringLiteral("Label1"),
                         QStringLiteral("QQ会话"), frame);
    statusPicture_ = new QLabel(frame);
    statusPicture_->setObjectName(QStringLiteral("Gif89a1"));
    statusPicture_->setMinimumSize(17, 25);
    grid->addWidget(visitLabel, 0, 0, 1, 2);
    grid->addWidget(homePageLink_, 1, 0, 1, 2);
    grid->addWidget(chatLabel, 2, 0, 1, 2);
    grid->addWidget(chatLink_, 3, 0);
    grid->addWidget(statusPicture_, 3, 1, Qt::AlignLeft);
    // Column 1 takes the spare width, keeping the picture next to the chat link.
    grid->setColumnStretch(1, 1);
    right->addWidget(frame, 1);

    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    right->addLayout(buttons);
    top->addLayout(right, 1);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    homePageLink_->installEventFilter(this);
    chatLink_->installEventFilter(this);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == homePageLink_)
            openLink(contact_.homePage);
        else if (watched == chatLink_)
            openLink(contact_.chatAddress);
    }
    // The event still goes on to normal handling; the filter only adds the opening of the link.
    return QWidget::eventFilter(watched, event);
}

void AboutBox::openLink(const QString &address)
{
    // StrictMode makes an address with disallowed characters invalid, so IsOpenableMakerLink
    // refuses it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (IsOpenableMakerLink(url))
        QDesktopServices::openUrl(url);
}

void AboutBox::startDownload()
{
    const QUrl url(contact_.statusPicture.trimmed(), QUrl::StrictMode);
    if (!IsOpenableMakerLink(url)) {
        emit statusPictureDone(false);
        return;
    }
    // The box's own manager is made once and reused by later downloads; an injected manager is
    // always used instead.
    if (!hooks_.network && !ownNetwork_)
        ownNetwork_ = new QNetworkAccessManager(this);
    QNetworkAccessManager *network = hooks_.network ? hooks_.network : ownNetwork_;
    QNetworkRequest request(url);
    request.setTransferTimeout(hooks_.transferTimeoutMs);
    // Each download starts from an empty body.
    body_.clear();
    reply_ = network->get(request);
    // Qt holds no more than this much unread; the rest waits in the connection.
    reply_->setReadBufferSize(64 * 1024);
    connect(reply_, &QNetworkReply::readyRead, this, &AboutBox::readArrived);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing Content-Length reads as 0 and passes here; readArrived still bounds the body.
        if (reply_ && reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong() >= kStatusPictureMaxBytes)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &AboutBox::onDownloadFinished);
    // Made at the first download and restarted at each, so one deadline covers the whole download.
    if (!deadlineTimer_) {
        deadlineTimer_ = new QTimer(this);
        deadlineTimer_->setSingleShot(true);
        connect(deadlineTimer_, &QTimer::timeout, this, [this] {
            if (reply_)
                reply_->abort();
        });
    }
    deadlineTimer_->start(hooks_.deadlineMs);
}

void AboutBox::readArrived()
{
    if (!reply_)
        return;
    // A body that reaches the limit is no picture to keep, whatever the server announced.
    body_ += reply_->read(kStatusPictureMaxBytes - body_.size());
    if (body_.size() >= kStatusPictureMaxBytes)
        reply_->abort();
}

void AboutBox::onDownloadFinished()
{
    QNetworkReply *reply = reply_;
    // Cleared first, so isDownloading turns false and the abort handlers find no reply from here
    // on.
    reply_.clear();
    if (deadlineTimer_)
        deadlineTimer_->stop();
    // A reply already deleted leaves nothing to read.
    if (!reply)
        return;
    // deleteLater, because this runs from the reply's own finished signal.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool replaced = false;
    // Only status 200 counts; redirects, partial content and errors leave the file alone.
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // Takes the bytes still buffered after the last readyRead, again only up to the limit.
        body_ += reply->read(kStatusPictureMaxBytes - body_.size());
        // A body that reached the limit is refused here, before StoreStatusPicture is tried.
        replaced = body_.size() < kStatusPictureMaxBytes && StoreStatusPicture(body_);
    }
    body_.clear();
    // Shows the file again, whether it was replaced or not.
    showStatusPicture();
    emit statusPictureDone(replaced);
}

void AboutBox::showStatusPicture()
{
    QFile file(StatusPicturePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!IsAcceptableStatusPicture(bytes))
        return;
    QMovie *previous = movie_;
    movie_ = new QMovie(this);
    // The buffer is a child of the movie, so it is deleted with the movie that reads it.
    auto *buffer = new QBuffer(movie_);
    buffer->setData(bytes);
    movie_->setDevice(buffer);
    movie_->setFormat(QByteArray("gif"));
    statusPicture_->setMovie(movie_);
    movie_->start();
    // The old movie is deleted only after the label holds the new one.
    delete previous;
}

AboutBox *OpenAboutBox(QWidget *mainWindow)
{
    // The QPointer turns null once the box is deleted on close, so the next call makes a new box.
    // A box that is still open is only raised, and mainWindow is then not used.
    static QPointer<AboutBox> open;
    if (!open)
        open = new AboutBox(mainWindow);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace rz
