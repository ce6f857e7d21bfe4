#include "platform/request_connection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz {

namespace {

// A connection that is not done with in this long is dropped.
constexpr int kConnectionLifetimeMs = 30000;
constexpr qsizetype kReadChunkBytes = 64 * 1024;

// The sender has closed its end: nothing it sent is answered or taken.
bool senderHasGone(int descriptor)
{
    pollfd p{descriptor, 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace

RequestConnection::RequestConnection(int descriptor, std::shared_ptr<qint64> allHeld, qint64 maxHeld, QObject *parent)
    : QObject(parent), descriptor_(descriptor), allHeld_(std::move(allHeld)), maxHeld_(maxHeld)
{
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &RequestConnection::readAvailable);
    QTimer::singleShot(kConnectionLifetimeMs, this, &RequestConnection::drop);
}

RequestConnection::~RequestConnection() { close(); }

void RequestConnection::drop()
{
    if (awaiting_ && readConfirmation() == Confirmation::Given)
        takeAwaited();
    end();
}

void RequestConnection::readAvailable()
{
    if (ended())
        return;
    if (awaiting_) {
        const Confirmation confirmation = readConfirmation();
        if (confirmation == Confirmation::NotYet)
            return;
        if (confirmation == Confirmation::Given)
            takeAwaited();
        end();
        return;
    }
    QByteArray chunk(kReadChunkBytes, Qt::Uninitialized);
    const ssize_t n = ::recv(descriptor_, chunk.data(), size_t(chunk.size()), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) { // the sender went before its message was whole
        end();
        return;
    }
    chunk.truncate(n);
    reader_.feed(chunk);
    QString topic, text;
    switch (reader_.next(topic, text)) {
    case RequestMessageReader::Result::NeedMore:
        hold(reader_.heldBytes());
        // Many senders of unfinished messages would hold memory without end: the one that goes
        // beyond the bound of all is dropped, and what it held with it.
        if (*allHeld_ > maxHeld_)
            end();
        return;
    case RequestMessageReader::Result::Broken: end(); return;
    case RequestMessageReader::Result::Message:
        // One message per connection: whatever follows it is never read.
        hold(reader_.heldBytes());
        const bool confirming = reader_.confirms();
        reader_ = RequestMessageReader();
        answer(topic, text, confirming);
        return;
    }
}

void RequestConnection::answer(const QString &topic, const QString &text, bool confirming)
{
    if (senderHasGone(descriptor_)) {
        end();
        return;
    }
    // The topic's answer may run events; this connection is not read meanwhile.
    notifier_->setEnabled(false);
    const QPointer<RequestConnection> self(this);
    std::optional<AcceptedRequestText> accepted = AcceptRequestText(topic, text);
    if (!self || ended())
        return;
    const char answer = accepted ? kRequestAccepted : kRequestRefused;
    // A sender that has gone meanwhile cannot be answered: its text is not taken.
    const bool answered = ::send(descriptor_, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
    if (answered && accepted && confirming) {
        awaiting_ = std::move(accepted);
        notifier_->setEnabled(true);
        return;
    }
    if (answered && accepted)
        TakeRequestText(std::move(*accepted));
    end();
}

RequestConnection::Confirmation RequestConnection::readConfirmation()
{
    char word = 0;
    const ssize_t n = ::recv(descriptor_, &word, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return Confirmation::NotYet;
    // Anything else than the word, or the end of the connection: the sender gave up.
    return n == 1 && word == kRequestConfirmed ? Confirmation::Given : Confirmation::Withheld;
}

void RequestConnection::takeAwaited()
{
    AcceptedRequestText taken = std::move(*awaiting_);
    awaiting_.reset();
    TakeRequestText(std::move(taken));
}

void RequestConnection::hold(qint64 bytes)
{
    *allHeld_ += bytes - held_;
    held_ = bytes;
}

void RequestConnection::close()
{
    if (descriptor_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(descriptor_);
    descriptor_ = -1;
    awaiting_.reset();
    hold(0);
}

void RequestConnection::end()
{
    if (ended())
        return;
    close();
    deleteLater();
}

} // namespace rz
