#pragma once
// One connection the request channel serves: it reads one message, answers it and ends. The text
// of a confirming sender is taken once the sender says it has the accept; any other sender's once
// the accept has reached it while it is still connected.
#include "platform/request_topics.h"
#include "platform/request_wire.h"

#include <QObject>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace rz {

class RequestConnection : public QObject {
    Q_OBJECT
public:
    // Owns `descriptor`, an accepted connection, from here on: it is closed when the connection
    // ends, whatever ends it. `allHeld` counts the bytes all connections hold of texts not yet
    // taken; beyond `maxHeld` in all, the connection whose bytes went beyond is dropped.
    RequestConnection(int descriptor, std::shared_ptr<qint64> allHeld, qint64 maxHeld, QObject *parent);
    ~RequestConnection() override;
    RequestConnection(const RequestConnection &) = delete;
    RequestConnection &operator=(const RequestConnection &) = delete;

    bool ended() const { return descriptor_ < 0; }
    // Ends the connection to make room. A confirmation that has arrived is still honoured.
    void drop();

private:
    void readAvailable();
    void answer(const QString &topic, const QString &text, bool confirming);
    enum class Confirmation { NotYet, Given, Withheld };
    Confirmation readConfirmation();
    void takeAwaited();
    void hold(qint64 bytes);
    void close();
    void end();

    int descriptor_;
    QSocketNotifier *notifier_ = nullptr;
    RequestMessageReader reader_;
    // Accepted, waiting for the sender to confirm that it has the answer.
    std::optional<AcceptedRequestText> awaiting_;
    std::shared_ptr<qint64> allHeld_;
    qint64 maxHeld_;
    qint64 held_ = 0; // this connection's part of allHeld_
};

} // namespace rz
