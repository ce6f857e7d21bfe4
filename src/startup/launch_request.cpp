/*
 * Turns a text handed to the program into a ReceivedText: a request to show the window, a template
 * file path, or a print request. The text can come from the command line, a channel or the
 * clipboard, and can be an address carrying a base64 payload. ReadReceivedText picks the kind and
 * decodes a base64 payload. ParseLaunchRequest then cuts the comma-separated fields with
 * FieldReader. HandOverText builds the text a launch passes on, making relative template paths
 * absolute.
 */
#include "startup/launch_request.h"

#include "platform/gbk.h"
#include "shared/number_text.h"

#include <QDir>
#include <QUrl>

namespace rz {

namespace {

const QString kTemplateExtension = QStringLiteral(".vqx");

// Cuts fields off the front of a request text, one comma at a time.
class FieldReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit FieldReader(const QString &text) : text_(text) {}

    bool commaRemains() const { return text_.indexOf(QLatin1Char(','), pos_) >= 0; }
    // The field before the next comma, cut off with its comma; false (nothing cut) when no
    // comma remains.
    bool take(QString &into)
    {
        const qsizetype comma = text_.indexOf(QLatin1Char(','), pos_);
        if (comma < 0)
            return false;
        into = text_.mid(pos_, comma - pos_);
        pos_ = comma + 1;
        return true;
    }
    bool skip()
    {
        QString unused;
        return take(unused);
    }
    QString rest() const { return text_.mid(pos_); }
    // The next field, or the rest when no comma remains.
    QString next() const
    {
        const qsizetype comma = text_.indexOf(QLatin1Char(','), pos_);
        // Looks ahead without moving pos_.
        return comma < 0 ? rest() : text_.mid(pos_, comma - pos_);
    }

private:
    const QString &text_;
    qsizetype pos_ = 0;
};

// The value of a standard base64 character, or -1 for any other character, '=' included.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// A template path as a receiver hands it on: file:// addresses become local paths.
QString localTemplatePath(const QString &text)
{
    // Only a file: address naming a local file is converted. Any other text is returned as given.
    if (text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return text;
}

bool namesTemplateFile(const QString &text) { return text.trimmed().endsWith(kTemplateExtension, Qt::CaseInsensitive); }

} // namespace

bool CloseAfterPrintFlag(const QString &text)
{
    const DecimalNumber n = LeadingDecimal(text);
    // For example, "1" gives true, while "0" and "-1" give false.
    return !n.isZero() && !n.negative;
}

QString LaunchRequest::amountBoxText() const { return LeadingDecimal(amount).toPlainText(); }

LaunchRequest ParseLaunchRequest(const QString &text)
{
    LaunchRequest r;
    FieldReader fields(text);
    QString mode;
    fields.take(mode); // without a comma the mode is empty and nothing is cut
    // A mode that reads as a nonzero number selects the field list. Anything else selects the unit
    // layout.
    if (!LeadingDecimal(mode).isZero()) {
        r.mode = LaunchRequest::Mode::FieldList;
        fields.take(r.templateName);
        QString closeFlag;
        fields.take(closeFlag);
        r.closeAfterPrint = CloseAfterPrintFlag(closeFlag);
        QString value;
        // Up to kMaxRequestValues - 1 values are cut at commas, and next() then adds one more
        // field or the rest. "1,T,0,a,b" gives the values a and b, with b coming through next()
        // because no comma follows it.
        while (r.values.size() < kMaxRequestValues - 1 && fields.take(value))
            r.values << value;
        // The last field is the last value; beyond the most a request carries the rest is dropped.
        r.values << fields.next();
        return r;
    }
    // Fields 2..20 in text order: name, close flag, the unit's details, the amount, one unused.
    using D = UnitDetail;
    static constexpr D kDetailOrder[] = {D::Name,     D::ShortName, D::Bank,      D::Account, D::Country,
                                         D::Province, D::City,      D::District,  D::Address, D::PostCode,
                                         D::Contact,  D::Mobile,    D::Telephone, D::Fax,     D::Remark};
    QString closeFlag;
    // Unit details are read only when both the template name and the close flag ended with a
    // comma.
    const bool unitFollows = fields.take(r.templateName) && fields.take(closeFlag);
    r.closeAfterPrint = CloseAfterPrintFlag(closeFlag);
    if (unitFollows) {
        bool more = true;
        for (const D detail : kDetailOrder) {
            // Details are taken in kDetailOrder, stopping at the first field without a comma. That
            // field and everything after it become the purpose. For example, "0,T,1,Zhang" leaves
            // the name empty and sets the purpose to "Zhang".
            more = fields.take(r.counterparty[detail]);
            if (!more)
                break;
        }
        // After the amount, one field is dropped unread, and the rest is the purpose.
        if (more && fields.take(r.amount))
            fields.skip();
    }
    r.purpose = fields.rest();
    return r;
}

QString DecodeBase64Text(const QString &payload)
{
    // The payload characters are turned into GBK bytes before decoding, and the decoded bytes are
    // read back as GBK.
    const QByteArray in = ToGbk(payload);
    QByteArray out;
    out.reserve(in.size() / 4 * 3 + 3);
    for (qsizetype group = 0; group < in.size(); group += 4) {
        quint32 packed = 0;
        int padding = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            // A missing or non-alphabet character counts as padding with value 0, wherever it is
            // in the group.
            const int v = group + k < in.size() ? sextet(in.at(group + k)) : -1;
            if (v < 0)
                ++padding;
            packed = (packed << 6) | static_cast<quint32>(v < 0 ? 0 : v);
        }
        const char bytes[3] = {static_cast<char>(packed >> 16), static_cast<char>(packed >> 8),
                               static_cast<char>(packed)};
        // Each padding character removes one output byte. "QQ==" packs to 0x410000 and keeps one
        // byte, 0x41. A group with three or four padding characters adds nothing.
        if (padding < 3)
            out.append(bytes, 3 - padding);
    }
    return FromGbk(out);
}

ReceivedText ReadReceivedText(const QString &text, RequestSource source, const std::function<QString()> &clipboardText)
{
    ReceivedText received;
    // "Show" counts only when it comes from the channel and matches exactly.
    if (source == RequestSource::Channel && text == QStringLiteral("Show")) {
        received.kind = ReceivedText::Kind::Show;
        return received;
    }
    QString request = text;
    // The word "clipboard", in any case and with spaces allowed around it, stands for the
    // clipboard's text. It becomes empty when no clipboard function is given.
    if (request.trimmed().compare(QStringLiteral("clipboard"), Qt::CaseInsensitive) == 0)
        request = clipboardText ? clipboardText() : QString();
    // The template-file test comes before the length test, so even a short file name is accepted.
    if (namesTemplateFile(request)) {
        received.kind = ReceivedText::Kind::TemplateFile;
        received.templatePath = localTemplatePath(request.trimmed());
        return received;
    }
    // A text that is too short comes back as a default ReceivedText.
    if (request.size() < kMinRequestLength)
        return received;
    if (request.startsWith(kRequestUrlScheme, Qt::CaseInsensitive)) {
        QString payload = request.mid(kRequestUrlScheme.size());
        // A browser may append one "/" to the address.
        if (payload.endsWith(QLatin1Char('/')))
            payload.chop(1);
        request = DecodeBase64Text(payload);
    }
    received.kind = ReceivedText::Kind::Print;
    received.request = ParseLaunchRequest(request);
    return received;
}

QString HandOverText(const QStringList &arguments, const QString &workingFolder)
{
    // Without arguments, a launch sends "Show", the word the channel check treats as a show
    // request.
    if (arguments.isEmpty())
        return QStringLiteral("Show");
    QString text = arguments.join(QLatin1Char(' '));
    const QString trimmed = text.trimmed();
    // A relative template path, without a scheme, is resolved against the launching folder, so a
    // receiver with a different working folder still finds the file.
    if (namesTemplateFile(trimmed) && !trimmed.contains(QStringLiteral("://")) && QDir::isRelativePath(trimmed))
        text = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(trimmed));
    return text;
}

} // namespace rz
