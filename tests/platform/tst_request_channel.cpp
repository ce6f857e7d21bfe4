// The request channel: messages on the wire, the election of one server, the topics' answers
// given at once and the texts run afterwards from the event loop, one at a time; one message per
// connection, every connection held within the bound, a text taken only from a sender that has
// its answer, and at most once.
#include "rz_test.h"

#include "platform/request_channel.h"
#include "platform/request_topics.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rz;

namespace {

const QString kTopic = QStringLiteral("TestTopic");

struct Sent {
    QString topic;
    QString text;
};

// A client in a thread of its own, as a second start would be; the server's thread keeps
// running its events meanwhile.
RequestChannelAnswer sendFromElsewhere(const QString &socketPath, const QString &topic, const QString &text)
{
    RequestChannelAnswer answer = RequestChannelAnswer::NoServer;
    std::unique_ptr<QThread> client(QThread::create([&] { answer = SendRequestText(socketPath, topic, text, 5000); }));
    client->start();
    while (!client->wait(5))
        QCoreApplication::processEvents();
    return answer;
}

// The pid of a process that has ended.
qint64 deadProcessId()
{
    QProcess p;
    qint64 pid = 0;
    QObject::connect(&p, &QProcess::started, [&] { pid = p.processId(); });
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return pid;
}

// Set in the child that serves the channel with few descriptors to spare: the channel's folder.
constexpr const char *kScarceServerFolder = "RZ_REQUEST_CHANNEL_SCARCE_SERVER";
// What the child leaves itself of descriptors: fewer than the unfinished connections the channel
// holds, so that its accept fails first.
constexpr int kScarceSpareDescriptors = 4;

// This process's limit on open files: lowered so that only kScarceSpareDescriptors more can be
// opened (the limit that leaves that many of the lowest free numbers), or put back.
bool leaveFewDescriptors(bool few)
{
    static rlimit before{};
    rlimit files{};
    if (!few) {
        files = before;
    } else {
        ::getrlimit(RLIMIT_NOFILE, &before);
        int limit = 0;
        for (int spare = 0; spare < kScarceSpareDescriptors; ++limit)
            if (::fcntl(limit, F_GETFD) < 0)
                ++spare;
        files = before;
        files.rlim_cur = rlim_t(limit);
    }
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

// The child: serves the channel and writes out each text that arrives. The first leaves it few
// descriptors, the second ends it. The sanitizers' checks open descriptors of their own the first
// time they meet a call: the first text has them meet the server's calls with room to spare, and
// the end has its room back.
int serveWithScarceDescriptors(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = qEnvironmentVariable(kScarceServerFolder);
    RequestChannel channel({folder + QStringLiteral("/channel.socket"), folder + QStringLiteral("/channel.lock")});
    if (channel.open() != RequestChannel::Role::Server)
        return 2;
    QObject window;
    OfferRequestTopic(kTopic, &window, {});
    static int texts = 0;
    SetRequestTopicHandler(kTopic, [](QObject *, const QString &text) {
        const bool first = ++texts == 1;
        if (!leaveFewDescriptors(first))
            QCoreApplication::exit(3);
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        if (!first)
            QCoreApplication::quit();
    });
    std::printf("serving\n");
    std::fflush(stdout);
    return app.exec();
}

// A connection made by hand, as another program may make it; it sends only what it is told to
// and is closed with the object.
struct HandMadeConnection {
    int fd = -1;
    bool ended = false; // the server ended the connection
    explicit HandMadeConnection(const QString &socketPath)
    {
        const QByteArray path = QFile::encodeName(socketPath);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof address.sun_path - 1));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~HandMadeConnection() { close(); }
    HandMadeConnection(const HandMadeConnection &) = delete;
    HandMadeConnection &operator=(const HandMadeConnection &) = delete;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    bool send(const QByteArray &bytes)
    {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What the server sends, up to `bytes` of it or until it ends the connection, while this
    // thread's events run; what came by timeoutMs.
    QByteArray receive(qsizetype bytes, int timeoutMs)
    {
        QByteArray received;
        const QDeadlineTimer deadline(timeoutMs);
        while (received.size() < bytes && !ended && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 5) <= 0)
                continue;
            char chunk[256];
            const ssize_t n =
                ::recv(fd, chunk, size_t(std::min<qsizetype>(bytes - received.size(), sizeof chunk)), MSG_DONTWAIT);
            if (n > 0)
                received.append(chunk, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                ended = true;
        }
        return received;
    }
};

// Longer than any answer takes, shorter than the 30 s after which the server drops any
// connection: a connection still open then was kept open by the server.
constexpr int kServerEndsItMs = 20000;

} // namespace

class TestRequestChannel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runtime_ = std::make_unique<QTemporaryDir>();
        place_ = {runtime_->filePath("channel.socket"), runtime_->filePath("channel.lock")};
        received_.clear();
        window_ = std::make_unique<QObject>();
        OfferRequestTopic(kTopic, window_.get(), [this] { return accepting_; });
        SetRequestTopicHandler(kTopic, [this](QObject *w, const QString &text) {
            QCOMPARE(w, window_.get());
            received_ << text;
        });
        accepting_ = true;
    }

    void cleanup()
    {
        SetRequestTopicHandler(kTopic, {});
        window_.reset();
        QTRY_COMPARE(PendingRequestTexts(), 0);
    }

    void wireMessages_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("seven bytes at a time") << 7;
        QTest::newRow("all at once") << 100000;
    }

    // Messages come out whole and in order however the bytes arrive.
    void wireMessages()
    {
        QFETCH(int, chunkSize);
        const QList<Sent> sent{{kLoginTopic, QStringLiteral("0,快递单,1,张三,李四,用途")},
                               {kPrintTopic, QString()},
                               {kMainTopic, QString(5000, QChar(u'票'))}};
        QByteArray wire;
        for (const Sent &s : sent)
            wire += EncodeRequestMessage(s.topic, s.text);
        RequestMessageReader reader;
        QList<Sent> got;
        for (qsizetype at = 0; at < wire.size(); at += chunkSize) {
            reader.feed(wire.mid(at, chunkSize));
            QString topic, text;
            RequestMessageReader::Result r;
            while ((r = reader.next(topic, text)) == RequestMessageReader::Result::Message)
                got << Sent{topic, text};
            QCOMPARE(r, RequestMessageReader::Result::NeedMore);
        }
        QCOMPARE(got.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            QCOMPARE(got[i].topic, sent[i].topic);
            QCOMPARE(got[i].text, sent[i].text);
        }
    }

    void brokenLengths_data()
    {
        QTest::addColumn<quint32>("topicBytes");
        QTest::addColumn<quint32>("textBytes");
        QTest::newRow("topic too long") << quint32(kMaxRequestTopicBytes + 1) << 0u;
        QTest::newRow("text too long") << 4u << quint32(kMaxRequestTextBytes + 1);
        QTest::newRow("4 GB text") << 4u << 0xFFFFFFFFu;
    }

    // A length beyond the limits breaks the connection before any of it is held in memory.
    void brokenLengths()
    {
        QFETCH(quint32, topicBytes);
        QFETCH(quint32, textBytes);
        QByteArray wire(4, '\0');
        qToBigEndian(topicBytes, wire.data());
        wire += QByteArray(qMin<quint32>(topicBytes, 300), 'T');
        QByteArray text(4, '\0');
        qToBigEndian(textBytes, text.data());
        wire += text;
        RequestMessageReader reader;
        reader.feed(wire);
        QString topic, body;
        QCOMPARE(reader.next(topic, body), RequestMessageReader::Result::Broken);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("offered, taking texts") << kTopic << true << true;
        QTest::newRow("offered, window hidden") << kTopic << false << false;
        QTest::newRow("nobody offers it") << QStringLiteral("RariZavezevNone") << true << false;
    }

    // The answer depends on the topic alone; the text runs afterwards, once.
    void answers()
    {
        QFETCH(QString, topic);
        QFETCH(bool, accepting);
        QFETCH(bool, accepted);
        accepting_ = accepting;
        QCOMPARE(AnswerRequestText(topic, QStringLiteral("text")), accepted);
        QVERIFY(received_.isEmpty()); // never inside the answer
        QTest::qWait(50);
        QCOMPARE(received_, accepted ? QStringList{"text"} : QStringList());
    }

    void topicWithoutHandlerRefuses()
    {
        SetRequestTopicHandler(kTopic, {});
        QVERIFY(!AnswerRequestText(kTopic, QStringLiteral("text")));
    }

    void withdrawnOrGoneTopicRefuses()
    {
        WithdrawRequestTopic(kTopic, this); // not the window that offered it: stays
        QVERIFY(AnswerRequestText(kTopic, QStringLiteral("a")));
        WithdrawRequestTopic(kTopic, window_.get());
        QVERIFY(!AnswerRequestText(kTopic, QStringLiteral("b")));
        QTRY_COMPARE(received_, QStringList{"a"});
        OfferRequestTopic(kTopic, window_.get(), {});
        window_.reset();
        QVERIFY(!AnswerRequestText(kTopic, QStringLiteral("c")));
    }

    // A window closed before its text's turn takes the text with it.
    void windowGoneBeforeItsTurn()
    {
        QVERIFY(AnswerRequestText(kTopic, QStringLiteral("late")));
        window_.reset();
        QTest::qWait(50);
        QVERIFY(received_.isEmpty());
    }

    // Texts wait while a modal window is up (a message box), then run in the order they came.
    void waitForModalWindow()
    {
        QWindow box;
        box.setModality(Qt::ApplicationModal);
        box.show();
        QTRY_VERIFY(QGuiApplication::modalWindow());
        QVERIFY(AnswerRequestText(kTopic, QStringLiteral("first")));
        QVERIFY(AnswerRequestText(kTopic, QStringLiteral("second")));
        QTest::qWait(200);
        QVERIFY(received_.isEmpty());
        box.close();
        QTRY_COMPARE(received_, (QStringList{"first", "second"}));
    }

    // Nor do they run inside a handler that runs an event loop of its own.
    void waitForNestedEventLoop()
    {
        QStringList seenInside{"not run"};
        QTimer::singleShot(0, this, [&] {
            QVERIFY(AnswerRequestText(kTopic, QStringLiteral("text")));
            QEventLoop inner;
            QTimer::singleShot(200, &inner, &QEventLoop::quit);
            inner.exec();
            seenInside = received_;
        });
        QEventLoop outer;
        QTimer::singleShot(400, &outer, &QEventLoop::quit);
        outer.exec();
        QCOMPARE(seenInside, QStringList());
        QTRY_COMPARE(received_, QStringList{"text"});
    }

    // The first start serves; a later one finds it and its text arrives with an answer.
    void serverAndClient()
    {
        RequestChannel first(place_);
        QCOMPARE(first.open(), RequestChannel::Role::Server);
        RequestChannel second(place_);
        QCOMPARE(second.open(), RequestChannel::Role::Client);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("请求")), RequestChannelAnswer::Accepted);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kPrintTopic, QStringLiteral("x")), RequestChannelAnswer::Refused);
        QTRY_COMPARE(received_, QStringList{"请求"});
        // The socket is for this user only.
        QCOMPARE(QFile::permissions(place_.socketPath)
                     & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                 QFile::Permissions());
    }

    // A sender that breaks the format is cut off; the server goes on serving.
    void brokenSenderIsCutOff()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        QLocalSocket bad;
        bad.connectToServer(place_.socketPath);
        QVERIFY(bad.waitForConnected(2000));
        bad.write(QByteArray("\xff\xff\xff\xff", 4));
        bad.flush();
        QTRY_COMPARE(bad.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("good")), RequestChannelAnswer::Accepted);
    }

    // Senders of unfinished messages hold no more than the bound in all: the one whose bytes go
    // beyond it is dropped (here eight hold a little over a quarter of it each: all but three are
    // dropped), and a whole request still gets through.
    void unfinishedMessagesAreBoundInAll()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        const QByteArray topic = kTopic.toUtf8();
        QByteArray unfinished(4, '\0');
        qToBigEndian(quint32(topic.size()), unfinished.data());
        unfinished += topic;
        unfinished += QByteArray(4, '\0');
        qToBigEndian(quint32(kMaxRequestTextBytes), unfinished.data() + unfinished.size() - 4);
        unfinished += QByteArray(kMaxHeldRequestBytes / 4 + 1 - unfinished.size(), 'x');
        std::array<QLocalSocket, 8> senders;
        for (QLocalSocket &sender : senders) {
            sender.connectToServer(place_.socketPath);
            QVERIFY(sender.waitForConnected(5000));
            sender.write(unfinished);
        }
        auto connected = [&senders] {
            return std::count_if(senders.begin(), senders.end(),
                                 [](const QLocalSocket &s) { return s.state() == QLocalSocket::ConnectedState; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(connected(), 3, 20000);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("good")), RequestChannelAnswer::Accepted);
        QTRY_COMPARE(received_, QStringList{"good"});
        QCOMPARE(connected(), 3);
    }

    // One message per connection: the server answers it and ends the connection, whatever the
    // sender does after; an accept to a confirming sender is taken once it confirms.
    void connectionEndsOnceAnswered_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("taken");
        const QString none = QStringLiteral("RariZavezevNone");
        QTest::newRow("plain, accepted") << EncodeRequestMessage(kTopic, "甲") << false << QByteArray("A")
                                         << QStringList{"甲"};
        QTest::newRow("plain, refused") << EncodeRequestMessage(none, "乙") << false << QByteArray("R")
                                        << QStringList();
        QTest::newRow("plain, a second message after the first")
            << EncodeRequestMessage(kTopic, "一") + EncodeRequestMessage(kTopic, "二") << false << QByteArray("A")
            << QStringList{"一"};
        QTest::newRow("confirming, confirmed")
            << EncodeConfirmingRequestMessage(kTopic, "丙") << true << QByteArray("A") << QStringList{"丙"};
        QTest::newRow("confirming, refused")
            << EncodeConfirmingRequestMessage(none, "丁") << false << QByteArray("R") << QStringList();
    }
    void connectionEndsOnceAnswered()
    {
        QFETCH(QByteArray, wire);
        QFETCH(bool, confirm);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, taken);
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        HandMadeConnection sender(place_.socketPath);
        QVERIFY(sender.send(wire));
        QCOMPARE(sender.receive(1, kServerEndsItMs), answer);
        if (confirm)
            QVERIFY(sender.send(QByteArray(1, kRequestConfirmed)));
        QCOMPARE(sender.receive(100, kServerEndsItMs), QByteArray());
        QVERIFY(sender.ended);
        // What the connection had taken was queued before it ended.
        QTRY_COMPARE(received_, taken);
        QCOMPARE(PendingRequestTexts(), 0);
    }

    // Every connection the server holds counts against the bound, the oldest dropped first:
    // connections that sent nothing, and those that were accepted and never confirm, whose texts
    // are never taken. One that was answered is not held. A whole request still gets through.
    void heldConnectionsAreBound()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        QLocalSocket answered;
        answered.connectToServer(place_.socketPath);
        QVERIFY(answered.waitForConnected(5000));
        answered.write(EncodeRequestMessage(kTopic, QStringLiteral("先")));
        QTRY_COMPARE(answered.bytesAvailable(), qint64(1));
        QTRY_COMPARE(answered.state(), QLocalSocket::UnconnectedState);
        std::array<QLocalSocket, kMaxHeldRequestConnections + 3> held;
        for (int i = 0; i < int(held.size()); ++i) {
            QLocalSocket &socket = held[size_t(i)];
            socket.connectToServer(place_.socketPath);
            QVERIFY(socket.waitForConnected(5000));
            if (i % 2) { // accepted, never confirmed
                socket.write(EncodeConfirmingRequestMessage(kTopic, QStringLiteral("未确认%1").arg(i)));
                QTRY_COMPARE(socket.bytesAvailable(), qint64(1));
                QCOMPARE(socket.read(1), QByteArray(1, kRequestAccepted));
            }
        }
        auto stillConnected = [&held] {
            QList<int> connected;
            for (int i = 0; i < int(held.size()); ++i)
                if (held[size_t(i)].state() == QLocalSocket::ConnectedState)
                    connected << i;
            return connected;
        };
        QList<int> newest;
        for (int i = 3; i < int(held.size()); ++i)
            newest << i;
        QTRY_COMPARE(stillConnected(), newest);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("good")), RequestChannelAnswer::Accepted);
        QTRY_COMPARE(received_, (QStringList{"先", "good"}));
        // The request's own connection took the place of the oldest left.
        newest.removeFirst();
        QTRY_COMPARE(stillConnected(), newest);
        QCOMPARE(PendingRequestTexts(), 0);
    }

    // A sender that gave up before it learnt its answer never has its text taken, however late
    // the server comes to it; the request after it is taken.
    void senderThatGaveUpIsNotTaken_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::newRow("timed out while the server was busy") << "timed out";
        QTest::newRow("tried three topics while the server was busy") << "three topics";
        QTest::newRow("closed after its whole message") << "closed";
        QTest::newRow("closed after the accept, without confirming") << "unconfirmed";
    }
    void senderThatGaveUpIsNotTaken()
    {
        QFETCH(QString, sender);
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        const QString text = QStringLiteral("放弃的请求");
        if (sender == u"timed out" || sender == u"three topics") {
            // This thread runs no events until the sender has given up.
            RequestChannelAnswer answer = RequestChannelAnswer::Accepted;
            bool handedOver = true;
            std::unique_ptr<QThread> client(QThread::create([&] {
                if (sender == u"timed out")
                    answer = SendRequestText(place_.socketPath, kTopic, text, 100);
                else
                    handedOver = HandRequestTextOver(place_.socketPath, {kTopic, kTopic, kTopic}, text, 3000, 100);
            }));
            client->start();
            QVERIFY(client->wait(60000));
            QVERIFY(sender == u"timed out" ? answer == RequestChannelAnswer::NoServer : !handedOver);
        } else if (sender == u"closed") {
            HandMadeConnection plain(place_.socketPath);
            QVERIFY(plain.send(EncodeRequestMessage(kTopic, text)));
        } else {
            HandMadeConnection confirming(place_.socketPath);
            QVERIFY(confirming.send(EncodeConfirmingRequestMessage(kTopic, text)));
            QCOMPARE(confirming.receive(1, kServerEndsItMs), QByteArray(1, kRequestAccepted));
        }
        // Served in the order they came: the one that gave up is done with before the next.
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("good")), RequestChannelAnswer::Accepted);
        QTRY_COMPARE(received_, QStringList{"good"});
        QCOMPARE(PendingRequestTexts(), 0);
    }

    // A start tries the topics in turn; each of the first two is answered only once the start has
    // given up on it and gone on to the next. The text is taken once, by the last.
    void handOverTakenOnceAcrossTopics()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        const QStringList topics = RequestTopicOrder();
        QStringList asked, taken;
        for (const QString &topic : topics) {
            // Until the start has gone on to a later topic, this one gives no answer.
            OfferRequestTopic(topic, window_.get(), [&asked, topic, last = topics.last()] {
                asked << topic;
                const qsizetype before = asked.size();
                return topic == last || QTest::qWaitFor([&] { return asked.size() > before; }, 60000);
            });
            SetRequestTopicHandler(topic,
                                   [&taken, topic](QObject *, const QString &text) { taken << topic + ':' + text; });
        }
        const auto withdraw = qScopeGuard([&] {
            for (const QString &topic : topics) {
                SetRequestTopicHandler(topic, {});
                WithdrawRequestTopic(topic, window_.get());
            }
        });
        bool handedOver = false;
        std::unique_ptr<QThread> client(QThread::create(
            [&] { handedOver = HandRequestTextOver(place_.socketPath, topics, QStringLiteral("请求"), 3000, 300); }));
        client->start();
        while (!client->wait(5))
            QCoreApplication::processEvents();
        QVERIFY(handedOver);
        QCOMPARE(asked, topics);
        QTRY_COMPARE(taken, QStringList{topics.last() + ":请求"});
        QCOMPARE(PendingRequestTexts(), 0);
    }

    // The server's process at its limit of open files with connections, more than it can take:
    // idle ones, or ones that each sent a whole message and keep their end open without reading.
    // Its accept fails, yet it keeps listening: an idle one makes room, the oldest first, and an
    // answered one was ended at its answer; the text of a start after them arrives.
    void acceptFailureKeepsListening_data()
    {
        QTest::addColumn<bool>("wholeMessages");
        QTest::newRow("idle connections") << false;
        QTest::newRow("answered connections kept open by their senders") << true;
    }
    void acceptFailureKeepsListening()
    {
        QFETCH(bool, wholeMessages);
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kScarceServerFolder), runtime_->path());
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QCoreApplication::applicationFilePath(), {});
        const auto stop = qScopeGuard([&server] {
            if (server.state() != QProcess::NotRunning) {
                server.kill();
                server.waitForFinished();
            }
        });
        auto nextLine = [&server] {
            while (!server.canReadLine())
                if (!server.waitForReadyRead(60000))
                    return QString();
            return QString::fromUtf8(server.readLine());
        };
        QCOMPARE(nextLine(), QStringLiteral("serving\n"));
        QCOMPARE(SendRequestText(place_.socketPath, kTopic, QStringLiteral("先"), 60000),
                 RequestChannelAnswer::Accepted);
        QCOMPARE(nextLine(), QStringLiteral("先\n")); // and it has few descriptors left
        std::vector<std::unique_ptr<HandMadeConnection>> others;
        for (int i = 0; i < 5 * kScarceSpareDescriptors; ++i) {
            others.push_back(std::make_unique<HandMadeConnection>(place_.socketPath));
            // Each has its answer before the next comes, and keeps its end open.
            if (wholeMessages) {
                QVERIFY(others.back()->send(EncodeRequestMessage(QStringLiteral("RariZavezevNone"), "x")));
                QCOMPARE(others.back()->receive(1, kServerEndsItMs), QByteArray("R"));
            }
        }
        // At once, not once the server drops connections that have lasted too long.
        QCOMPARE(SendRequestText(place_.socketPath, kTopic, QStringLiteral("请求"), kServerEndsItMs),
                 RequestChannelAnswer::Accepted);
        QCOMPARE(nextLine(), QStringLiteral("请求\n"));
        QVERIFY(server.waitForFinished(60000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
    }

    // An instance still starting offers its topic a moment later: the text still arrives, once.
    void handOverWaitsForAStartingInstance()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        WithdrawRequestTopic(kTopic, window_.get());
        QTimer::singleShot(300, window_.get(), [this] { OfferRequestTopic(kTopic, window_.get(), {}); });
        bool taken = false;
        std::unique_ptr<QThread> client(QThread::create([&] {
            taken = HandRequestTextOver(place_.socketPath, {kLoginTopic, kTopic}, QStringLiteral("请求"), 3000);
        }));
        client->start();
        while (!client->wait(5))
            QCoreApplication::processEvents();
        QVERIFY(taken);
        QTRY_COMPARE(received_, QStringList{"请求"});
    }

    void handOverGivesUp()
    {
        RequestChannel server(place_);
        QCOMPARE(server.open(), RequestChannel::Role::Server);
        bool taken = true;
        std::unique_ptr<QThread> client(QThread::create(
            [&] { taken = HandRequestTextOver(place_.socketPath, {kLoginTopic}, QStringLiteral("x"), 300); }));
        client->start();
        while (!client->wait(5))
            QCoreApplication::processEvents();
        QVERIFY(!taken);
        QVERIFY(!HandRequestTextOver(runtime_->filePath("none.socket"), {kTopic}, QStringLiteral("x"), 300));
    }

    void noServerNoAnswer()
    {
        QCOMPARE(SendRequestText(place_.socketPath, kTopic, QStringLiteral("x"), 500), RequestChannelAnswer::NoServer);
    }

    // A start that died left its lock and its socket file: the next start serves.
    void deadStartIsReplaced()
    {
        {
            QLockFile lock(place_.lockPath);
            QVERIFY(lock.tryLock(0));
            QFile f(place_.lockPath);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            lines[0] = QByteArray::number(deadProcessId());
            // A lock file as a killed start leaves it: the holder never unlocked.
            QFile::remove(place_.lockPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(lines.join('\n'));
            f.close();
            QFile socketFile(place_.socketPath);
            QVERIFY(socketFile.open(QIODevice::WriteOnly));
        }
        RequestChannel next(place_);
        QCOMPARE(next.open(1000), RequestChannel::Role::Server);
        QCOMPARE(sendFromElsewhere(place_.socketPath, kTopic, QStringLiteral("after")), RequestChannelAnswer::Accepted);
    }

    // A live holder of the lock that never serves: the start gives up waiting and runs alone.
    void liveLockWithoutServer()
    {
        QLockFile held(place_.lockPath);
        QVERIFY(held.tryLock(0));
        RequestChannel other(place_);
        QCOMPARE(other.open(300), RequestChannel::Role::Alone);
    }

    // The channel lives only in a folder of the user's own. Without a runtime folder it is one in
    // the temp folder, made 0700; when another user made it first, or it is open to others or a
    // link, the start runs alone: there is no other place to go, the temp folder least of all.
    void channelFolderMustBeTheUsersOwn_data()
    {
        QTest::addColumn<QString>("beforehand");
        QTest::addColumn<int>("role");
        const int server = int(RequestChannel::Role::Server), alone = int(RequestChannel::Role::Alone);
        QTest::newRow("nothing: made for the user") << "" << server;
        QTest::newRow("another user's folder") << "owner" << alone;
        QTest::newRow("open to others") << "mode" << alone;
        QTest::newRow("a link to the user's own folder") << "link" << alone;
    }
    void channelFolderMustBeTheUsersOwn()
    {
        QFETCH(QString, beforehand);
        QFETCH(int, role);
        if (beforehand == u"owner" && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir temp;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmpdir = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
        });
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const RequestChannelPlace place = RequestChannelPlaceFor(QStringLiteral("/home/u/a"));
        const QString folder = QFileInfo(place.socketPath).absolutePath();
        QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(place.lockPath).absolutePath(), folder);
        const QByteArray path = QFile::encodeName(folder);
        if (beforehand == u"owner") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0); // nobody
        } else if (beforehand == u"mode") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chmod(path.constData(), 0755), 0);
        } else if (beforehand == u"link") {
            QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("own")));
            QCOMPARE(::chmod(QFile::encodeName(temp.filePath(QStringLiteral("own"))).constData(), 0700), 0);
            QVERIFY(QFile::link(temp.filePath(QStringLiteral("own")), folder));
        }
        RequestChannel channel(place);
        const bool serves = role == int(RequestChannel::Role::Server);
        QCOMPARE(int(channel.open(300)), role);
        QCOMPARE(QFileInfo::exists(place.socketPath), serves);
        struct stat st {};
        QCOMPARE(::lstat(path.constData(), &st), 0);
        if (serves)
            QCOMPARE(st.st_mode & 0777, 0700u);
        // Nothing went anywhere else.
        QStringList expected{QFileInfo(folder).fileName()};
        if (beforehand == u"link")
            expected << QStringLiteral("own");
        expected.sort();
        QCOMPARE(QDir(temp.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
        if (beforehand == u"link")
            QVERIFY(QDir(temp.filePath(QStringLiteral("own")))
                        .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // A socket served by another user gets no text: the sender asks who serves it first.
    void serverOfAnotherUserGetsNothing()
    {
        if (::geteuid() != 0)
            QSKIP("serving as another user needs root");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("planted.socket")));
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The planting user's server: calls safe after fork only, then _exit. It ends with 1
            // when a byte arrives, 0 when the sender goes without sending.
            ::close(ready[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
            if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(server, 1) != 0)
                ::_exit(4);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(5);
            const int client = ::accept(server, nullptr, nullptr);
            char byte = 0;
            ::_exit(::read(client, &byte, 1) > 0 ? 1 : 0);
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(SendRequestText(QString::fromLocal8Bit(socketPath), kTopic, QStringLiteral("请求"), 2000),
                 RequestChannelAnswer::NoServer);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void placeIsPerUserAndFolder()
    {
        const RequestChannelPlace a = RequestChannelPlaceFor(QStringLiteral("/home/u/a"));
        const RequestChannelPlace b = RequestChannelPlaceFor(QStringLiteral("/home/u/b"));
        QCOMPARE(RequestChannelPlaceFor(QStringLiteral("/home/u/a/")).socketPath, a.socketPath);
        QVERIFY(a.socketPath != b.socketPath);
        QVERIFY(a.socketPath.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/"));
        QVERIFY(a.socketPath.contains(QStringLiteral("-%1-").arg(::getuid())));
        QVERIFY(a.lockPath != a.socketPath);
    }

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    RequestChannelPlace place_;
    std::unique_ptr<QObject> window_;
    QStringList received_;
    bool accepting_ = true;
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kScarceServerFolder))
        return serveWithScarceDescriptors(argc, argv);
    rz::test::prepareEnvironment();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::installScriptedUi();
    TestRequestChannel tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return rz::test::runTests(tc, argc, argv);
}
#include "tst_request_channel.moc"
