// The .xlsx reader: the package is a zip file (libzip); its XML parts are parsed while they are
// inflated, so a sheet of any length is read with one buffer. Shared strings and the cell formats
// are held whole, within limits.
#include "platform/sheet_formats.h"
#include "platform/sheet_reader.h"
#include "platform/text_excerpt.h"
#include "platform/xml_pull_reader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <zip.h>

#include <cmath>
#include <vector>

namespace rz {

namespace {

constexpr qint64 kMaxSharedStrings = 8'000'000;
constexpr qint64 kMaxSharedChars = 64'000'000;
constexpr qint64 kMaxFormats = 65536;
// The work of reading a package: the inflated bytes of all parts read, and for each cell as many
// bytes as its reading costs beyond theirs. The budget is a floor for small packages, then a share
// of the file's size larger than the packing of any sheet a spreadsheet program writes: a package
// that inflates beyond it (a zip bomb, of blanks or of small cells) is refused before its reading
// takes long.
constexpr qint64 kInflatedFloor = qint64(64) << 20;
constexpr qint64 kInflatedPerPackedByte = 24;
constexpr qint64 kInflatedPerCell = 16;
// A package's part names are short: a relationship's id or target longer than this is refused. Of
// the workbook's relationships only its worksheets' are held, at most this many.
constexpr qsizetype kMaxRelationshipChars = 1024;
constexpr qsizetype kMaxWorksheets = 4096;

[[noreturn]] void xlsxDamaged(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("Excel 工作簿（.xlsx）已损坏或不完整：%1（%2）").arg(path, why));
}

// A workbook beyond one of the reader's bounds of size is no damaged one: it is said to be too large.
[[noreturn]] void xlsxTooLarge(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("Excel 工作簿（.xlsx）过大，无法读取：%1（%2）").arg(path, why));
}

struct ZipArchive {
    zip_t *zip = nullptr;
    ~ZipArchive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// One XML part of the package, inflated chunk by chunk into the parser as it asks for more. Every
// part read counts against the package's budget of inflated bytes.
class XmlPart {
public:
    XmlPart(zip_t *zip, zip_int64_t index, QString path, const QString &name, qint64 *inflatedLeft)
        : file_(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0)), path_(std::move(path)),
          name_(TextExcerpt(name)), inflatedLeft_(inflatedLeft),
          xml_([this](char *buffer, qint64 size) { return inflate(buffer, size); })
    {
        if (!file_)
            xlsxDamaged(path_, QStringLiteral("无法解压 %1：%2").arg(name_, QString::fromUtf8(zip_strerror(zip))));
    }
    ~XmlPart()
    {
        if (file_)
            zip_fclose(file_);
    }
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // The next token; malformed or cut-off XML raises SheetError. EndDocument at the end.
    XmlPullReader::Token next()
    {
        const XmlPullReader::Token t = xml_.next();
        if (t == XmlPullReader::Token::Invalid)
            xlsxDamaged(
                path_,
                QStringLiteral("%1 第 %2 行：%3").arg(name_, QString::number(xml_.lineNumber()), xml_.errorString()));
        return t;
    }
    QStringView name() const { return xml_.name(); }
    QString attribute(QStringView name) const { return xml_.attribute(name).toString(); }
    // Valid until the next token.
    QStringView attributeView(QStringView name) const { return xml_.attribute(name); }
    QStringView text() const { return xml_.text(); }
    // The attribute's value, refused when longer than `most` characters.
    QString shortAttribute(QStringView name, qsizetype most) const
    {
        const QStringView value = xml_.attribute(name);
        if (value.size() > most)
            fail(QStringLiteral("属性“%1”过长").arg(name));
        return value.toString();
    }
    [[noreturn]] void fail(const QString &why) const { xlsxDamaged(path_, name_ + QStringLiteral("：") + why); }
    [[noreturn]] void tooLarge(const QString &why) const { xlsxTooLarge(path_, name_ + QStringLiteral("：") + why); }

private:
    qint64 inflate(char *buffer, qint64 size)
    {
        const zip_int64_t n = zip_fread(file_, buffer, static_cast<zip_uint64_t>(size));
        if (n < 0)
            xlsxDamaged(path_,
                        QStringLiteral("无法解压 %1：%2").arg(name_, QString::fromUtf8(zip_file_strerror(file_))));
        *inflatedLeft_ -= n;
        if (*inflatedLeft_ < 0)
            xlsxTooLarge(path_, QStringLiteral("解压后的内容过大（%1）").arg(name_));
        return n;
    }

    zip_file_t *file_;
    QString path_;
    QString name_; // as messages quote it: a relationship's target names the part
    qint64 *inflatedLeft_;
    XmlPullReader xml_;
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

// An element's name is this one; inline, as the sheet compares names several times for each cell.
template <size_t N>
bool isName(QStringView name, const char16_t (&literal)[N])
{
    return name.size() == qsizetype(N - 1) && std::char_traits<char16_t>::compare(name.utf16(), literal, N - 1) == 0;
}

// A value of at most 15 figures after a minus sign maybe, which most number cells are, read
// without the general number reader (the same value, for a fraction of its time); false for any
// other text.
bool plainWholeNumber(QStringView text, double *value)
{
    const bool negative = text.startsWith(u'-');
    const QStringView figures = text.sliced(negative ? 1 : 0);
    if (figures.isEmpty() || figures.size() > 15)
        return false;
    qint64 n = 0;
    for (const QChar c : figures) {
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c.unicode() - u'0');
    }
    *value = negative ? -double(n) : double(n);
    return true;
}

// What the reader takes from the workbook's relationships: its worksheets by id, and its first
// shared strings and styles.
struct WorkbookRelationships {
    QHash<QString, QString> worksheets;
    QString sharedStrings, styles;
};

// A cell's "t": what its value is.
enum class CellType { Number, Shared, InlineText, FormulaText, Boolean, Error, Date };

CellType cellTypeOf(QStringView t)
{
    if (t.isEmpty() || t == u"n")
        return CellType::Number;
    if (t == u"s")
        return CellType::Shared;
    if (t == u"inlineStr")
        return CellType::InlineText;
    if (t == u"str")
        return CellType::FormulaText;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"e")
        return CellType::Error;
    if (t == u"d")
        return CellType::Date;
    return CellType::Number;
}

class XlsxSheetReader : public SheetReader {
public:
    explicit XlsxSheetReader(const QString &path)
        : SheetReader(QFileInfo(path).size()), path_(path),
          inflatedLeft_(kInflatedFloor + kInflatedPerPackedByte * QFileInfo(path).size())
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
        const WorkbookRelationships rels = relationships(workbook);
        readWorkbook(workbook, rels.worksheets);
        if (!rels.sharedStrings.isNull())
            readSharedStrings(rels.sharedStrings);
        if (!rels.styles.isNull())
            readStyles(rels.styles);
        sheet_ = openPart(sheetPath_, true);
    }

protected:
    bool readStoredRow(SheetRow &row) override
    {
        while (!ended_) {
            const XmlPullReader::Token t = sheet_->next();
            if (t == XmlPullReader::Token::EndDocument) {
                ended_ = true;
                break;
            }
            if (skipDepth_ > 0) {
                if (t == XmlPullReader::Token::StartElement)
                    ++skipDepth_;
                else if (t == XmlPullReader::Token::EndElement)
                    --skipDepth_;
                continue;
            }
            if (t == XmlPullReader::Token::StartElement) {
                startElement();
            } else if (t == XmlPullReader::Token::Characters) {
                if (collecting_)
                    collect(sheet_->text());
            } else if (t == XmlPullReader::Token::EndElement) {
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
                xlsxDamaged(path_, QStringLiteral("缺少 %1").arg(TextExcerpt(name)));
            return nullptr;
        }
        return std::make_unique<XmlPart>(zip_.zip, index, path_, name, &inflatedLeft_);
    }

    QString workbookPart()
    {
        if (auto part = openPart(QStringLiteral("_rels/.rels"), false)) {
            for (XmlPullReader::Token t; (t = part->next()) != XmlPullReader::Token::EndDocument;) {
                if (t == XmlPullReader::Token::StartElement && isName(part->name(), u"Relationship")
                    && part->attributeView(u"Type").endsWith(u"/officeDocument"))
                    return resolveTarget(QString(), part->shortAttribute(u"Target", kMaxRelationshipChars));
            }
        }
        return QStringLiteral("xl/workbook.xml");
    }

    // Relationships of other kinds (pictures, links, custom parts) are passed over unkept.
    WorkbookRelationships relationships(const QString &part)
    {
        WorkbookRelationships rels;
        const qsizetype slash = part.lastIndexOf(u'/');
        const QString relsName =
            part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
        auto rp = openPart(relsName, false);
        if (!rp)
            return rels;
        auto target = [&] { return resolveTarget(part, rp->shortAttribute(u"Target", kMaxRelationshipChars)); };
        for (XmlPullReader::Token t; (t = rp->next()) != XmlPullReader::Token::EndDocument;) {
            if (t != XmlPullReader::Token::StartElement || !isName(rp->name(), u"Relationship"))
                continue;
            const QStringView type = rp->attributeView(u"Type");
            if (type.endsWith(u"/worksheet")) {
                QString id = rp->shortAttribute(u"Id", kMaxRelationshipChars);
                if (rels.worksheets.size() >= kMaxWorksheets && !rels.worksheets.contains(id))
                    rp->tooLarge(QStringLiteral("工作表超过 %1 个").arg(kMaxWorksheets));
                rels.worksheets.insert(std::move(id), target());
            } else if (type.endsWith(u"/sharedStrings") && rels.sharedStrings.isNull()) {
                rels.sharedStrings = target();
            } else if (type.endsWith(u"/styles") && rels.styles.isNull()) {
                rels.styles = target();
            }
        }
        return rels;
    }

    void readWorkbook(const QString &workbook, const QHash<QString, QString> &worksheets)
    {
        auto part = openPart(workbook, true);
        for (XmlPullReader::Token t; (t = part->next()) != XmlPullReader::Token::EndDocument;) {
            if (t != XmlPullReader::Token::StartElement)
                continue;
            if (isName(part->name(), u"workbookPr")) {
                const QString v = part->attribute(u"date1904").toLower();
                date1904_ = v == u"1" || v == u"true";
            } else if (isName(part->name(), u"sheet") && sheetPath_.isEmpty()) {
                // The first worksheet in tab order; chart sheets are passed over.
                const auto rel = worksheets.constFind(part->attributeView(u"id").toString());
                if (rel != worksheets.constEnd())
                    sheetPath_ = *rel;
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
            const XmlPullReader::Token t = part->next();
            if (t == XmlPullReader::Token::EndDocument)
                break;
            if (t == XmlPullReader::Token::StartElement) {
                if (isName(part->name(), u"si"))
                    current.clear();
                else if (isName(part->name(), u"rPh"))
                    ++phoneticDepth; // the reading aid above East Asian text is no part of the value
                else if (isName(part->name(), u"t"))
                    inText = phoneticDepth == 0;
            } else if (t == XmlPullReader::Token::Characters && inText) {
                current += part->text();
                chars += part->text().size();
                if (current.size() > kSheetMaxCellText || chars > kMaxSharedChars)
                    part->tooLarge(QStringLiteral("共享文字过多"));
            } else if (t == XmlPullReader::Token::EndElement) {
                if (isName(part->name(), u"t")) {
                    inText = false;
                } else if (isName(part->name(), u"rPh")) {
                    --phoneticDepth;
                } else if (isName(part->name(), u"si")) {
                    if (static_cast<qint64>(sharedEnds_.size()) >= kMaxSharedStrings)
                        part->tooLarge(QStringLiteral("共享文字过多"));
                    sharedChars_ += unescapeText(current);
                    sharedEnds_.push_back(static_cast<quint32>(sharedChars_.size()));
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
            const XmlPullReader::Token t = part->next();
            if (t == XmlPullReader::Token::EndDocument)
                break;
            if (t == XmlPullReader::Token::StartElement) {
                if (isName(part->name(), u"numFmt")) {
                    if (customDate.size() < kMaxFormats)
                        customDate.insert(part->attribute(u"numFmtId").toInt(),
                                          IsDateFormatCode(part->attribute(u"formatCode")));
                } else if (isName(part->name(), u"cellXfs")) {
                    inCellXfs = true;
                } else if (isName(part->name(), u"xf") && inCellXfs) {
                    if (static_cast<qint64>(dateStyle_.size()) >= kMaxFormats)
                        part->tooLarge(QStringLiteral("单元格格式过多"));
                    const int id = part->attribute(u"numFmtId").toInt();
                    const auto custom = customDate.constFind(id);
                    dateStyle_.push_back(custom != customDate.constEnd() ? *custom : IsDateFormatId(id));
                }
            } else if (t == XmlPullReader::Token::EndElement && isName(part->name(), u"cellXfs")) {
                inCellXfs = false;
            }
        }
    }

    void startElement()
    {
        const QStringView name = sheet_->name();
        if (!inData_) {
            inData_ = isName(name, u"sheetData");
            return;
        }
        // A row or a cell where none may stand (a cell in a cell, a row in a row, a cell outside
        // any row, sheet data in the sheet data) is passed over with all it holds, as the
        // spreadsheet application does: the cell around it keeps its value, no column comes twice.
        const bool cell = isName(name, u"c");
        if ((cell && (!inRow_ || inCell_)) || (isName(name, u"row") && inRow_) || isName(name, u"sheetData")) {
            skipDepth_ = 1;
            return;
        }
        if (isName(name, u"row")) {
            const QStringView r = sheet_->attributeView(u"r");
            qint64 number = rowNumber_ + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                number = r.toLongLong(&ok);
                if (!ok)
                    sheet_->fail(QStringLiteral("行号“%1”无效").arg(TextExcerpt(r)));
            }
            if (number <= rowNumber_ || number < 1 || number > kSheetMaxRows)
                sheet_->fail(QStringLiteral("行号 %1 无效").arg(number));
            rowNumber_ = number;
            inRow_ = true;
            rowCells_.clear();
            rowCells_.reserve(lastRowCells_);
            rowText_ = 0;
            column_ = 0;
        } else if (cell) {
            const QStringView ref = sheet_->attributeView(u"r");
            int column = column_ + 1;
            if (!ref.isNull()) {
                // A cell names its row too: one that names another row would stand elsewhere,
                // which a row read at a time cannot give.
                const std::optional<SheetCellPlace> place = SheetCellOfReference(ref);
                if (!place)
                    sheet_->fail(QStringLiteral("单元格“%1”无效").arg(TextExcerpt(ref)));
                if (place->row != rowNumber_)
                    sheet_->fail(QStringLiteral("单元格“%1”不在第 %2 行").arg(TextExcerpt(ref)).arg(rowNumber_));
                column = place->column;
            }
            if (column <= column_ || column > kSheetMaxColumns)
                sheet_->fail(QStringLiteral("第 %1 行的单元格次序无效").arg(rowNumber_));
            inCell_ = true;
            column_ = column;
            cellType_ = cellTypeOf(sheet_->attributeView(u"t"));
            cellStyle_ = sheet_->attributeView(u"s").toInt();
            cellValue_.resize(0);
            phoneticDepth_ = 0;
        } else if (isName(name, u"v")) {
            collecting_ = true;
            cellValue_.resize(0);
        } else if (isName(name, u"rPh")) {
            ++phoneticDepth_;
        } else if (isName(name, u"t") && cellType_ == CellType::InlineText) {
            collecting_ = phoneticDepth_ == 0;
        }
    }

    void collect(QStringView text)
    {
        if (cellValue_.size() + text.size() > kSheetMaxCellText)
            sheet_->tooLarge(QStringLiteral("第 %1 行的单元格文字过长").arg(rowNumber_));
        cellValue_ += text;
    }

    // True when a row ended and was put into `row`.
    bool endElement(SheetRow &row)
    {
        const QStringView name = sheet_->name();
        if (isName(name, u"v") || isName(name, u"t")) {
            collecting_ = false;
        } else if (isName(name, u"rPh")) {
            --phoneticDepth_;
        } else if (isName(name, u"c") && inCell_) {
            inCell_ = false;
            inflatedLeft_ -= kInflatedPerCell;
            if (inflatedLeft_ < 0)
                sheet_->tooLarge(QStringLiteral("解压后的内容过大"));
            SheetCell cell = makeCell();
            // A shared string shows its whole text in every cell that refers to it.
            rowText_ += cell.text.size();
            if (rowText_ > kSheetMaxRowText)
                sheet_->tooLarge(QStringLiteral("第 %1 行的文字超过 %2 个字符").arg(rowNumber_).arg(kSheetMaxRowText));
            addCell(column_, std::move(cell));
        } else if (isName(name, u"row") && inRow_) {
            inRow_ = false;
            if (rowCells_.isEmpty())
                return false;
            row.number = rowNumber_;
            lastRowCells_ = rowCells_.size();
            row.cells = std::move(rowCells_);
            rowCells_ = {};
            return true;
        } else if (isName(name, u"sheetData")) {
            inData_ = false;
            ended_ = true;
        }
        return false;
    }

    // Held with its column: the empty columns before a far cell cost nothing. A row holds each
    // column once, in column order, whatever the file holds.
    void addCell(int column, SheetCell cell)
    {
        if (!rowCells_.isEmpty() && rowCells_.constLast().column >= column)
            sheet_->fail(QStringLiteral("第 %1 行的单元格次序无效").arg(rowNumber_));
        if (!cell.isEmpty())
            rowCells_.append({column, std::move(cell)});
    }

    SheetCell makeCell()
    {
        if (cellType_ == CellType::Shared) {
            if (cellValue_.isEmpty())
                return SheetCell();
            bool ok = false;
            const qint64 index = cellValue_.toLongLong(&ok);
            if (!ok || index < 0 || index >= static_cast<qint64>(sharedEnds_.size()))
                sheet_->fail(QStringLiteral("第 %1 行引用了不存在的共享文字").arg(rowNumber_));
            const qsizetype from = index == 0 ? 0 : sharedEnds_[static_cast<size_t>(index - 1)];
            const QString text = sharedChars_.mid(from, sharedEnds_[static_cast<size_t>(index)] - from);
            return text.isEmpty() ? SheetCell() : SheetCell::textCell(text);
        }
        if (cellType_ == CellType::InlineText || cellType_ == CellType::FormulaText) {
            const QString text = unescapeText(cellValue_);
            return text.isEmpty() ? SheetCell() : SheetCell::textCell(text);
        }
        if (cellValue_.isEmpty())
            return SheetCell();
        if (cellType_ == CellType::Boolean)
            return SheetCell::booleanCell(cellValue_.trimmed() != u"0");
        if (cellType_ == CellType::Error)
            return SheetCell::errorCell(cellValue_);
        if (cellType_ == CellType::Date) {
            const QDateTime at = QDateTime::fromString(cellValue_.trimmed(), Qt::ISODate);
            if (!at.isValid())
                sheet_->fail(QStringLiteral("第 %1 行的日期“%2”无效").arg(rowNumber_).arg(TextExcerpt(cellValue_)));
            const QTime time = at.time();
            return SheetCell::dateTimeCell(
                SheetSerial(at.date().year(), at.date().month(), at.date().day(), time.msecsSinceStartOfDay() / 1000));
        }
        double value = 0;
        bool ok = plainWholeNumber(cellValue_, &value);
        if (!ok) {
            static const QLocale numbers = QLocale::c();
            value = numbers.toDouble(QStringView(cellValue_).trimmed(), &ok);
        }
        if (!ok)
            sheet_->fail(QStringLiteral("第 %1 行的数值“%2”无效").arg(rowNumber_).arg(TextExcerpt(cellValue_)));
        if (!std::isfinite(value)) // "nan", "inf": shown as the file writes them, not as no text
            return SheetCell::textCell(cellValue_.trimmed());
        if (cellStyle_ >= 0 && cellStyle_ < static_cast<int>(dateStyle_.size())
            && dateStyle_[static_cast<size_t>(cellStyle_)])
            return SheetCell::dateTimeCell(date1904_ ? value + 1462 : value);
        return SheetCell::numberCell(value);
    }

    QString path_;
    qint64 inflatedLeft_;
    ZipArchive zip_;
    QString sheetPath_;
    bool date1904_ = false;
    // The shared strings one after another, and where each ends: one allocation for them all.
    QString sharedChars_;
    std::vector<quint32> sharedEnds_;
    std::vector<bool> dateStyle_;
    std::unique_ptr<XmlPart> sheet_;

    bool inData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    int skipDepth_ = 0; // the depth of an element passed over with all it holds; 0 outside one
    bool ended_ = false;
    bool collecting_ = false;
    int phoneticDepth_ = 0;
    qint64 rowNumber_ = 0;
    int column_ = 0;
    QList<SheetRowCell> rowCells_;
    qsizetype rowText_ = 0;
    qsizetype lastRowCells_ = 0; // rows are mostly alike: the next one is made room for at once
    CellType cellType_ = CellType::Number;
    int cellStyle_ = 0;
    QString cellValue_;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString &path) { return std::make_unique<XlsxSheetReader>(path); }

} // namespace rz
