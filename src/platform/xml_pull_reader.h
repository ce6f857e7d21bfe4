#pragma once
// A pull reader of the XML parts of a workbook package. It reads the bytes once, as they are
// inflated, and holds at most one start tag and one piece of text at a time: long text comes in
// pieces, comments and processing instructions are passed over unread, and names are local (the
// prefix is dropped, namespace declarations are no attributes). Every cost is bounded: nesting
// depth, the length of a name and of a start tag, the attributes of one (each costs the start tag
// more than its characters). Document type declarations are refused, so no entity can expand.
// Malformed or cut-off XML gives Invalid and an error text.
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <string>
#include <vector>

namespace rz {

class XmlPullReader {
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };
    // Hands the next bytes of the part into `buffer`; the count, 0 at the end. It may throw.
    using Source = std::function<qint64(char *buffer, qint64 size)>;

    static constexpr int kMaxDepth = 256;
    static constexpr qsizetype kMaxNameChars = 1024;
    static constexpr qsizetype kMaxStartTagChars = 1 << 20;
    static constexpr int kMaxAttributes = 1024; // namespace declarations among them
    static constexpr qsizetype kTextPieceChars = 64 * 1024;

    explicit XmlPullReader(Source source);

    // The next token. Text between two tags may come as several Characters in a row. After
    // Invalid or EndDocument every call gives the same again.
    Token next();

    // StartElement and EndElement: the element's local name. A tag that closes itself ("<a/>")
    // gives StartElement and then EndElement. Valid until the next token, as all views here.
    QStringView name() const { return localName(qualified_); }
    // StartElement: the value of its attribute of this local name (the first one); "" when it has
    // none.
    QStringView attribute(QStringView localName) const;
    // Characters: a piece of the text, entities and character references replaced.
    QStringView text() const { return QStringView(text_.data(), qsizetype(text_.size())); }
    // Invalid: what is wrong.
    const QString &errorString() const { return error_; }
    // The line of the position reached, from 1.
    qint64 lineNumber() const;

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };
    // Where an attribute's local name and value lie in attributeChars_.
    struct Attribute {
        size_t nameAt, nameSize, valueAt, valueSize;
    };

    static QStringView localName(const std::u16string &qualified);

    char16_t peek()
    {
        if (pos_ < buffer_.size() || refill())
            return buffer_.at(pos_).unicode();
        return 0;
    }
    bool atEnd() { return pos_ >= buffer_.size() && !refill(); }
    char16_t take()
    {
        const char16_t c = peek();
        ++pos_;
        return c;
    }
    bool refill();
    Token fail(const QString &why);

    Token startTag();
    Token endTag();
    Token textPiece();
    // A piece of a CDATA section into text_; false when it ended with none (or failed).
    bool cdataPiece();
    bool skipUntil(QStringView end);
    // A name at the position into `into` (emptied first); false when there is none or it is too long.
    bool readName(std::u16string &into);
    bool readEntity(std::u16string &into);
    // Appends the value to `into`; false when it is malformed or longer than `room`.
    bool readAttributeValue(char16_t quote, std::u16string &into, qsizetype room);
    // False when there was no blank.
    bool skipBlanks();

    Source source_;
    QByteArray raw_, head_;
    QStringDecoder decoder_;
    Encoding encoding_ = Encoding::Unknown;
    bool sourceEnded_ = false;
    bool badEncoding_ = false;
    bool carriageReturn_ = false; // the last decoded character was a CR (ends a line with an LF after it)

    QString buffer_;
    qsizetype pos_ = 0;
    qint64 linesBefore_ = 0; // line ends in the text before buffer_

    // Names of the open elements as written, one after another, and where each begins.
    std::u16string openNames_;
    std::vector<size_t> openStarts_;
    bool rootSeen_ = false;
    bool closeNext_ = false; // the last start tag closed itself
    bool inCdata_ = false;
    int cdataBrackets_ = 0; // "]" read in a CDATA section and not yet known to be text
    bool ended_ = false;

    // The name of the tag read last, as written.
    std::u16string qualified_;
    // The attributes of the start tag, their texts one after another in one string: what a tag
    // leaves behind for the next is bounded by what one tag may hold.
    std::vector<Attribute> attributes_;
    std::u16string attributeChars_;
    std::u16string attributeName_; // as written
    std::u16string text_;
    QString error_;
};

} // namespace rz
