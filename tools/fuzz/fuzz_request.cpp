// Requests as other programs send them: the channel's message reader on the bytes, then what a
// receiver makes of each text (commands, addresses, the comma-separated fields).
#include "platform/request_channel.h"
#include "startup/launch_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    rz::RequestMessageReader reader;
    reader.feed(bytes);
    QString topic, text;
    while (reader.next(topic, text) == rz::RequestMessageReader::Result::Message)
        (void)rz::ReadReceivedText(text, rz::RequestSource::Channel, [] { return QString(); });
    const rz::ReceivedText received =
        rz::ReadReceivedText(QString::fromUtf8(bytes), rz::RequestSource::CommandLine, [] { return QString(); });
    (void)received.request.amountBoxText();
    (void)received.request.closeAfterPrint;
    return 0;
}
