#pragma once
// A pull reader of the XML parts of a workbook package. It reads the bytes once, as they are
// inflated, and holds at most one start tag and one piece of text at a time: long text comes in
// pieces, comments and processing instructions are passed over unread, and names are local (the
// prefix is dropped, namespace declarations are no attributes). Every cost is bounded: nesting
// depth, the length of a name and of a start tag. Document type declarations are refused, so no
// entity can expand. Malformed or cut-off XML gives Invalid and an error text.
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <functional>

namespace rz {

class XmlPullReader {
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };
    struct Attribute {
        QString name; // local name
        QString value;
    };
    // Hands the next bytes of the part into `buffer`; the count, 0 at the end. It may throw.
    using Source = std::function<qint64(char *buffer, qint64 size)>;

    static constexpr int kMaxDepth = 256;
    static constexpr qsizetype kMaxNameChars = 1024;
    static constexpr qsizetype kMaxStartTagChars = 1 << 20;
    static constexpr qsizetype kTextPieceChars = 64 * 1024;

    explicit XmlPullReader(Source source);

    // The next token. Text between two tags may come as several Characters in a row. After
    // Invalid or EndDocument every call gives the same again.
    Token next();

    // StartElement and EndElement: the element's local name. A tag that closes itself ("<a/>")
    // gives StartElement and then EndElement.
    QStringView name() const { return name_; }
    // StartElement: its attributes, in the order written.
    const QList<Attribute> &attributes() const { return attributes_; }
    // The value of the attribute of this local name; "" when there is none.
    QString attribute(QStringView localName) const;
    // Characters: a piece of the text, entities and character references replaced.
    QStringView text() const { return text_; }
    // Invalid: what is wrong.
    const QString &errorString() const { return error_; }
    // The line of the position reached, from 1.
    qint64 lineNumber() const;

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };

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
    bool readName(QString &into);
    bool readEntity(QString &into);
    void skipBlanks();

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

    QList<QString> open_; // names of the open elements, as written
    bool rootSeen_ = false;
    bool closeNext_ = false; // the last start tag closed itself
    bool inCdata_ = false;
    int cdataBrackets_ = 0; // "]" read in a CDATA section and not yet known to be text
    bool ended_ = false;

    QString name_;
    QList<Attribute> attributes_;
    QString text_;
    QString error_;
};

} // namespace rz
