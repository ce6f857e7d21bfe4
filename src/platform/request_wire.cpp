/*
 * Encodes a message as two length-prefixed UTF-8 parts, optionally behind the 4-byte mark, and
 * cuts messages back out of a growing buffer. next() checks each length against its limit as soon
 * as its four bytes have arrived, so an oversized length is refused without waiting for its bytes.
 */
#include "platform/request_wire.h"

#include <QtEndian>

#include <cstring>

namespace rz {

namespace {

void appendRequestPart(QByteArray &out, const QByteArray &part)
{
    char length[4];
    qToBigEndian(static_cast<quint32>(part.size()), length);
    out.append(length, 4);
    out.append(part);
}

} // namespace

QByteArray EncodeRequestMessage(const QString &topic, const QString &text)
{
    QByteArray out;
    appendRequestPart(out, topic.toUtf8());
    appendRequestPart(out, text.toUtf8());
    return out;
}

QByteArray EncodeConfirmingRequestMessage(const QString &topic, const QString &text)
{
    return QByteArray(kConfirmingRequestMark, 4) + EncodeRequestMessage(topic, text);
}

RequestMessageReader::Result RequestMessageReader::next(QString &topic, QString &text)
{
    const qsizetype held = buffer_.size() - taken_;
    const char *at = buffer_.constData() + taken_;
    auto lengthAt = [&at](qsizetype offset) { return static_cast<qsizetype>(qFromBigEndian<quint32>(at + offset)); };
    // Whole messages handed out leave the buffer, and their room with them: what stays is what
    // the message not yet whole holds.
    auto needMore = [this] {
        if (taken_ > 0) {
            // Keeps heldBytes() equal to the unfinished message alone.
            buffer_ = buffer_.sliced(taken_);
            taken_ = 0;
        }
        return Result::NeedMore;
    };
    if (held < 4)
        return needMore();
    // With the mark, the topic length sits at bytes 4 to 7 and the topic starts at byte 8.
    const qsizetype mark = std::memcmp(at, kConfirmingRequestMark, 4) == 0 ? 4 : 0;
    if (held < mark + 4)
        return needMore();
    const qsizetype topicBytes = lengthAt(mark);
    if (topicBytes > kMaxRequestTopicBytes)
        return Result::Broken;
    if (held < mark + 4 + topicBytes + 4)
        return needMore();
    const qsizetype textBytes = lengthAt(mark + 4 + topicBytes);
    if (textBytes > kMaxRequestTextBytes)
        return Result::Broken;
    // For topic "ab" and text "xyz" without the mark: 0 + 4 + 2 + 4 + 3 = 13 bytes.
    const qsizetype total = mark + 4 + topicBytes + 4 + textBytes;
    if (held < total)
        return needMore();
    topic = QString::fromUtf8(at + mark + 4, topicBytes);
    text = QString::fromUtf8(at + mark + 4 + topicBytes + 4, textBytes);
    confirms_ = mark != 0;
    taken_ += total;
    return Result::Message;
}

} // namespace rz
