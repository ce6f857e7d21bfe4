// The .xlsx reader: the package is a zip file (libzip); its XML parts are parsed while they are
// inflated, so a sheet of any length is read with one buffer. Shared strings and the cell formats
// are held whole, within limits.
#include "platform/sheet_formats.h"
#include "platform/sheet_reader.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <vector>

namespace rz {

namespace {

constexpr qint64 kMaxSharedStrings = 8'000'000;
constexpr qint64 kMaxSharedChars = 64'000'000;
constexpr qint64 kMaxFormats = 1'000'000;
constexpr qint64 kMaxPartBytes = qint64(4) << 30; // inflated bytes of one part
constexpr qint64 kXlsxChunk = 64 * 1024;

[[noreturn]] void xlsxDamaged(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("Excel 工作簿（.xlsx）已损坏或不完整：%1（%2）").arg(path, why));
}

struct ZipArchive {
    zip_t *zip = nullptr;
    ~ZipArchive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// One XML part of the package, inflated chunk by chunk into the parser as it asks for more.
class XmlPart {
public:
    XmlPart(zip_t *zip, zip_int64_t index, QString path, QString name)
        : file_(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0)), path_(std::move(path)),
          name_(std::move(name)), buffer_(kXlsxChunk, Qt::Uninitialized)
    {
        if (!file_)
            xlsxDamaged(path_, QStringLiteral("无法解压 %1：%2").arg(name_, QString::fromUtf8(zip_strerror(zip))));
        xml_.setNamespaceProcessing(true);
    }
    ~XmlPart()
    {
        if (file_)
            zip_fclose(file_);
    }
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // The next token; malformed or cut-off XML raises SheetError. EndDocument at the end.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                continue;
            xlsxDamaged(path_, QStringLiteral("%1 第 %2 行：%3")
                                   .arg(name_)
                                   .arg(xml_.lineNumber())
                                   .arg(xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                            ? QStringLiteral("内容不完整")
                                            : xml_.errorString()));
        }
    }
    QXmlStreamReader &xml() { return xml_; }
    QStringView name() const { return xml_.name(); }
    QString attribute(QLatin1StringView name) const { return xml_.attributes().value(name).toString(); }
    [[noreturn]] void fail(const QString &why) const { xlsxDamaged(path_, name_ + QStringLiteral("：") + why); }

private:
    bool feed()
    {
        if (ended_)
            return false;
        const zip_int64_t n = zip_fread(file_, buffer_.data(), static_cast<zip_uint64_t>(buffer_.size()));
        if (n < 0)
            xlsxDamaged(path_,
                        QStringLiteral("无法解压 %1：%2").arg(name_, QString::fromUtf8(zip_file_strerror(file_))));
        if (n == 0) {
            ended_ = true;
            return false;
        }
        total_ += n;
        if (total_ > kMaxPartBytes)
            xlsxDamaged(path_, QStringLiteral("%1 过大").arg(name_));
        xml_.addData(QByteArray(buffer_.constData(), static_cast<qsizetype>(n)));
        return true;
    }

    zip_file_t *file_;
    QString path_, name_;
    QByteArray buffer_;
    QXmlStreamReader xml_;
    qint64 total_ = 0;
    bool ended_ = false;
};

// Texts of the package escape characters XML cannot hold as "_xHHHH_".
QString unescapeText(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = base.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? base.left(slash + 1) : QString();
    return QDir::cleanPath(folder + target);
}

class XlsxSheetReader : public SheetReader {
public:
    explicit XlsxSheetReader(const QString &path) : path_(path)
    {
        int error = 0;
        zip_.zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!zip_.zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            xlsxDamaged(path, why);
        }
        const QString workbook = workbookPart();
        const QHash<QString, std::pair<QString, QString>> rels = relationships(workbook); // id -> type, target
        readWorkbook(workbook, rels);
        for (const auto &[type, target] : rels) {
            if (type.endsWith(QLatin1String("/sharedStrings")))
                readSharedStrings(target);
            else if (type.endsWith(QLatin1String("/styles")))
                readStyles(target);
        }
        sheet_ = openPart(sheetPath_, true);
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        while (!ended_) {
            const QXmlStreamReader::TokenType t = sheet_->next();
            if (t == QXmlStreamReader::EndDocument) {
                ended_ = true;
                break;
            }
            if (t == QXmlStreamReader::StartElement) {
                startElement();
            } else if (t == QXmlStreamReader::Characters) {
                if (collecting_)
                    collect(sheet_->xml().text());
            } else if (t == QXmlStreamReader::EndElement) {
                if (endElement(row))
                    return true;
            }
        }
        return false;
    }

private:
    zip_int64_t locate(const QString &name) const
    {
        return zip_name_locate(zip_.zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    std::unique_ptr<XmlPart> openPart(const QString &name, bool required)
    {
        const zip_int64_t index = locate(name);
        if (index < 0) {
            if (required)
                xlsxDamaged(path_, QStringLiteral("缺少 %1").arg(name));
            return nullptr;
        }
        return std::make_unique<XmlPart>(zip_.zip, index, path_, name);
    }

    QString workbookPart()
    {
        if (auto part = openPart(QStringLiteral("_rels/.rels"), false)) {
            while (part->next() != QXmlStreamReader::EndDocument) {
                if (part->xml().isStartElement() && part->name() == u"Relationship"
                    && part->attribute(QLatin1StringView("Type")).endsWith(QLatin1String("/officeDocument")))
                    return resolveTarget(QString(), part->attribute(QLatin1StringView("Target")));
            }
        }
        return QStringLiteral("xl/workbook.xml");
    }

    QHash<QString, std::pair<QString, QString>> relationships(const QString &part)
    {
        QHash<QString, std::pair<QString, QString>> rels;
        const qsizetype slash = part.lastIndexOf(u'/');
        const QString relsName =
            part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
        if (auto rp = openPart(relsName, false)) {
            while (rp->next() != QXmlStreamReader::EndDocument) {
                if (rp->xml().isStartElement() && rp->name() == u"Relationship" && rels.size() < 100000)
                    rels.insert(rp->attribute(QLatin1StringView("Id")),
                                {rp->attribute(QLatin1StringView("Type")),
                                 resolveTarget(part, rp->attribute(QLatin1StringView("Target")))});
            }
        }
        return rels;
    }

    void readWorkbook(const QString &workbook, const QHash<QString, std::pair<QString, QString>> &rels)
    {
        auto part = openPart(workbook, true);
        while (part->next() != QXmlStreamReader::EndDocument) {
            if (!part->xml().isStartElement())
                continue;
            if (part->name() == u"workbookPr") {
                const QString v = part->attribute(QLatin1StringView("date1904")).toLower();
                date1904_ = v == u"1" || v == u"true";
            } else if (part->name() == u"sheet" && sheetPath_.isEmpty()) {
                // The first worksheet in tab order; chart sheets are passed over.
                QString id;
                for (const QXmlStreamAttribute &a : part->xml().attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                const auto rel = rels.constFind(id);
                if (rel != rels.constEnd() && rel->first.endsWith(QLatin1String("/worksheet")))
                    sheetPath_ = rel->second;
            }
        }
        if (sheetPath_.isEmpty()) {
            if (locate(QStringLiteral("xl/worksheets/sheet1.xml")) < 0)
                xlsxDamaged(path_, QStringLiteral("工作簿中没有工作表"));
            sheetPath_ = QStringLiteral("xl/worksheets/sheet1.xml");
        }
    }

    void readSharedStrings(const QString &name)
    {
        auto part = openPart(name, false);
        if (!part)
            return;
        QString current;
        int phoneticDepth = 0;
        bool inText = false;
        qint64 chars = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = part->next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement) {
                if (part->name() == u"si")
                    current.clear();
                else if (part->name() == u"rPh")
                    ++phoneticDepth; // the reading aid above East Asian text is no part of the value
                else if (part->name() == u"t")
                    inText = phoneticDepth == 0;
            } else if (t == QXmlStreamReader::Characters && inText) {
                current += part->xml().text();
                chars += part->xml().text().size();
                if (current.size() > kSheetMaxCellText || chars > kMaxSharedChars)
                    part->fail(QStringLiteral("共享文字过多"));
            } else if (t == QXmlStreamReader::EndElement) {
                if (part->name() == u"t") {
                    inText = false;
                } else if (part->name() == u"rPh") {
                    --phoneticDepth;
                } else if (part->name() == u"si") {
                    if (static_cast<qint64>(shared_.size()) >= kMaxSharedStrings)
                        part->fail(QStringLiteral("共享文字过多"));
                    shared_.push_back(unescapeText(current));
                }
            }
        }
    }

    void readStyles(const QString &name)
    {
        auto part = openPart(name, false);
        if (!part)
            return;
        QHash<int, bool> customDate;
        bool inCellXfs = false;
        for (;;) {
            const QXmlStreamReader::TokenType t = part->next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement) {
                if (part->name() == u"numFmt") {
                    if (customDate.size() < kMaxFormats)
                        customDate.insert(part->attribute(QLatin1StringView("numFmtId")).toInt(),
                                          IsDateFormatCode(part->attribute(QLatin1StringView("formatCode"))));
                } else if (part->name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (part->name() == u"xf" && inCellXfs) {
                    if (static_cast<qint64>(dateStyle_.size()) >= kMaxFormats)
                        part->fail(QStringLiteral("单元格格式过多"));
                    const int id = part->attribute(QLatin1StringView("numFmtId")).toInt();
                    const auto custom = customDate.constFind(id);
                    dateStyle_.push_back(custom != customDate.constEnd() ? *custom : IsDateFormatId(id));
                }
            } else if (t == QXmlStreamReader::EndElement && part->name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    }

    void startElement()
    {
        const QStringView name = sheet_->name();
        if (name == u"sheetData") {
            inData_ = true;
        } else if (!inData_) {
            return;
        } else if (name == u"row") {
            const QString r = sheet_->attribute(QLatin1StringView("r"));
            qint64 number = rowNumber_ + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                number = r.toLongLong(&ok);
                if (!ok)
                    sheet_->fail(QStringLiteral("行号“%1”无效").arg(r));
            }
            if (number <= rowNumber_ || number < 1 || number > kSheetMaxRows)
                sheet_->fail(QStringLiteral("行号 %1 无效").arg(number));
            rowNumber_ = number;
            rowCells_.clear();
            column_ = 0;
        } else if (name == u"c") {
            const QString ref = sheet_->attribute(QLatin1StringView("r"));
            int column = column_ + 1;
            if (!ref.isEmpty()) {
                column = SheetColumnOfReference(ref);
                if (column == 0)
                    sheet_->fail(QStringLiteral("单元格“%1”无效").arg(ref));
            }
            if (column <= column_ || column > kSheetMaxColumns)
                sheet_->fail(QStringLiteral("第 %1 行的单元格次序无效").arg(rowNumber_));
            column_ = column;
            cellType_ = sheet_->attribute(QLatin1StringView("t"));
            cellStyle_ = sheet_->attribute(QLatin1StringView("s")).toInt();
            cellValue_.clear();
            phoneticDepth_ = 0;
        } else if (name == u"v") {
            collecting_ = true;
            cellValue_.clear();
        } else if (name == u"rPh") {
            ++phoneticDepth_;
        } else if (name == u"t" && cellType_ == u"inlineStr") {
            collecting_ = phoneticDepth_ == 0;
        }
    }

    void collect(QStringView text)
    {
        if (cellValue_.size() + text.size() > kSheetMaxCellText)
            sheet_->fail(QStringLiteral("第 %1 行的单元格文字过长").arg(rowNumber_));
        cellValue_ += text;
    }

    // True when a row ended and was put into `row`.
    bool endElement(SheetRow &row)
    {
        const QStringView name = sheet_->name();
        if (name == u"v" || name == u"t") {
            collecting_ = false;
        } else if (name == u"rPh") {
            --phoneticDepth_;
        } else if (name == u"c" && inData_) {
            SheetCell cell = makeCell();
            if (!cell.isEmpty()) {
                while (rowCells_.size() < column_ - 1)
                    rowCells_.append(SheetCell());
                rowCells_.append(std::move(cell));
            }
        } else if (name == u"row" && inData_) {
            if (rowCells_.isEmpty())
                return false;
            row.number = rowNumber_;
            row.cells = std::move(rowCells_);
            rowCells_ = {};
            return true;
        } else if (name == u"sheetData") {
            inData_ = false;
            ended_ = true;
        }
        return false;
    }

    SheetCell makeCell()
    {
        if (cellType_ == u"s") {
            if (cellValue_.isEmpty())
                return SheetCell();
            bool ok = false;
            const qint64 index = cellValue_.toLongLong(&ok);
            if (!ok || index < 0 || index >= static_cast<qint64>(shared_.size()))
                sheet_->fail(QStringLiteral("第 %1 行引用了不存在的共享文字").arg(rowNumber_));
            const QString &text = shared_[static_cast<size_t>(index)];
            return text.isEmpty() ? SheetCell() : SheetCell::textCell(text);
        }
        if (cellType_ == u"inlineStr" || cellType_ == u"str") {
            const QString text = unescapeText(cellValue_);
            return text.isEmpty() ? SheetCell() : SheetCell::textCell(text);
        }
        if (cellValue_.isEmpty())
            return SheetCell();
        if (cellType_ == u"b")
            return SheetCell::booleanCell(cellValue_.trimmed() != u"0");
        if (cellType_ == u"e")
            return SheetCell::errorCell(cellValue_);
        if (cellType_ == u"d") {
            const QDateTime at = QDateTime::fromString(cellValue_.trimmed(), Qt::ISODate);
            if (!at.isValid())
                sheet_->fail(QStringLiteral("第 %1 行的日期“%2”无效").arg(rowNumber_).arg(cellValue_));
            const QTime time = at.time();
            return SheetCell::dateTimeCell(
                SheetSerial(at.date().year(), at.date().month(), at.date().day(), time.msecsSinceStartOfDay() / 1000));
        }
        bool ok = false;
        const double value = QLocale::c().toDouble(cellValue_.trimmed(), &ok);
        if (!ok)
            sheet_->fail(QStringLiteral("第 %1 行的数值“%2”无效").arg(rowNumber_).arg(cellValue_.left(40)));
        if (cellStyle_ >= 0 && cellStyle_ < static_cast<int>(dateStyle_.size())
            && dateStyle_[static_cast<size_t>(cellStyle_)])
            return SheetCell::dateTimeCell(date1904_ ? value + 1462 : value);
        return SheetCell::numberCell(value);
    }

    QString path_;
    ZipArchive zip_;
    QString sheetPath_;
    bool date1904_ = false;
    std::vector<QString> shared_;
    std::vector<bool> dateStyle_;
    std::unique_ptr<XmlPart> sheet_;

    bool inData_ = false;
    bool ended_ = false;
    bool collecting_ = false;
    int phoneticDepth_ = 0;
    qint64 rowNumber_ = 0;
    int column_ = 0;
    QList<SheetCell> rowCells_;
    QString cellType_;
    int cellStyle_ = 0;
    QString cellValue_;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString &path) { return std::make_unique<XlsxSheetReader>(path); }

} // namespace rz
