/*
 * Tests the about box: its title and links, and the status picture it fetches into QQ.gif from the
 * address in the install settings. Each test gets its own program folder and a loopback
 * PictureServer, whose address init sets as MakerStatusPictureAddress. The server answers every
 * request with the one answer its fields set up: status, body, how the body is sent, or no answer
 * at all. It counts requests and notes when the client drops the connection. Tests then check the
 * box's statusPictureDone result, the stored file's colour through fileColour, and the movie
 * shown; LinkRecorder takes link clicks in place of a browser.
 */
#include "rz_widget_test.h"

#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "shared/product.h"
#include "units/status_picture.h"
#include "units/ui/about_box.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace rz;

namespace {

// A GIF of the given colour, as a status service would send it.
QByteArray gifPicture(const QColor &colour)
{
    // 1×1 GIF89a with a two-entry palette; the first entry carries the colour.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += char(colour.red());
    gif += char(colour.green());
    gif += char(colour.blue());
    gif += QByteArray("\x00\x00\x00", 3);
    gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
    return gif;
}

// A loopback HTTP/1.1 server that answers every request with one set answer.
class PictureServer : public QObject {
public:
    // How the answer's body goes out; the server itself closes the connection only for Whole, so
    // with every other kind the download ends only by the client's own limits.
    enum class Body {
        Whole,         // `body` with its length
        EndlessChunks, // chunked, as fast as the connection takes it, never ending
        EndlessStream, // no length, as fast as the connection takes it, never ending
        Trickle,       // no length, one byte every 100 ms, never ending
        BigLength,     // announces 2 MB, sends `body` and waits
    };
    int status = 200;
    QByteArray body;
    Body kind = Body::Whole;
    bool hang = false; // accept, read the request, never answer
    // Counted once per complete request head, before hang is checked, so a server that never
    // answers still counts the request.
    int requests = 0;
    bool connectionClosed = false; // the client dropped the connection

    PictureServer()
    {
        // With no port given the system picks a free one, which address() reads back, so tests
        // running side by side do not collide.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several pending sockets, so all of them are
            // taken.
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                // Watched from the start: a client may drop the connection before its request is read.
                connect(s, &QTcpSocket::disconnected, this, [this] { connectionClosed = true; });
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }
    // The path is never read by serve, so any path would do; only host and port matter.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/status.gif").arg(server_.serverPort()); }

private:
    void serve(QTcpSocket *s)
    {
        // A request head may come in several reads; nothing is answered until the blank line that
        // ends it, and clearing the buffer then lets a later request start afresh.
        buffer_ += s->readAll();
        if (!buffer_.contains("\r\n\r\n"))
            return;
        buffer_.clear();
        ++requests;
        if (hang)
            return;
        // Any reason text does; the client goes by the number, e.g. status 404 gives "HTTP/1.1 404
        // X".
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: image/gif\r\n";
        const QByteArray chunk(64 * 1024, 'x');
        switch (kind) {
        case Body::Whole:
            // The length is the body's own, so an empty body announces "Content-Length: 0", as the
            // "empty" row needs.
            s->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                     + body);
            s->disconnectFromHost();
            break;
        case Body::EndlessChunks:
            s->write(head + "Transfer-Encoding: chunked\r\n\r\n");
            // Whenever the queued bytes fall below one chunk another is queued, so the socket
            // always has data while the client reads; in chunked form a 65536-byte chunk is headed
            // by its size in hex, "10000".
            connect(s, &QTcpSocket::bytesWritten, s, [s, chunk] {
                if (s->bytesToWrite() < chunk.size())
                    s->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            });
            // The first chunk is a whole red GIF, so the stream starts as a valid picture; writing
            // it sets off bytesWritten and with it the endless refill.
            s->write(QByteArray::number(gifPicture(Qt::red).size(), 16) + "\r\n" + gifPicture(Qt::red) + "\r\n");
            break;
        case Body::EndlessStream:
            // Without a length the end of the body would be the close of the connection, which
            // never comes while the refill keeps writing.
            s->write(head + "Connection: close\r\n\r\n" + gifPicture(Qt::red));
            connect(s, &QTcpSocket::bytesWritten, s, [s, chunk] {
                if (s->bytesToWrite() < chunk.size())
                    s->write(chunk);
            });
            break;
        case Body::Trickle: {
            s->write(head + "Connection: close\r\n\r\n");
            // The timer is a child of the socket, so it goes when the socket goes.
            auto *tick = new QTimer(s);
            connect(tick, &QTimer::timeout, s, [s] { s->write("x"); });
            tick->start(100);
            break;
        }
        // 2097152 bytes are 2 MiB, more than the 1 MB limit the tests name; only `body` follows,
        // and the connection then stays silent.
        case Body::BigLength: s->write(head + "Content-Length: 2097152\r\n\r\n" + body); break;
        }
    }
    QTcpServer server_;
    QByteArray buffer_;
};

// A QObject with a slot named open, so QDesktopServices::setUrlHandler can call it by name; it
// records each URL instead of launching anything.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// An invalid QColor when QQ.gif is missing or unreadable, so a comparison with red or blue fails
// then.
QColor fileColour()
{
    const QImage image(StatusPicturePath());
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

} // namespace

// Needed for the Body column of a data table and for QFETCH to read it.
Q_DECLARE_METATYPE(PictureServer::Body)

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // The server gets a new port each test, so the status address is set anew every time.
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        server_ = std::make_unique<PictureServer>();
        InstallSettings::setValue(QStringLiteral("MakerWebAddress"), QStringLiteral("https://www.example.com/home"));
        InstallSettings::setValue(QStringLiteral("MakerChatAddress"),
                                  QStringLiteral("http://chat.example.com/?to=12345"));
        InstallSettings::setValue(QStringLiteral("MakerContactNumber"), QStringLiteral("12345"));
        InstallSettings::setValue(QStringLiteral("MakerStatusPictureAddress"), server_->address());
    }

    void cleanup()
    {
        server_.reset();
        folder_.reset();
    }

    void showsTitleAndLinks()
    {
        AboutBox box;
        QCOMPARE(box.objectName(), QStringLiteral("FormGY"));
        QCOMPARE(box.windowTitle(), GetProductTitle());
        QCOMPARE(box.homePageLink()->text(), QStringLiteral("www.example.com"));
        QCOMPARE(box.chatLink()->text(), QStringLiteral("QQ:12345"));
        QCOMPARE(box.homePageLink()->toolTip(), QStringLiteral("访问作者主页"));
        QCOMPARE(box.chatLink()->toolTip(), QStringLiteral("QQ会话"));
        QCOMPARE(box.homePageLink()->cursor().shape(), Qt::PointingHandCursor);
        // The default transfer time-out that the hooks in later tests shorten.
        QCOMPARE(box.transferTimeoutMs(), 30000);
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(box.width() >= 312 && box.height() >= 202);
    }

    // What ends up in QQ.gif and on screen, for each answer of the server.
    void statusPicture_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("gif") << 200 << gifPicture(Qt::red) << true;
        QTest::newRow("404") << 404 << gifPicture(Qt::red) << false;
        QTest::newRow("not a gif") << 200 << QByteArray("<html>offline</html>") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("cut after 20 bytes") << 200 << gifPicture(Qt::red).left(20) << false;
        QTest::newRow("no trailer") << 200 << gifPicture(Qt::red).chopped(1) << false;
        QTest::newRow("image data cut") << 200 << gifPicture(Qt::red).chopped(4) + QByteArray("\x00\x3b", 2) << false;
        QTest::newRow("header only") << 200 << gifPicture(Qt::red).left(19) + QByteArray("\x3b", 1) << false;
        QByteArray big = gifPicture(Qt::red);
        // The picture followed by kStatusPictureMaxBytes zero bytes is larger than that limit by
        // the GIF's own length, whatever the limit is.
        big.append(QByteArray(kStatusPictureMaxBytes, '\0'));
        QTest::newRow("1 MB or more") << 200 << big << false;
        // clang-format on
    }

    void statusPicture()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, replaced);
        // A blue picture stored first tells the outcomes apart: red after a replacement, blue when
        // the earlier picture stayed.
        QVERIFY(StoreStatusPicture(gifPicture(Qt::blue)));
        server_->status = status;
        server_->body = body;
        AboutBox box;
        QSignalSpy done(&box, &AboutBox::statusPictureDone);
        box.show();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), replaced);
        // Exactly one request per box shown; a retry would show up here.
        QCOMPARE(server_->requests, 1);
        QCOMPARE(fileColour(), replaced ? QColor(Qt::red) : QColor(Qt::blue));
        QVERIFY(box.statusPicture()->movie());
        QVERIFY(box.statusPicture()->movie()->isValid());
        QCOMPARE(box.statusPicture()->movie()->currentImage().pixelColor(0, 0),
                 replaced ? QColor(Qt::red) : QColor(Qt::blue));
    }

    void noEarlierPictureAndFailedDownloadShowsNothing()
    {
        QFile::remove(StatusPicturePath());
        server_->status = 404;
        AboutBox box;
        QSignalSpy done(&box, &AboutBox::statusPictureDone);
        // The box is never shown here, and the signal still comes.
        QVERIFY(done.wait(10000));
        QVERIFY(!box.statusPicture()->movie());
        QVERIFY(!QFile::exists(StatusPicturePath()));
    }

    // A server that never answers: the box keeps working while it waits, and after the
    // transfer time-out the earlier picture is still there.
    void slowServerNeverFreezesTheBox()
    {
        QVERIFY(StoreStatusPicture(gifPicture(Qt::blue)));
        server_->hang = true;
        AboutBox::Hooks hooks;
        // 1500 ms in place of the default 30000, so the time-out comes within the test's wait.
        hooks.transferTimeoutMs = 1500;
        AboutBox box(nullptr, hooks);
        QSignalSpy done(&box, &AboutBox::statusPictureDone);
        box.show();
        QTRY_VERIFY(box.isDownloading());
        // Events keep flowing during the download.
        int ticks = 0;
        // A 20 ms timer ticking more than 10 times across a wait of about 1.5 s shows the event
        // loop kept running; a blocking download would leave ticks at 0.
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(20);
        QVERIFY(done.wait(10000));
        QVERIFY(ticks > 10);
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(fileColour(), QColor(Qt::blue));
        QVERIFY(box.statusPicture()->movie());
    }

    void closingDuringDownload()
    {
        server_->hang = true;
        // QPointer turns null once the box is deleted, which the close through Command1 is
        // expected to bring about; a plain pointer would dangle.
        QPointer<AboutBox> box = new AboutBox;
        box->show();
        QTRY_VERIFY(box->isDownloading());
        QTRY_COMPARE(server_->requests, 1); // the request is out and unanswered
        box->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        // Closing ends the download there and then, before the box is gone.
        QVERIFY(!box || !box->isDownloading());
        QTRY_VERIFY(!box);
        QTRY_VERIFY(server_->connectionClosed);
        // No busy cursor is left over from the download.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void downloadIsBounded_data()
    {
        QTest::addColumn<PictureServer::Body>("kind");
        QTest::addColumn<int>("transferTimeoutMs");
        QTest::addColumn<int>("deadlineMs");
        // The time-outs a row does not test are far beyond the wait for the end.
        // clang-format off
        QTest::newRow("endless fast chunks") << PictureServer::Body::EndlessChunks << 60000 << 60000;
        QTest::newRow("endless stream without length") << PictureServer::Body::EndlessStream << 60000 << 60000;
        QTest::newRow("2 MB announced") << PictureServer::Body::BigLength << 60000 << 60000;
        QTest::newRow("a byte now and then") << PictureServer::Body::Trickle << 1000 << 1500;
        // clang-format on
    }

    // However the server sends, the download ends: at 1 MB or at its one deadline. The earlier
    // picture stays.
    void downloadIsBounded()
    {
        QFETCH(PictureServer::Body, kind);
        QFETCH(int, transferTimeoutMs);
        QFETCH(int, deadlineMs);
        QVERIFY(StoreStatusPicture(gifPicture(Qt::blue)));
        server_->kind = kind;
        server_->body = gifPicture(Qt::red);
        AboutBox::Hooks hooks;
        hooks.transferTimeoutMs = transferTimeoutMs;
        hooks.deadlineMs = deadlineMs;
        AboutBox box(nullptr, hooks);
        QSignalSpy done(&box, &AboutBox::statusPictureDone);
        box.show();
        QVERIFY(done.wait(15000));
        QCOMPARE(done.first().first().toBool(), false);
        QTRY_VERIFY(server_->connectionClosed);
        QCOMPARE(fileColour(), QColor(Qt::blue));
    }

    void noAddressNoDownload()
    {
        // An address that is not http or https makes no request, yet the box still reports that it
        // is done.
        InstallSettings::setValue(QStringLiteral("MakerStatusPictureAddress"), QStringLiteral("file:///etc/passwd"));
        AboutBox box;
        QSignalSpy done(&box, &AboutBox::statusPictureDone);
        QVERIFY(done.wait(5000));
        QCOMPARE(server_->requests, 0);
    }

    void linksOpenOnlyForWebAddresses_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.example.com/home" << true;
        QTest::newRow("http") << "http://www.example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
        // clang-format on
    }

    void linksOpenOnlyForWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        InstallSettings::setValue(QStringLiteral("MakerWebAddress"), address);
        InstallSettings::setValue(QStringLiteral("MakerChatAddress"), address);
        // An empty status address keeps this test free of any download.
        InstallSettings::setValue(QStringLiteral("MakerStatusPictureAddress"), QString());
        LinkRecorder rec;
        // Handlers for all four schemes catch every open the box attempts; they are removed
        // afterwards so later tests open nothing through the recorder.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &rec, "open");
        AboutBox box;
        box.show();
        click(box.homePageLink());
        click(box.chatLink());
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Both links use the same address, so both open or neither does: 2 or 0.
        QCOMPARE(rec.opened.size(), opened ? 2 : 0);
        if (opened)
            QCOMPARE(rec.opened.first(), QUrl(address));
    }

    void storeIsAtomic()
    {
        QVERIFY(StoreStatusPicture(gifPicture(Qt::blue)));
        // The six bytes of a GIF signature alone are refused and leave the blue picture in place.
        QVERIFY(!StoreStatusPicture(QByteArray("GIF89a"))); // too short to be a picture
        QCOMPARE(fileColour(), QColor(Qt::blue));
        // The folder holds no half-written copies.
        const QStringList names = QDir(folder_->path()).entryList({QStringLiteral("QQ.gif*")}, QDir::Files);
        QCOMPARE(names, QStringList{"QQ.gif"});
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<PictureServer> server_;
};

RZ_WIDGET_TEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
