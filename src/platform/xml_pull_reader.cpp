#include "platform/xml_pull_reader.h"

#include <algorithm>

namespace rz {

namespace {

constexpr qint64 kXmlReadChunk = 64 * 1024;

bool isXmlBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A character XML text may hold as it stands (CR is gone by then: line ends are LF).
bool isXmlTextChar(char16_t c) { return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n'; }

QString xmlLocalName(const QString &qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool isXmlNamespaceDeclaration(const QString &qualified)
{
    return qualified == u"xmlns" || qualified.startsWith(QLatin1String("xmlns:"));
}

} // namespace

XmlPullReader::XmlPullReader(Source source) : source_(std::move(source)) {}

QString XmlPullReader::attribute(QStringView localName) const
{
    for (const Attribute &a : attributes_)
        if (a.name == localName)
            return a.value;
    return QString();
}

qint64 XmlPullReader::lineNumber() const
{
    const qsizetype upTo = std::min(pos_, buffer_.size());
    return linesBefore_ + std::count(buffer_.cbegin(), buffer_.cbegin() + upTo, QChar(u'\n')) + 1;
}

bool XmlPullReader::refill()
{
    linesBefore_ += std::count(buffer_.cbegin(), buffer_.cend(), QChar(u'\n'));
    buffer_.resize(0);
    pos_ = 0;
    while (buffer_.isEmpty() && !sourceEnded_) {
        raw_.resize(kXmlReadChunk);
        const qint64 n = source_(raw_.data(), kXmlReadChunk);
        raw_.resize(std::max<qint64>(n, 0));
        sourceEnded_ = n <= 0;
        if (encoding_ == Encoding::Unknown) {
            // The part's first bytes tell its encoding: a byte order mark or "<" in UTF-16.
            head_ += raw_;
            if (head_.size() < 2 && !sourceEnded_)
                continue;
            if (head_.startsWith("\xFF\xFE") || head_.startsWith(QByteArrayView("<\0", 2)))
                encoding_ = Encoding::Utf16Le;
            else if (head_.startsWith("\xFE\xFF") || head_.startsWith(QByteArrayView("\0<", 2)))
                encoding_ = Encoding::Utf16Be;
            else
                encoding_ = Encoding::Utf8;
            decoder_ = QStringDecoder(encoding_ == Encoding::Utf8      ? QStringDecoder::Utf8
                                      : encoding_ == Encoding::Utf16Le ? QStringDecoder::Utf16LE
                                                                       : QStringDecoder::Utf16BE);
            raw_ = std::exchange(head_, QByteArray());
        }
        QString decoded = decoder_.decode(raw_);
        if (sourceEnded_)
            decoded += decoder_.decode(QByteArrayView()); // a sequence cut off at the end
        if (decoder_.hasError()) {
            badEncoding_ = true;
            sourceEnded_ = true;
            return false;
        }
        // Line ends become LF, as XML reads them: CR LF and a CR alone.
        if (carriageReturn_ && decoded.startsWith(u'\n'))
            decoded.remove(0, 1);
        carriageReturn_ = false;
        if (decoded.contains(u'\r')) {
            qsizetype out = 0;
            for (qsizetype i = 0; i < decoded.size(); ++i) {
                if (decoded.at(i) != u'\r') {
                    decoded[out++] = decoded.at(i);
                    continue;
                }
                decoded[out++] = u'\n';
                if (i + 1 < decoded.size() && decoded.at(i + 1) == u'\n')
                    ++i;
                else if (i + 1 == decoded.size())
                    carriageReturn_ = true;
            }
            decoded.truncate(out);
        }
        buffer_ = std::move(decoded);
    }
    return !buffer_.isEmpty();
}

XmlPullReader::Token XmlPullReader::fail(const QString &why)
{
    ended_ = true;
    error_ = badEncoding_ ? QStringLiteral("文字编码无效") : why;
    return Token::Invalid;
}

XmlPullReader::Token XmlPullReader::next()
{
    if (ended_)
        return error_.isEmpty() ? Token::EndDocument : Token::Invalid;
    if (closeNext_) {
        closeNext_ = false;
        name_ = xmlLocalName(open_.takeLast());
        return Token::EndElement;
    }
    if (inCdata_ && cdataPiece())
        return Token::Characters;
    if (!error_.isEmpty())
        return Token::Invalid;
    for (;;) {
        if (atEnd()) {
            if (badEncoding_ || !open_.isEmpty() || !rootSeen_)
                return fail(QStringLiteral("内容不完整"));
            ended_ = true;
            return Token::EndDocument;
        }
        const char16_t c = peek();
        if (c != u'<') {
            if (!open_.isEmpty())
                return textPiece();
            if (!isXmlBlank(c))
                return fail(QStringLiteral("根元素之外有文字"));
            ++pos_;
            continue;
        }
        ++pos_;
        const char16_t after = peek();
        if (after == u'/') {
            ++pos_;
            return endTag();
        }
        if (after == u'?') {
            ++pos_;
            if (!skipUntil(u"?>"))
                return fail(QStringLiteral("内容不完整"));
            continue;
        }
        if (after != u'!')
            return startTag();
        ++pos_;
        const char16_t kind = take();
        if (kind == u'-') {
            if (take() != u'-')
                return fail(QStringLiteral("注释无效"));
            if (!skipUntil(u"-->"))
                return fail(QStringLiteral("内容不完整"));
            continue;
        }
        if (kind != u'[')
            return fail(QStringLiteral("不接受文档类型声明"));
        for (const char16_t expected : u"CDATA[")
            if (expected != 0 && take() != expected)
                return fail(QStringLiteral("CDATA 段无效"));
        if (open_.isEmpty())
            return fail(QStringLiteral("根元素之外有文字"));
        inCdata_ = true;
        cdataBrackets_ = 0;
        if (cdataPiece())
            return Token::Characters;
        if (!error_.isEmpty())
            return Token::Invalid;
    }
}

bool XmlPullReader::skipUntil(QStringView end)
{
    // The ends looked for ("?>", "-->") are at most three characters.
    char16_t before1 = 0, before2 = 0;
    while (!atEnd()) {
        const char16_t c = take();
        if (c == end.back().unicode() && (end.size() < 2 || before1 == end.at(end.size() - 2).unicode())
            && (end.size() < 3 || before2 == end.at(end.size() - 3).unicode()))
            return true;
        before2 = before1;
        before1 = c;
    }
    return false;
}

void XmlPullReader::skipBlanks()
{
    while (isXmlBlank(peek()))
        ++pos_;
}

bool XmlPullReader::readName(QString &into)
{
    into.resize(0);
    for (;;) {
        const char16_t c = peek();
        if (c == 0 || isXmlBlank(c) || c == u'/' || c == u'>' || c == u'=')
            break;
        if (c == u'<' || c == u'&' || c == u'"' || c == u'\'' || !isXmlTextChar(c) || into.size() >= kMaxNameChars)
            return false;
        into += QChar(c);
        ++pos_;
    }
    return !into.isEmpty();
}

bool XmlPullReader::readEntity(QString &into)
{
    // After "&": a name or a character number, then ";".
    char16_t ref[12];
    qsizetype n = 0;
    for (;;) {
        if (atEnd())
            return false;
        const char16_t c = take();
        if (c == u';')
            break;
        if (n == qsizetype(std::size(ref)))
            return false;
        ref[n++] = c;
    }
    const QStringView name(ref, n);
    if (name == u"lt")
        into += u'<';
    else if (name == u"gt")
        into += u'>';
    else if (name == u"amp")
        into += u'&';
    else if (name == u"quot")
        into += u'"';
    else if (name == u"apos")
        into += u'\'';
    else if (n >= 2 && ref[0] == u'#') {
        const bool hex = ref[1] == u'x';
        bool ok = false;
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                             || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!ok || !allowed || name.mid(hex ? 2 : 1).startsWith(u'+'))
            return false;
        const char32_t ucs = code;
        into += QString::fromUcs4(&ucs, 1);
    } else {
        return false;
    }
    return true;
}

XmlPullReader::Token XmlPullReader::startTag()
{
    if (atEnd())
        return fail(QStringLiteral("内容不完整"));
    QString qualified;
    if (!readName(qualified))
        return fail(QStringLiteral("元素名称无效"));
    if (open_.isEmpty() && rootSeen_)
        return fail(QStringLiteral("根元素之后又有元素"));
    if (open_.size() >= kMaxDepth)
        return fail(QStringLiteral("元素嵌套超过 %1 层").arg(kMaxDepth));
    attributes_.clear();
    qsizetype held = qualified.size();
    bool closes = false;
    QString attributeName, value;
    for (;;) {
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("内容不完整"));
        const char16_t c = peek();
        if (c == u'>') {
            ++pos_;
            break;
        }
        if (c == u'/') {
            ++pos_;
            if (take() != u'>')
                return fail(QStringLiteral("标签“%1”无效").arg(qualified));
            closes = true;
            break;
        }
        if (!readName(attributeName))
            return fail(QStringLiteral("标签“%1”的属性无效").arg(qualified));
        skipBlanks();
        if (take() != u'=')
            return fail(QStringLiteral("属性“%1”没有值").arg(attributeName));
        skipBlanks();
        const char16_t quote = take();
        if (quote != u'"' && quote != u'\'')
            return fail(QStringLiteral("属性“%1”的值缺少引号").arg(attributeName));
        value.resize(0);
        for (;;) {
            if (atEnd())
                return fail(QStringLiteral("内容不完整"));
            const char16_t v = take();
            if (v == quote)
                break;
            if (v == u'&') {
                if (!readEntity(value))
                    return fail(QStringLiteral("属性“%1”中的实体无效").arg(attributeName));
            } else if (v == u'<' || !isXmlTextChar(v)) {
                return fail(QStringLiteral("属性“%1”的值中有无效字符").arg(attributeName));
            } else {
                // Blanks in a value read as spaces, as XML normalises attributes.
                value += QChar(v == u'\t' || v == u'\n' ? u' ' : v);
            }
            if (held + attributeName.size() + value.size() > kMaxStartTagChars)
                return fail(QStringLiteral("标签“%1”过长").arg(qualified.left(40)));
        }
        held += attributeName.size() + value.size();
        if (!isXmlNamespaceDeclaration(attributeName))
            attributes_.append({xmlLocalName(attributeName), value});
    }
    rootSeen_ = true;
    name_ = xmlLocalName(qualified);
    open_.append(std::move(qualified));
    closeNext_ = closes;
    return Token::StartElement;
}

XmlPullReader::Token XmlPullReader::endTag()
{
    QString qualified;
    if (!readName(qualified))
        return fail(QStringLiteral("结束标签无效"));
    skipBlanks();
    if (take() != u'>')
        return fail(QStringLiteral("结束标签“%1”无效").arg(qualified));
    if (open_.isEmpty() || open_.constLast() != qualified)
        return fail(QStringLiteral("结束标签“%1”与开始标签不符").arg(qualified));
    open_.removeLast();
    name_ = xmlLocalName(qualified);
    return Token::EndElement;
}

XmlPullReader::Token XmlPullReader::textPiece()
{
    text_.resize(0);
    while (text_.size() < kTextPieceChars && (pos_ < buffer_.size() || refill())) {
        const QChar *data = buffer_.constData();
        const qsizetype stop = std::min(buffer_.size(), pos_ + (kTextPieceChars - text_.size()));
        qsizetype i = pos_;
        while (i < stop && data[i] != u'<' && data[i] != u'&' && isXmlTextChar(data[i].unicode()))
            ++i;
        text_.append(data + pos_, i - pos_);
        pos_ = i;
        if (i == stop)
            continue;
        if (data[i] == u'<')
            break;
        ++pos_;
        if (data[i] != u'&')
            return fail(QStringLiteral("文字中有无效字符"));
        if (!readEntity(text_))
            return fail(QStringLiteral("实体无效"));
    }
    return Token::Characters;
}

bool XmlPullReader::cdataPiece()
{
    text_.resize(0);
    while (text_.size() < kTextPieceChars) {
        if (atEnd()) {
            fail(QStringLiteral("内容不完整"));
            return false;
        }
        const char16_t c = take();
        if (c == u']') {
            // Of a run of "]", only the last two can begin the end.
            if (cdataBrackets_ == 2)
                text_ += u']';
            else
                ++cdataBrackets_;
            continue;
        }
        if (c == u'>' && cdataBrackets_ >= 2) {
            text_.append(QString(cdataBrackets_ - 2, u']'));
            inCdata_ = false;
            break;
        }
        if (!isXmlTextChar(c)) {
            fail(QStringLiteral("文字中有无效字符"));
            return false;
        }
        if (cdataBrackets_ > 0)
            text_.append(QString(std::exchange(cdataBrackets_, 0), u']'));
        text_ += QChar(c);
    }
    return !text_.isEmpty();
}

} // namespace rz
