// The CSV reader: RFC 4180 records (fields split by ",", quoted fields may hold commas, line
// breaks and doubled quotes), decoded while read. A file is UTF-8 when it starts with the UTF-8
// byte order mark or is valid UTF-8 throughout, else GB18030. Every field is a text cell as
// written: "007" stays "007".
#include "platform/sheet_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace rz {

namespace {

constexpr qint64 kCsvChunk = 64 * 1024;

class CsvSheetReader : public SheetReader {
public:
    explicit CsvSheetReader(const QString &path) : SheetReader(QFileInfo(path).size()), path_(path), file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw SheetError(ErrorNumber::PermissionDenied, QStringLiteral("无法读取文件：%1").arg(path));
        const bool bom = file_.peek(3) == QByteArray("\xEF\xBB\xBF");
        if (bom || isUtf8Throughout()) {
            decoder_ = QStringDecoder(QStringDecoder::Utf8);
            file_.seek(bom ? 3 : 0);
        } else {
            decoder_ = QStringDecoder("GB18030");
            if (!decoder_.isValid())
                throw SheetError(SheetErrorNumber::Unreadable, QStringLiteral("系统不支持 GB18030 编码"));
            file_.seek(0);
        }
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        QList<SheetCell> cells;
        QString field;
        bool inQuotes = false, quoted = false, any = false;
        const qint64 startLine = line_;
        qsizetype rowText = 0;
        auto endField = [&] {
            if (cells.size() >= kSheetMaxColumns)
                fail(QStringLiteral("第 %1 行超过 %2 列").arg(startLine).arg(kSheetMaxColumns));
            rowText += field.size();
            if (rowText > kSheetMaxRowText)
                fail(QStringLiteral("第 %1 行的文字超过 %2 个字符").arg(startLine).arg(kSheetMaxRowText));
            cells.append(field.isEmpty() ? SheetCell() : SheetCell::textCell(field));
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
                fail(QStringLiteral("第 %1 行的字段过长").arg(startLine));
        }
        endField();
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        row.number = ++record_;
        row.cells = std::move(cells);
        return true;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw SheetError(SheetErrorNumber::Unreadable, QStringLiteral("CSV 文件格式错误：%1（%2）").arg(path_, why));
    }

    bool isUtf8Throughout()
    {
        QStringDecoder check(QStringDecoder::Utf8);
        while (!file_.atEnd()) {
            const QByteArray chunk = file_.read(kCsvChunk);
            if (chunk.isEmpty())
                break;
            [[maybe_unused]] const QString decoded = check.decode(chunk); // decode() converts only when taken as a text
            if (check.hasError())
                return false;
        }
        if (file_.error() != QFileDevice::NoError)
            throw SheetError(ErrorNumber::PathFileAccess, QStringLiteral("无法读取文件：%1").arg(path_));
        [[maybe_unused]] const QString rest = check.decode(QByteArrayView()); // a sequence cut off at the end
        return !check.hasError();
    }

    bool refill()
    {
        buffer_.clear();
        pos_ = 0;
        while (buffer_.isEmpty()) {
            const QByteArray bytes = file_.read(kCsvChunk);
            if (bytes.isEmpty()) {
                if (file_.error() != QFileDevice::NoError)
                    throw SheetError(ErrorNumber::PathFileAccess, QStringLiteral("无法读取文件：%1").arg(path_));
                return false;
            }
            buffer_ = decoder_.decode(bytes);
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

    QString path_;
    QFile file_;
    QStringDecoder decoder_;
    QString buffer_;
    qsizetype pos_ = 0;
    qint64 record_ = 0;
    qint64 line_ = 1;
};

} // namespace

std::unique_ptr<SheetReader> OpenCsvSheet(const QString &path) { return std::make_unique<CsvSheetReader>(path); }

} // namespace rz
