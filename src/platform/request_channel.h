#pragma once
// The request channel between starts of the program: one local socket per user and program
// folder, in the user's runtime folder. The first start serves it; a later start finds it,
// hands its text over and ends. A message is a topic and a text, each preceded by its length;
// the answer is one byte, accept or refuse (see request_topics.h for what the server does).
#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace rz {

inline constexpr qsizetype kMaxRequestTopicBytes = 256;
inline constexpr qsizetype kMaxRequestTextBytes = 4 * 1024 * 1024;
// What the server holds of messages not yet whole, all connections together: two messages of the
// largest size. A connection whose bytes would take it beyond is dropped.
inline constexpr qsizetype kMaxUnfinishedRequestBytes = 2 * (4 + kMaxRequestTopicBytes + 4 + kMaxRequestTextBytes);
// Connections that have sent no whole message yet, at most this many at once: a new one beyond
// drops the oldest, so that idle connections cannot take every descriptor the program may open.
inline constexpr int kMaxUnfinishedRequestConnections = 32;

// Where the channel of a program folder lives: the socket and the lock that elects its server.
struct RequestChannelPlace {
    QString socketPath;
    QString lockPath;
};
// In $XDG_RUNTIME_DIR (else in <temp folder>/rarizavezev-<user id>), named with the user id and a
// digest of the program folder, so two program folders are two programs. The folder is used only
// when it is the user's own, mode 0700 (see RequestChannel::open).
RequestChannelPlace RequestChannelPlaceFor(const QString &programFolder);

// One message on the wire: 32-bit big-endian length and UTF-8 bytes of the topic, then the same
// for the text.
QByteArray EncodeRequestMessage(const QString &topic, const QString &text);

// Takes the bytes of a connection as they arrive and cuts messages out of them.
class RequestMessageReader {
public:
    enum class Result {
        NeedMore, // no whole message yet
        Message,  // topic and text set
        Broken,   // a length beyond the limits: the connection is dropped
    };
    void feed(const QByteArray &bytes) { buffer_ += bytes; }
    Result next(QString &topic, QString &text);
    // The bytes held of a message not yet whole (once next() has said NeedMore).
    qsizetype heldBytes() const { return buffer_.size(); }

private:
    QByteArray buffer_;
    qsizetype taken_ = 0; // bytes of whole messages at the front, handed out
};

enum class RequestChannelAnswer { Accepted, Refused, NoServer };

// Sends one text to one topic and waits at most timeoutMs for the answer (blocking). A server run
// by another user is no server: nothing is sent to it.
RequestChannelAnswer SendRequestText(const QString &socketPath, const QString &topic, const QString &text,
                                     int timeoutMs = 5000);

// A start's text to the running instance: each topic in turn until one takes it. While every
// topic refuses (an instance still starting offers none yet) the round is tried again until
// patienceMs have passed. True when a topic took the text.
bool HandRequestTextOver(const QString &socketPath, const QStringList &topics, const QString &text,
                         int patienceMs = 3000);

class RequestChannel : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Server, // this start serves the channel
        Client, // another start serves it: hand the text over and end
        Alone,  // no channel could be served or found; the program runs on without one
    };

    explicit RequestChannel(RequestChannelPlace place, QObject *parent = nullptr);
    ~RequestChannel() override;

    // Finds the running server or becomes it. The lock elects one server among starts at the
    // same moment; a lock or socket left by a start that died is cleared. Waits at most waitMs
    // for a start that holds the lock to begin serving. Alone when the channel's folder is not
    // the user's own (another owner, a link, open to others): there is no other place to go.
    // The server keeps listening for as long as it runs: a connection it has no descriptor for
    // takes the place of the oldest that has sent nothing whole, or waits until there is room.
    Role open(int waitMs = 5000);
    const RequestChannelPlace &place() const { return place_; }

private:
    bool listen();
    void stopListening();
    void acceptConnection();
    void listenAgainLater();
    void serve(QLocalSocket *socket);
    bool dropOldestUnfinished();
    bool serverAnswers() const;

    RequestChannelPlace place_;
    QLockFile lock_;
    int listener_ = -1; // the listening socket, while serving
    QSocketNotifier *listenerNotifier_ = nullptr;
    QTimer *listenAgain_ = nullptr; // after a failure to accept or to listen
    // Connections that have sent no whole message yet, oldest first.
    QList<QPointer<QLocalSocket>> unfinished_;
    // The bytes of unfinished messages all connections hold; shared with the connections.
    std::shared_ptr<qint64> unfinishedBytes_ = std::make_shared<qint64>(0);
};

} // namespace rz
