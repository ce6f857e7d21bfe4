#pragma once
// The request channel between starts of the program: one local socket per user and program
// folder, in the user's runtime folder. The first start serves it; a later start finds it,
// hands its text over and ends. The messages and answers are in request_wire.h; what the server
// does with a text, in request_topics.h.
#include "platform/request_wire.h"

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;
class QTimer;

namespace rz {

class RequestConnection;

// What the server holds of messages whose text is not taken yet, all connections together: two
// messages of the largest size. A connection whose bytes would take it beyond is dropped.
inline constexpr qsizetype kMaxHeldRequestBytes = 2 * kMaxRequestMessageBytes;
// Connections the server holds at once, whatever they have sent: a new one beyond drops the
// oldest, so that no sender can take the descriptors the program needs.
inline constexpr int kMaxHeldRequestConnections = 32;

// Where the channel of a program folder lives: the socket and the lock that elects its server.
struct RequestChannelPlace {
    QString socketPath;
    QString lockPath;
};
// In $XDG_RUNTIME_DIR (else in <temp folder>/rarizavezev-<user id>), named with the user id and a
// digest of the program folder, so two program folders are two programs. The folder is used only
// when it is the user's own, mode 0700 (see RequestChannel::open).
RequestChannelPlace RequestChannelPlaceFor(const QString &programFolder);

enum class RequestChannelAnswer { Accepted, Refused, NoServer };

// Sends one text to one topic and waits at most timeoutMs for the answer (blocking); an accept
// is confirmed, and the text then counts as taken. NoServer when no answer came in time: the text
// is then never taken. A server run by another user is no server: nothing is sent to it.
RequestChannelAnswer SendRequestText(const QString &socketPath, const QString &topic, const QString &text,
                                     int timeoutMs = 5000);

// A start's text to the running instance: each topic in turn until one takes it, each try given
// attemptMs. While every topic refuses (an instance still starting offers none yet) the round is
// tried again until patienceMs have passed. True when a topic took the text; the text is taken
// at most once.
bool HandRequestTextOver(const QString &socketPath, const QStringList &topics, const QString &text,
                         int patienceMs = 3000, int attemptMs = 5000);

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
    // takes the place of the oldest it holds, or waits until there is room.
    Role open(int waitMs = 5000);
    const RequestChannelPlace &place() const { return place_; }

private:
    bool listen();
    void stopListening();
    void acceptConnection();
    void listenAgainLater();
    bool dropOldestHeld();
    bool serverAnswers() const;

    RequestChannelPlace place_;
    QLockFile lock_;
    int listener_ = -1; // the listening socket, while serving
    QSocketNotifier *listenerNotifier_ = nullptr;
    QTimer *listenAgain_ = nullptr; // after a failure to accept or to listen
    // The connections served, oldest first.
    QList<QPointer<RequestConnection>> held_;
    // The bytes all connections hold of texts not taken yet; shared with the connections.
    std::shared_ptr<qint64> heldBytes_ = std::make_shared<qint64>(0);
};

} // namespace rz
