// The CSV reader: RFC 4180 records (fields split by ",", quoted fields may hold commas, line
// breaks and doubled quotes), decoded while read. A file is UTF-8 when it starts with the UTF-8
// byte order mark or is valid UTF-8 throughout, else GB18030. Every field is a text cell as
// written: "007" stays "007".
//
// The encoding is told while reading, never by reading the file whole first: text up to the
// first byte beyond ASCII reads alike in both. There the next kCsvEncodingWindow bytes are
// checked; they hold the rest of any file of ordinary size, which is then told exactly. Past
// that window a file still read as UTF-8 is checked as it is read, and from a sequence that is
// no UTF-8 on the rest is read as GB18030.
#include "platform/sheet_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace rz {

namespace {

constexpr qint64 kCsvChunk = 64 * 1024;
constexpr qsizetype kCsvEncodingWindow = 16 << 20;

// Checks bytes for UTF-8 as Qt's decoder takes it (noncharacters pass; overlong forms,
// surrogates and code points beyond U+10FFFF do not), a run of bytes after another. A sequence
// cut off by the end of the file passes, as the decoder drops it without an error.
class CsvUtf8Scan {
public:
    // Checks the bytes that follow those checked before, the first of them at file offset `at`.
    // The file offset where the first sequence that is no UTF-8 begins; -1 while all is UTF-8.
    qint64 scan(QByteArrayView bytes, qint64 at)
    {
        const auto *p = reinterpret_cast<const uchar *>(bytes.data());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = p[i];
            if (left_ > 0) {
                if (b < low_ || b > high_)
                    return start_;
                --left_;
                low_ = 0x80;
                high_ = 0xBF;
                continue;
            }
            if (b < 0x80)
                continue;
            start_ = at + i;
            low_ = 0x80;
            high_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF)
                left_ = 1;
            else if (b >= 0xE0 && b <= 0xEF)
                left_ = 2;
            else if (b >= 0xF0 && b <= 0xF4)
                left_ = 3;
            else
                return start_;
            if (b == 0xE0)
                low_ = 0xA0; // overlong below
            else if (b == 0xED)
                high_ = 0x9F; // surrogates above
            else if (b == 0xF0)
                low_ = 0x90;
            else if (b == 0xF4)
                high_ = 0x8F; // beyond U+10FFFF above
        }
        return -1;
    }

private:
    int left_ = 0; // continuation bytes the sequence still needs
    uchar low_ = 0x80, high_ = 0xBF;
    qint64 start_ = 0;
};

class CsvSheetReader : public SheetReader {
public:
    explicit CsvSheetReader(const QString &path) : SheetReader(QFileInfo(path).size()), path_(path), file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw SheetError(ErrorNumber::PermissionDenied, QStringLiteral("无法读取文件：%1").arg(path));
        if (file_.peek(3) == QByteArray("\xEF\xBB\xBF")) {
            file_.read(3);
            readAt_ = 3;
            encoding_ = Encoding::Utf8;
            decoder_ = QStringDecoder(QStringDecoder::Utf8);
        }
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        row.cells.clear();
        int column = 0;
        QString field;
        bool inQuotes = false, quoted = false, any = false;
        const qint64 startLine = line_;
        qsizetype rowText = 0;
        auto endField = [&] {
            if (column >= kSheetMaxColumns)
                tooLarge(QStringLiteral("第 %1 行超过 %2 列").arg(startLine).arg(kSheetMaxColumns));
            rowText += field.size();
            if (rowText > kSheetMaxRowText)
                tooLarge(QStringLiteral("第 %1 行的文字超过 %2 个字符").arg(startLine).arg(kSheetMaxRowText));
            row.append(++column, field.isEmpty() ? SheetCell() : SheetCell::textCell(field));
            field.clear();
            quoted = false;
        };
        for (;;) {
            QChar c;
            if (!getChar(c)) {
                if (inQuotes)
                    fail(QStringLiteral("第 %1 行起的引号没有结束").arg(startLine));
                if (!any)
                    return false;
                break;
            }
            any = true;
            if (inQuotes) {
                if (c == u'"') {
                    QChar after;
                    if (peekChar(after) && after == u'"') {
                        getChar(after);
                        field += u'"';
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == u'\n')
                        ++line_;
                    field += c;
                }
            } else if (c == u',') {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                QChar after;
                if (c == u'\r' && peekChar(after) && after == u'\n')
                    getChar(after);
                ++line_;
                break;
            } else if (c == u'"' && field.isEmpty() && !quoted) {
                inQuotes = quoted = true;
            } else {
                field += c;
            }
            if (field.size() > kSheetMaxCellText)
                tooLarge(QStringLiteral("第 %1 行的字段过长").arg(startLine));
        }
        endField();
        row.number = ++record_;
        return true;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw SheetError(SheetErrorNumber::Unreadable, QStringLiteral("CSV 文件格式错误：%1（%2）").arg(path_, why));
    }
    // Beyond a bound of size the file is too large, not wrongly made.
    [[noreturn]] void tooLarge(const QString &why) const
    {
        throw SheetError(SheetErrorNumber::Unreadable,
                         QStringLiteral("CSV 文件过大，无法读取：%1（%2）").arg(path_, why));
    }

    QByteArray readFile(qint64 most)
    {
        const QByteArray bytes = file_.read(most);
        if (bytes.isEmpty() && file_.error() != QFileDevice::NoError)
            throw SheetError(ErrorNumber::PathFileAccess, QStringLiteral("无法读取文件：%1").arg(path_));
        return bytes;
    }

    // The next bytes to decode, those read ahead first; empty at the end of the file.
    QByteArray nextBytes()
    {
        QByteArray bytes;
        if (heldAt_ < held_.size()) {
            bytes = held_.mid(heldAt_, kCsvChunk);
            heldAt_ += bytes.size();
            if (heldAt_ == held_.size()) {
                held_ = QByteArray();
                heldAt_ = 0;
            }
        } else {
            bytes = readFile(kCsvChunk);
        }
        readAt_ += bytes.size();
        return bytes;
    }

    // At the first byte beyond ASCII, at file offset `from`: the window of bytes from there tells
    // the encoding; they are held to be decoded next.
    void decide(QByteArray window, qint64 from)
    {
        bool ended = false;
        while (!ended && window.size() < kCsvEncodingWindow) {
            const QByteArray more = readFile(std::min<qint64>(kCsvChunk, kCsvEncodingWindow - window.size()));
            ended = more.isEmpty();
            window += more;
        }
        const bool utf8 = utf8Scan_.scan(window, from) < 0;
        readAt_ = from;
        held_ = std::move(window);
        heldAt_ = 0;
        if (!utf8) {
            useGb18030();
            return;
        }
        encoding_ = Encoding::Utf8;
        // A byte order mark here is text: the decoder would drop it at its start.
        decoder_ = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        checkedTo_ = ended ? -1 : from + held_.size();
    }

    void useGb18030()
    {
        decoder_ = QStringDecoder("GB18030");
        if (!decoder_.isValid())
            throw SheetError(SheetErrorNumber::Unreadable, QStringLiteral("系统不支持 GB18030 编码"));
        encoding_ = Encoding::Gb18030;
        checkedTo_ = -1;
    }

    // The text of the bytes at file offset `at`.
    QString decode(const QByteArray &bytes, qint64 at)
    {
        if (encoding_ == Encoding::Undecided) {
            const auto beyond = std::find_if(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) >= 0x80; });
            const qsizetype ascii = beyond - bytes.cbegin();
            if (ascii < bytes.size())
                decide(bytes.sliced(ascii), at + ascii);
            return QString::fromLatin1(bytes.constData(), ascii);
        }
        if (checkedTo_ < 0)
            return decoder_.decode(bytes);
        // UTF-8 past the window, checked as it comes.
        const qint64 from = std::max(checkedTo_, at);
        const qint64 bad =
            from < at + bytes.size() ? utf8Scan_.scan(QByteArrayView(bytes).sliced(from - at), from) : -1;
        if (bad < 0) {
            checkedTo_ = std::max(checkedTo_, at + bytes.size());
            tail_ = bytes.size() >= 3 ? bytes.right(3) : (tail_ + bytes).right(3);
            return decoder_.decode(bytes);
        }
        // The rest from that sequence on is GB18030, the sequence's first bytes perhaps among the
        // bytes before (the UTF-8 decoder holds them, unfinished).
        QString text;
        QByteArray rest;
        if (bad >= at) {
            text = decoder_.decode(QByteArrayView(bytes).first(bad - at));
            rest = bytes.sliced(bad - at);
        } else {
            rest = tail_.right(at - bad) + bytes;
        }
        useGb18030();
        return text + decoder_.decode(rest);
    }

    bool refill()
    {
        buffer_.clear();
        pos_ = 0;
        while (buffer_.isEmpty()) {
            const qint64 at = readAt_;
            const QByteArray bytes = nextBytes();
            if (bytes.isEmpty())
                return false;
            buffer_ = decode(bytes, at);
        }
        return true;
    }
    bool peekChar(QChar &c)
    {
        if (pos_ >= buffer_.size() && !refill())
            return false;
        c = buffer_.at(pos_);
        return true;
    }
    bool getChar(QChar &c)
    {
        if (!peekChar(c))
            return false;
        ++pos_;
        return true;
    }

    enum class Encoding { Undecided, Utf8, Gb18030 };

    QString path_;
    QFile file_;
    Encoding encoding_ = Encoding::Undecided;
    QStringDecoder decoder_;
    CsvUtf8Scan utf8Scan_;
    qint64 checkedTo_ = -1; // UTF-8 checked up to this file offset; -1: no more checking
    QByteArray tail_;       // the last bytes decoded as UTF-8 while checking
    QByteArray held_;       // bytes read ahead to tell the encoding, from file offset readAt_ on
    qsizetype heldAt_ = 0;
    qint64 readAt_ = 0; // the file offset of the next bytes to decode
    QString buffer_;
    qsizetype pos_ = 0;
    qint64 record_ = 0;
    qint64 line_ = 1;
};

} // namespace

std::unique_ptr<SheetReader> OpenCsvSheet(const QString &path) { return std::make_unique<CsvSheetReader>(path); }

} // namespace rz
