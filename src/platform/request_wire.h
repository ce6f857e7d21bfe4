#pragma once
// The request channel's messages on the wire. One message per connection: a topic and a text,
// each preceded by its length; the server answers with one byte, accept or refuse, and ends the
// connection. A confirming sender marks its message and, once it has read an accept, sends one
// byte more: only then is its text taken. So a sender that gave up before it learnt the answer
// never has its text taken, and one that tries topic after topic has it taken at most once. A
// message without the mark (an older sender, another program) is taken when its accept reaches a
// sender still connected.
#include <QByteArray>
#include <QString>

namespace rz {

inline constexpr qsizetype kMaxRequestTopicBytes = 256;
inline constexpr qsizetype kMaxRequestTextBytes = 4 * 1024 * 1024;

// The bytes of a message of the largest size, its mark included.
inline constexpr qsizetype kMaxRequestMessageBytes = 4 + 4 + kMaxRequestTopicBytes + 4 + kMaxRequestTextBytes;

// The answers, and the confirming sender's word that it has read an accept.
inline constexpr char kRequestAccepted = 'A';
inline constexpr char kRequestRefused = 'R';
inline constexpr char kRequestConfirmed = 'C';

// Put in front of a confirming sender's message. Its first byte is never that of a topic length
// within the limit, so an unmarked message is never taken for a marked one.
inline constexpr char kConfirmingRequestMark[4] = {'R', 'Z', 'C', '1'};

// One message: 32-bit big-endian length and UTF-8 bytes of the topic, then the same for the text.
QByteArray EncodeRequestMessage(const QString &topic, const QString &text);
// The same, marked as a confirming sender's.
QByteArray EncodeConfirmingRequestMessage(const QString &topic, const QString &text);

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
    // Whether the message next() handed out last was marked as a confirming sender's.
    bool confirms() const { return confirms_; }
    // The bytes held of a message not yet whole (once next() has said NeedMore).
    qsizetype heldBytes() const { return buffer_.size(); }

private:
    QByteArray buffer_;
    qsizetype taken_ = 0; // bytes of whole messages at the front, handed out
    bool confirms_ = false;
};

} // namespace rz
