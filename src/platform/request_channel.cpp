#include "platform/request_channel.h"

#include "platform/request_connection.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rz {

namespace {

constexpr int kElectionRetryMs = 20;
constexpr int kHandOverRetryMs = 100;
constexpr int kListenBacklog = 50;
// After a failure to accept with nothing to drop, or to listen: the next try.
constexpr int kListenAgainMs = 500;

// The channel's folder is the user's own: a folder (not a link to one) owned by this user that
// nobody else may enter (mode 0700), made so when it is missing. Anything else is never used: a
// folder another user made beforehand could hold a socket of theirs.
bool privateChannelFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}

// The process at the other end of a connected socket runs as this user.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::geteuid();
}

} // namespace

RequestChannelPlace RequestChannelPlaceFor(const QString &programFolder)
{
    // The runtime folder is the user's by its definition; without one, a folder of the user's own in
    // the temp folder. Either is checked before it is used, never trusted by its name.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/rarizavezev-") + QString::number(::getuid());
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    const QString base =
        folder + QStringLiteral("/RariZavezev-") + QString::number(::getuid()) + QLatin1Char('-') + key;
    return {base + QStringLiteral(".socket"), base + QStringLiteral(".lock")};
}

RequestChannelAnswer SendRequestText(const QString &socketPath, const QString &topic, const QString &text,
                                     int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return RequestChannelAnswer::NoServer;
    // A server of another user is none: the text is never sent to it.
    if (!peerIsThisUser(socket))
        return RequestChannelAnswer::NoServer;
    socket.write(EncodeConfirmingRequestMessage(topic, text));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return RequestChannelAnswer::NoServer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return RequestChannelAnswer::NoServer;
    char answer = 0;
    socket.getChar(&answer);
    if (answer != kRequestAccepted)
        return RequestChannelAnswer::Refused;
    // The server takes the text once it hears that the accept arrived; written straight to the
    // socket, so that whether it left is known here and now.
    const char confirmed = kRequestConfirmed;
    if (::send(static_cast<int>(socket.socketDescriptor()), &confirmed, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1)
        return RequestChannelAnswer::NoServer;
    return RequestChannelAnswer::Accepted;
}

bool HandRequestTextOver(const QString &socketPath, const QStringList &topics, const QString &text, int patienceMs,
                         int attemptMs)
{
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        bool refused = false;
        for (const QString &topic : topics) {
            const RequestChannelAnswer answer = SendRequestText(socketPath, topic, text, attemptMs);
            if (answer == RequestChannelAnswer::Accepted)
                return true;
            refused = refused || answer == RequestChannelAnswer::Refused;
        }
        if (!refused || deadline.hasExpired())
            return false;
        QThread::msleep(kHandOverRetryMs);
    }
}

RequestChannel::RequestChannel(RequestChannelPlace place, QObject *parent)
    : QObject(parent), place_(std::move(place)), lock_(place_.lockPath)
{
    // The lock lasts as long as this start runs; only a dead holder makes it stale.
    lock_.setStaleLockTime(0);
}

RequestChannel::~RequestChannel()
{
    if (listenAgain_) {
        stopListening();
        ::unlink(QFile::encodeName(place_.socketPath).constData());
    }
    for (RequestConnection *connection : findChildren<RequestConnection *>(Qt::FindDirectChildrenOnly))
        delete connection;
    if (lock_.isLocked())
        lock_.unlock();
}

bool RequestChannel::serverAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(place_.socketPath);
    const bool connected = probe.waitForConnected(500) && peerIsThisUser(probe);
    probe.abort();
    return connected;
}

RequestChannel::Role RequestChannel::open(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    if (!privateChannelFolder(QFileInfo(place_.socketPath).absolutePath())
        || !privateChannelFolder(QFileInfo(place_.lockPath).absolutePath()))
        return Role::Alone;
    for (;;) {
        if (serverAnswers())
            return Role::Client;
        if (lock_.tryLock(0)) {
            if (!listen()) {
                lock_.unlock();
                return Role::Alone;
            }
            listenAgain_ = new QTimer(this);
            listenAgain_->setSingleShot(true);
            listenAgain_->setInterval(kListenAgainMs);
            connect(listenAgain_, &QTimer::timeout, this, [this] {
                if (listener_ < 0 && !listen()) {
                    listenAgain_->start();
                    return;
                }
                listenerNotifier_->setEnabled(true);
            });
            return Role::Server;
        }
        if (lock_.error() == QLockFile::PermissionError || lock_.error() == QLockFile::UnknownError
            || deadline.hasExpired())
            return Role::Alone;
        // Another start holds the lock and is about to serve.
        QThread::msleep(kElectionRetryMs);
    }
}

bool RequestChannel::listen()
{
    const QByteArray path = QFile::encodeName(place_.socketPath);
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Holding the lock, any socket file left is a dead start's. The folder is the user's own:
    // nobody else can reach the socket before it is made the user's alone.
    ::unlink(path.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    if (::chmod(path.constData(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    listener_ = fd;
    listenerNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &RequestChannel::acceptConnection);
    return true;
}

void RequestChannel::stopListening()
{
    delete listenerNotifier_;
    listenerNotifier_ = nullptr;
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
}

void RequestChannel::listenAgainLater()
{
    if (listenerNotifier_)
        listenerNotifier_->setEnabled(false);
    listenAgain_->start();
}

void RequestChannel::acceptConnection()
{
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EINTR || error == ECONNABORTED || error == EPROTO)
            return; // the next connection comes with the next activation
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            // No room for the connection waiting: the oldest held makes room, and the waiting one
            // is taken at the next activation. Else the channel waits for room and listens again.
            if (!dropOldestHeld())
                listenAgainLater();
            return;
        }
        // The listening socket itself failed: another in its place.
        stopListening();
        listenAgain_->start();
        return;
    }
    held_.removeIf([](const QPointer<RequestConnection> &c) { return !c || c->ended(); });
    if (held_.size() >= kMaxHeldRequestConnections)
        dropOldestHeld();
    held_.append(new RequestConnection(fd, heldBytes_, kMaxHeldRequestBytes, this));
}

bool RequestChannel::dropOldestHeld()
{
    while (!held_.isEmpty()) {
        const QPointer<RequestConnection> oldest = held_.takeFirst();
        if (oldest && !oldest->ended()) {
            oldest->drop(); // its descriptor is free at once
            return true;
        }
    }
    return false;
}

} // namespace rz
