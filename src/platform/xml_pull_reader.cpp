/*
 * Turns a byte source into XML tokens on demand. refill decodes the next chunk into buffer_, with
 * the encoding chosen from the first bytes and line ends made LF. peek, take and atEnd read it by
 * pos_ and refill when it runs out. next looks at what follows each "<" and hands over to
 * startTag, endTag, skipUntil (comments and processing instructions) or cdataPiece; text goes to
 * textPiece, and each of these leaves pos_ just after what it read. Open elements are a stack of
 * offsets into one string of their names, which endTag checks against; errors are recorded by
 * fail, and ended_ makes later calls repeat the outcome.
 */
#include "platform/xml_pull_reader.h"

#include "platform/text_excerpt.h"

#include <algorithm>

namespace rz {

namespace {

// Bytes asked of the source per read in refill; the decoded text of one read is the whole of
// buffer_ until the next refill.
constexpr qint64 kXmlReadChunk = 64 * 1024;
// What an attribute costs the start tag beyond its name and value: what the reader keeps for it.
constexpr qsizetype kXmlAttributeChars = 16;

// Only space, tab and LF count as blanks, since refill has already turned every CR into LF.
bool isXmlBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A character XML text may hold as it stands (CR is gone by then: line ends are LF).
bool isXmlTextChar(char16_t c) { return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n'; }

// Such attributes count toward kMaxAttributes and the start tag's cost, but startTag never keeps
// them, so attribute() cannot find them.
bool isXmlNamespaceDeclaration(const std::u16string &qualified)
{
    return qualified == u"xmlns" || qualified.starts_with(u"xmlns:");
}

// Ends a name: a blank or one of the characters that follow a name in a tag.
bool endsXmlName(char16_t c) { return isXmlBlank(c) || c == u'/' || c == u'>' || c == u'=' || c == 0; }

QString xmlQuoted(const std::u16string &name) { return TextExcerpt(QStringView(name.data(), qsizetype(name.size()))); }

} // namespace

// Nothing is read here; the first bytes are pulled by the first next() through refill.
XmlPullReader::XmlPullReader(Source source) : source_(std::move(source)) {}

QStringView XmlPullReader::localName(const std::u16string &qualified)
{
    // The prefix ends at the first colon: "w:t" gives "t" and "a:b:c" gives "b:c"; a name without
    // a colon is returned whole.
    const size_t colon = qualified.find(u':');
    const QStringView all(qualified.data(), qsizetype(qualified.size()));
    return colon == std::u16string::npos ? all : all.mid(qsizetype(colon) + 1);
}

QStringView XmlPullReader::attribute(QStringView localName) const
{
    // A linear scan in the order the attributes were written, so of two with the same local name
    // (say "a:x" and "b:x") the first one wins.
    for (const Attribute &a : attributes_) {
        if (qsizetype(a.nameSize) == localName.size()
            && std::char_traits<char16_t>::compare(attributeChars_.data() + a.nameAt, localName.utf16(), a.nameSize)
                   == 0)
            return QStringView(attributeChars_.data() + a.valueAt, qsizetype(a.valueSize));
    }
    // The null view, empty like "" to a caller.
    return QStringView();
}

qint64 XmlPullReader::lineNumber() const
{
    // take() advances pos_ even when peek() found nothing, so pos_ can lie past the buffer's end;
    // the count is cut at the buffer's size.
    const qsizetype upTo = std::min(pos_, buffer_.size());
    return linesBefore_ + std::count(buffer_.cbegin(), buffer_.cbegin() + upTo, QChar(u'\n')) + 1;
}

bool XmlPullReader::refill()
{
    // The buffer is dropped whole, so its LFs are counted into linesBefore_ first, to keep
    // lineNumber() right; callers refill only once pos_ has passed the buffer's end.
    linesBefore_ += std::count(buffer_.cbegin(), buffer_.cend(), QChar(u'\n'));
    buffer_.resize(0);
    pos_ = 0;
    // A read may decode to nothing (bytes held for the encoding test, part of a multibyte
    // sequence, or one LF dropped after a CR), so reading goes on until there is text or the
    // source has ended.
    while (buffer_.isEmpty() && !sourceEnded_) {
        raw_.resize(kXmlReadChunk);
        const qint64 n = source_(raw_.data(), kXmlReadChunk);
        // A negative count is treated as 0, and either one ends the source.
        raw_.resize(std::max<qint64>(n, 0));
        sourceEnded_ = n <= 0;
        if (encoding_ == Encoding::Unknown) {
            // The part's first bytes tell its encoding: a byte order mark or "<" in UTF-16.
            head_ += raw_;
            // The encoding test needs two bytes; a source that ends sooner is decoded as UTF-8
            // with what it gave.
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
            // The bytes held while deciding are decoded together as this read, and head_ is
            // emptied so it is never used again.
            raw_ = std::exchange(head_, QByteArray());
        }
        QString decoded = decoder_.decode(raw_);
        if (sourceEnded_)
            decoded += decoder_.decode(QByteArrayView()); // a sequence cut off at the end
        // The buffer was emptied above and sourceEnded_ stops any further reads, so every later
        // atEnd() is true and fail() reports the encoding.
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
            // Compacts in place: out never passes i, since a CR LF pair writes one character for
            // two.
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

// The encoding message replaces the caller's, because with bad bytes whatever failure follows
// comes from the text being cut off there.
XmlPullReader::Token XmlPullReader::fail(const QString &why)
{
    ended_ = true;
    error_ = badEncoding_ ? QStringLiteral("文字编码无效") : why;
    return Token::Invalid;
}

XmlPullReader::Token XmlPullReader::next()
{
    // An error text marks a failed end; a clean end left it empty.
    if (ended_)
        return error_.isEmpty() ? Token::EndDocument : Token::Invalid;
    // The call after a self-closing start tag gives its EndElement; the name is popped here as
    // endTag would.
    if (closeNext_) {
        closeNext_ = false;
        openNames_.resize(openStarts_.back());
        openStarts_.pop_back();
        return Token::EndElement; // qualified_ is the start tag's still
    }
    // A CDATA section spans calls, one piece per call. False without ended_ means it closed with
    // no text left, so scanning goes on below.
    if (inCdata_) {
        if (cdataPiece())
            return Token::Characters;
        if (ended_)
            return Token::Invalid;
    }
    for (;;) {
        if (atEnd()) {
            // The end is clean only with every element closed, a root seen and no bad bytes.
            if (badEncoding_ || !openStarts_.empty() || !rootSeen_)
                return fail(QStringLiteral("内容不完整"));
            ended_ = true;
            return Token::EndDocument;
        }
        const char16_t c = peek();
        if (c != u'<') {
            // Outside the root only blanks may stand, skipped one at a time; inside it, text
            // becomes a Characters token.
            if (!openStarts_.empty())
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
        // Processing instructions, the XML declaration among them, are skipped to "?>" without
        // being read.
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
        // "<!--" skips to "-->". skipUntil starts after "<!--" and ignores what precedes its
        // start, so "<!-->" does not end here.
        if (kind == u'-') {
            if (take() != u'-')
                return fail(QStringLiteral("注释无效"));
            if (!skipUntil(u"-->"))
                return fail(QStringLiteral("内容不完整"));
            continue;
        }
        // Anything after "<!" other than a comment or "[CDATA[" is refused, document type
        // declarations included.
        if (kind != u'[')
            return fail(QStringLiteral("不接受文档类型声明"));
        for (const char16_t expected : std::u16string_view(u"CDATA["))
            if (take() != expected)
                return fail(QStringLiteral("CDATA 段无效"));
        if (openStarts_.empty())
            return fail(QStringLiteral("根元素之外有文字"));
        inCdata_ = true;
        // cdataBrackets_ may hold brackets from an earlier section that did not end in "]]>"; it
        // starts at none here.
        cdataBrackets_ = 0;
        if (cdataPiece())
            return Token::Characters;
        if (ended_)
            return Token::Invalid;
    }
}

bool XmlPullReader::skipUntil(QStringView end)
{
    // The ends looked for ("?>", "-->") are two or three characters: found by their last one, then
    // the one or two before it are looked at, in this buffer or carried from the one before.
    const qsizetype n = end.size();
    const char16_t last = end.at(n - 1).unicode();
    char16_t carried[2] = {0, 0}; // the characters just before the buffer's start, the nearest first
    qsizetype from = pos_;        // what lies before this in the buffer is no part of the skipped text
    // Positions before `from` read from carried (up to two back) and 0 beyond, so text before the
    // search began can never complete a match.
    auto at = [&](qsizetype k) -> char16_t {
        if (k >= from)
            return buffer_.at(k).unicode();
        const qsizetype back = from - k;
        return back <= 2 ? carried[back - 1] : 0;
    };
    for (;;) {
        if (pos_ >= buffer_.size()) {
            // Before the buffer is dropped its last two characters are kept; if it was shorter
            // they come from carried. "ab-" then "->": carried is '-','b', the '>' at 1 is found,
            // at(0) is '-' and at(-1) is carried[0], '-': a match.
            const char16_t nearest = at(buffer_.size() - 1), next = at(buffer_.size() - 2);
            carried[0] = nearest;
            carried[1] = next;
            if (!refill())
                return false;
            from = 0;
            continue;
        }
        const auto *data = reinterpret_cast<const char16_t *>(buffer_.constData());
        // Only the marker's last character is searched for; the one or two before it are checked
        // after a hit.
        const char16_t *hit = std::char_traits<char16_t>::find(data + pos_, size_t(buffer_.size() - pos_), last);
        if (!hit) {
            pos_ = buffer_.size();
            continue;
        }
        const qsizetype h = hit - data;
        // pos_ moves past the hit either way: on a match it rests just after the marker, otherwise
        // the search resumes after it.
        pos_ = h + 1;
        if (at(h - 1) == end.at(n - 2).unicode() && (n < 3 || at(h - 2) == end.at(n - 3).unicode()))
            return true;
    }
}

bool XmlPullReader::skipBlanks()
{
    bool any = false;
    // At the end peek() gives 0, which is no blank, so this stops there.
    for (; isXmlBlank(peek()); any = true)
        ++pos_;
    return any;
}

bool XmlPullReader::readName(std::u16string &into)
{
    into.clear();
    for (;;) {
        if (pos_ >= buffer_.size() && !refill())
            break;
        // The run of name characters in the buffer, taken at once.
        const char16_t *data = reinterpret_cast<const char16_t *>(buffer_.constData());
        const qsizetype size = buffer_.size();
        qsizetype i = pos_;
        while (i < size && !endsXmlName(data[i])) {
            const char16_t c = data[i];
            // These characters can be in no name, and a name may not run into them; the run stops
            // at a blank, "/", ">", "=" or 0.
            if (c == u'<' || c == u'&' || c == u'"' || c == u'\'' || !isXmlTextChar(c))
                return false;
            ++i;
        }
        // Checked before appending: with 1000 characters held and a run of 30 more, 1030 passes
        // 1024 and the name fails.
        if (qsizetype(into.size()) + (i - pos_) > kMaxNameChars)
            return false;
        into.append(data + pos_, size_t(i - pos_));
        pos_ = i;
        // A run cut by the buffer's end continues after refill; a stop character found inside the
        // buffer ends the name and stays unread.
        if (i < size)
            break;
    }
    // A source that ends mid-name returns what was read; atEnd() tells callers it was cut off.
    return !into.empty();
}

bool XmlPullReader::readEntity(std::u16string &into)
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
        // At most 12 characters may stand between "&" and ";"; a 13th fails before anything is
        // added.
        if (n == qsizetype(std::size(ref)))
            return false;
        ref[n++] = c;
    }
    const QStringView name(ref, n);
    if (name == u"lt") {
        into += u'<';
    } else if (name == u"gt") {
        into += u'>';
    } else if (name == u"amp") {
        into += u'&';
    } else if (name == u"quot") {
        into += u'"';
    } else if (name == u"apos") {
        into += u'\'';
    } else if (n >= 2 && ref[0] == u'#') {
        // Only a lowercase "x" marks hex; "&#X41;" reads "X41" as decimal and fails.
        const bool hex = ref[1] == u'x';
        const QStringView digits = name.mid(hex ? 2 : 1);
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        // The code points XML allows as characters. "&#13;" gives a CR that stays one, since line
        // ends were made LF before this.
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                             || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        // The sign check refuses a leading "+", so only digits are accepted.
        if (!ok || !allowed || digits.startsWith(u'+'))
            return false;
        // Above the BMP the code is written as a surrogate pair: "&#x1F600;" gives 0xD83D 0xDE00.
        if (code >= 0x10000) {
            into += QChar::highSurrogate(code);
            into += QChar::lowSurrogate(code);
        } else {
            into += char16_t(code);
        }
    } else {
        return false;
    }
    return true;
}

bool XmlPullReader::readAttributeValue(char16_t quote, std::u16string &into, qsizetype room)
{
    const size_t start = into.size();
    for (;;) {
        if (pos_ >= buffer_.size() && !refill())
            return false;
        const char16_t *data = reinterpret_cast<const char16_t *>(buffer_.constData());
        const qsizetype size = buffer_.size();
        qsizetype i = pos_;
        // A run stops at the quote, "&", "<" or any control character; each is handled below.
        while (i < size && data[i] != quote && data[i] != u'&' && data[i] != u'<' && data[i] >= 0x20)
            ++i;
        into.append(data + pos_, size_t(i - pos_));
        pos_ = i;
        // Checked after each run. If the tag's budget is already spent (room at or below 0), even
        // an empty value fails.
        if (qsizetype(into.size() - start) > room)
            return false;
        if (i == size)
            continue;
        const char16_t c = data[i];
        ++pos_;
        if (c == quote)
            return true;
        if (c == u'&') {
            if (!readEntity(into))
                return false;
        } else if (c == u'\t' || c == u'\n') {
            // A CR was made LF by refill, so it becomes a space here as well.
            into += u' '; // blanks in a value read as spaces, as XML normalises attributes
        } else {
            return false;
        }
    }
}

XmlPullReader::Token XmlPullReader::startTag()
{
    if (atEnd())
        return fail(QStringLiteral("内容不完整"));
    if (!readName(qualified_))
        return fail(QStringLiteral("元素名称无效"));
    // The name is read before the root check, so the error can come after it is consumed;
    // rootSeen_ is set only once a whole start tag is read.
    if (openStarts_.empty() && rootSeen_)
        return fail(QStringLiteral("根元素之后又有元素"));
    if (openStarts_.size() >= size_t(kMaxDepth))
        return fail(QStringLiteral("元素嵌套超过 %1 层").arg(kMaxDepth));
    attributes_.clear();
    attributeChars_.clear();
    // The tag's cost so far. For "w:p" with w:val="12": 3, plus 5 and 16 for the attribute, plus 2
    // for its value, is 26.
    qsizetype held = qsizetype(qualified_.size());
    int written = 0; // attributes and namespace declarations
    bool closes = false;
    for (;;) {
        const bool blank = skipBlanks();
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
                return fail(QStringLiteral("标签“%1”无效").arg(xmlQuoted(qualified_)));
            closes = true;
            break;
        }
        // After the first attribute a blank must come before each next one; a="1"b="2" fails here.
        if (written > 0 && !blank)
            return fail(QStringLiteral("标签“%1”的属性之间缺少空白").arg(xmlQuoted(qualified_)));
        if (++written > kMaxAttributes)
            return fail(QStringLiteral("标签“%1”的属性超过 %2 个").arg(xmlQuoted(qualified_)).arg(kMaxAttributes));
        if (!readName(attributeName_))
            return fail(QStringLiteral("标签“%1”的属性无效").arg(xmlQuoted(qualified_)));
        skipBlanks();
        if (take() != u'=')
            return fail(QStringLiteral("属性“%1”没有值").arg(xmlQuoted(attributeName_)));
        skipBlanks();
        const char16_t quote = take();
        if (quote != u'"' && quote != u'\'')
            return fail(QStringLiteral("属性“%1”的值缺少引号").arg(xmlQuoted(attributeName_)));
        held += qsizetype(attributeName_.size()) + kXmlAttributeChars;
        const bool declaration = isXmlNamespaceDeclaration(attributeName_);
        const size_t colon = attributeName_.find(u':');
        const size_t localFrom = colon == std::u16string::npos ? 0 : colon + 1;
        // The local name is stored, its prefix cut; the value's place is filled in once it has
        // been read.
        Attribute a{attributeChars_.size(), attributeName_.size() - localFrom, 0, 0};
        attributeChars_.append(attributeName_, localFrom);
        a.valueAt = attributeChars_.size();
        // Each value may use only what is left of kMaxStartTagChars after the name and the
        // attributes before it.
        if (!readAttributeValue(quote, attributeChars_, kMaxStartTagChars - held))
            return fail(atEnd() ? QStringLiteral("内容不完整")
                                : QStringLiteral("标签“%1”的属性“%2”无效或过长")
                                      .arg(xmlQuoted(qualified_), xmlQuoted(attributeName_)));
        a.valueSize = attributeChars_.size() - a.valueAt;
        held += qsizetype(a.valueSize);
        // A declaration's characters are cut back off, so attributeChars_ holds only the
        // attributes that are kept.
        if (declaration)
            attributeChars_.resize(a.nameAt);
        else
            attributes_.push_back(a);
    }
    rootSeen_ = true;
    // The name is stored as written, with its prefix, so the end tag must match it exactly.
    openStarts_.push_back(openNames_.size());
    openNames_ += qualified_;
    // A tag that closed itself gives its EndElement on the next call.
    closeNext_ = closes;
    return Token::StartElement;
}

XmlPullReader::Token XmlPullReader::endTag()
{
    if (!readName(qualified_))
        return fail(QStringLiteral("结束标签无效"));
    skipBlanks();
    if (take() != u'>')
        return fail(QStringLiteral("结束标签“%1”无效").arg(xmlQuoted(qualified_)));
    // Compares the top name, from its offset to the end of openNames_, with the end tag's name as
    // written.
    if (openStarts_.empty() || openNames_.compare(openStarts_.back(), std::u16string::npos, qualified_) != 0)
        return fail(QStringLiteral("结束标签“%1”与开始标签不符").arg(xmlQuoted(qualified_)));
    openNames_.resize(openStarts_.back());
    openStarts_.pop_back();
    return Token::EndElement;
}

XmlPullReader::Token XmlPullReader::textPiece()
{
    text_.clear();
    // A piece holds up to kTextPieceChars characters; text beyond that comes as further Characters
    // tokens.
    while (qsizetype(text_.size()) < kTextPieceChars && (pos_ < buffer_.size() || refill())) {
        const char16_t *data = reinterpret_cast<const char16_t *>(buffer_.constData());
        // Runs are cut so the piece stays in bounds; only an entity's expansion can push it one or
        // two past.
        const qsizetype stop = std::min(buffer_.size(), pos_ + (kTextPieceChars - qsizetype(text_.size())));
        qsizetype i = pos_;
        while (i < stop && data[i] != u'<' && data[i] != u'&' && isXmlTextChar(data[i]))
            ++i;
        text_.append(data + pos_, size_t(i - pos_));
        pos_ = i;
        if (i == stop)
            continue;
        const char16_t c = data[i];
        // "<" stays unread for next() to handle.
        if (c == u'<')
            break;
        ++pos_;
        if (c != u'&')
            return fail(QStringLiteral("文字中有无效字符"));
        if (!readEntity(text_))
            return fail(QStringLiteral("实体无效"));
    }
    return Token::Characters;
}

bool XmlPullReader::cdataPiece()
{
    text_.clear();
    // Ends are handled one character at a time, so "]]>" can be matched across buffers and pieces;
    // brackets still pending when a piece is full stay in cdataBrackets_ for the next piece.
    while (qsizetype(text_.size()) < kTextPieceChars) {
        if (atEnd()) {
            fail(QStringLiteral("内容不完整"));
            return false;
        }
        const char16_t c = take();
        // One or two "]" wait as pending; a third moves the oldest into the text. "]]]>" gives the
        // text "]".
        if (c == u']') {
            // Of a run of "]", only the last two can begin the end.
            if (cdataBrackets_ == 2)
                text_ += u']';
            else
                ++cdataBrackets_;
            continue;
        }
        // With fewer than two pending "]", ">" is plain text and is kept.
        if (c == u'>' && cdataBrackets_ == 2) {
            inCdata_ = false;
            break;
        }
        if (!isXmlTextChar(c)) {
            fail(QStringLiteral("文字中有无效字符"));
            return false;
        }
        // Any other character shows the pending brackets were text: "a]]b" gives "a]]b".
        text_.append(size_t(std::exchange(cdataBrackets_, 0)), u']');
        text_ += c;
    }
    // Empty when the section ended at once, as in "<![CDATA[]]>", or when it failed; ended_ tells
    // the two apart.
    return !text_.empty();
}

} // namespace rz
