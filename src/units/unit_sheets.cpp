#include "units/unit_sheets.h"

#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "platform/staged_sheet_text.h"
#include "shared/pinyin_initials.h"
#include "shared/product.h"
#include "shared/unit_list_source.h"
#include "units/unit_columns.h"

#include <QTemporaryFile>

#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

namespace rz {

namespace {

// Import: the sheet column (B = 2 … T = 20) each unit member comes from; R (18) is not read.
struct ImportColumn {
    int column;
    QString UnitRecord::*member;
};
constexpr std::array<ImportColumn, 18> kImportColumns{{
    {2, &UnitRecord::name},
    {3, &UnitRecord::shortName},
    {4, &UnitRecord::address},
    {5, &UnitRecord::postCode},
    {6, &UnitRecord::contact},
    {7, &UnitRecord::mobile},
    {8, &UnitRecord::telephone},
    {9, &UnitRecord::fax},
    {10, &UnitRecord::province},
    {11, &UnitRecord::city},
    {12, &UnitRecord::web},
    {13, &UnitRecord::remark},
    {14, &UnitRecord::customerFlag},
    {15, &UnitRecord::supplierFlag},
    {16, &UnitRecord::bank},
    {17, &UnitRecord::account},
    {19, &UnitRecord::country},
    {20, &UnitRecord::district},
}};

// What the list holds of the units read while the user decides: texts of so many UTF-16 units
// in all (a unit's row takes one more for each of its columns), each cut at so many characters,
// more than a list cell shows. Far more than a sheet of real units needs; a sheet that hands over
// more (its text shared among many cells) shows its first units.
constexpr qint64 kShownTextBudget = qint64(24) << 20;
constexpr qsizetype kShownTextLength = 1024;
// Imported units are added so many at a time, in the one transaction.
constexpr qsizetype kSaveBatch = 1024;

// The import member index (in kImportColumns) of each list column 1..21; -1 for the number,
// Mail and AddDate, which the import leaves empty.
const std::array<int, UnitColumnCount + 1> &importIndexOfListColumn()
{
    static const std::array<int, UnitColumnCount + 1> index = [] {
        std::array<int, UnitColumnCount + 1> of{};
        of.fill(-1);
        for (int k = 1; k <= UnitColumnCount; ++k) {
            const QString field = UnitColumnField(k);
            for (const UnitColumn &u : kUnitColumns) {
                if (field != QLatin1String(u.column))
                    continue;
                for (size_t i = 0; i < kImportColumns.size(); ++i)
                    if (kImportColumns[i].member == u.member)
                        of[static_cast<size_t>(k)] = static_cast<int>(i);
            }
        }
        return of;
    }();
    return index;
}

// A scratch file's failure, as the import reports it.
[[noreturn]] void scratchFailed(const QFileDevice &file)
{
    throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("无法读写临时文件：%1").arg(file.errorString()));
}

// Reports a percentage only when it changes.
class ProgressSteps {
public:
    ProgressSteps(const PercentDone &progress, qint64 total) : progress_(progress), total_(total) {}
    void done(qint64 count)
    {
        if (!progress_)
            return;
        const int percent = PercentOf(count, total_);
        if (percent != last_) {
            last_ = percent;
            progress_(percent);
        }
    }

private:
    const PercentDone &progress_;
    qint64 total_;
    int last_ = -1;
};

} // namespace

const QStringList &UnitSheetHeadings()
{
    // The captions of khxx's columns 编号 … 区镇, by which the import's messages name them too.
    static_assert(std::string_view(kUnitColumns[19].column) == "QZ");
    static const QStringList headings = [] {
        QStringList captions;
        for (size_t i = 0; i < 20; ++i)
            captions << QString::fromUtf16(kUnitColumns[i].caption);
        return captions;
    }();
    return headings;
}

int PercentOf(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    return static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

UnitSelection UnitExportSelection(const QString &category, const QString &searchText)
{
    if (category.isEmpty() || searchText.isEmpty())
        return {};
    const int column = CategoryColumn(category);
    if (column == 0)
        return {}; // the list searches nothing in particular for a category that is none of the nine
    return {UnitColumnField(column), searchText};
}

qint64 CountUnitsToExport(const UnitSelection &selection, const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    return CountSelectedUnits(*conn, selection);
}

qint64 ExportUnitsToSheet(const UnitSelection &selection, const QString &dbPath, const QString &sheetPath,
                          const PercentDone &progress)
{
    auto conn = SqlConnection::open(dbPath);
    // One read transaction: the count and the rows see the same units.
    conn->execute(QStringLiteral("BEGIN"));
    const qint64 total = CountSelectedUnits(*conn, selection);
    SheetWriter sheet(sheetPath);
    sheet.addRow({SheetCell::textCell(GetProductTitle())});
    QList<SheetCell> headings;
    for (const QString &h : UnitSheetHeadings())
        headings << SheetCell::textCell(h);
    sheet.addRow(headings);
    ProgressSteps steps(progress, total);
    qint64 written = 0;
    QList<SheetCell> cells;
    ForEachSelectedUnit(
        *conn, selection, [](const QStringList &) {},
        [&](const QVariantList &values) {
            cells.clear();
            for (const QVariant &v : values)
                cells << (v.isNull() ? SheetCell() : CellForStoredText(v.toString()));
            sheet.addRow(cells);
            steps.done(++written);
        });
    conn->rollback();
    sheet.finish();
    return written;
}

// The held units: every one in the scratch file (which Linux gives no name, so that nothing of it
// outlives the program), each value as its length in UTF-16 units (seven bits a byte, low first,
// the high bit set on all but the last) and those units; the first ones in memory as the list
// shows them.
struct ImportedUnits::Held {
    UnitColumnLengths lengths; // as khxx declares them
    qint64 count = 0;
    std::shared_ptr<UnitTexts> shown = std::make_shared<UnitTexts>();
    qint64 shownSize = 0;
    bool shownFull = false;
    // The first value longer than its column takes: the save fails with it, so nothing after it
    // needs keeping.
    std::optional<QString> tooLong;
    QTemporaryFile scratch;
    QByteArray pending; // bytes not written to the scratch file yet

    void writeLength(quint64 length)
    {
        while (length >= 0x80) {
            pending.append(static_cast<char>(0x80 | (length & 0x7F)));
            length >>= 7;
        }
        pending.append(static_cast<char>(length));
    }
    void flush()
    {
        if (pending.isEmpty())
            return;
        if (!scratch.isOpen() && !scratch.open())
            scratchFailed(scratch);
        if (scratch.write(pending) != pending.size() || !scratch.flush())
            scratchFailed(scratch);
        pending.clear();
    }
    void show(const UnitRecord &unit)
    {
        qint64 size = UnitTexts::kColumnCount;
        for (const ImportColumn &c : kImportColumns)
            size += std::min((unit.*c.member).size(), kShownTextLength);
        shownFull = shownFull || shownSize + size > kShownTextBudget;
        if (shownFull)
            return;
        shownSize += size;
        const std::array<int, UnitColumnCount + 1> &indexOf = importIndexOfListColumn();
        shown->beginUnit(shown->size());
        for (int k : UnitTexts::kStoredOrder) {
            if (k == PinyinColumn) {
                shown->addNull();
                continue;
            }
            const int i = indexOf[static_cast<size_t>(k)];
            shown->addText(i < 0 ? QStringView()
                                 : LeadingPart(unit.*kImportColumns[static_cast<size_t>(i)].member, kShownTextLength));
        }
    }
};

// Reads back the units the scratch file holds, in order, through the descriptor it was written
// by: asking the file for its name would give it one, which a kill during the save leaves behind.
class ScratchUnitReader {
public:
    explicit ScratchUnitReader(QFileDevice &file) : file_(file)
    {
        if (!file_.seek(0))
            scratchFailed(file_);
    }
    UnitRecord next()
    {
        UnitRecord unit;
        for (const ImportColumn &c : kImportColumns) {
            QString &value = unit.*c.member;
            value.resize(static_cast<qsizetype>(readLength()));
            const qint64 bytes = value.size() * qint64(sizeof(char16_t));
            if (file_.read(reinterpret_cast<char *>(value.data()), bytes) != bytes)
                scratchFailed(file_);
        }
        return unit;
    }

private:
    quint64 readLength()
    {
        quint64 length = 0;
        for (int shift = 0;; shift += 7) {
            char byte = 0;
            if (shift > 56 || !file_.getChar(&byte))
                scratchFailed(file_);
            length |= quint64(static_cast<unsigned char>(byte) & 0x7F) << shift;
            if ((static_cast<unsigned char>(byte) & 0x80) == 0)
                return length;
        }
    }

    QFileDevice &file_;
};

ImportedUnits::ImportedUnits(const QString &dbPath) : held_(std::make_unique<Held>())
{
    held_->shown->reserve(kShownTextBudget);
    held_->lengths = DeclaredUnitColumnLengths(dbPath);
}

ImportedUnits::~ImportedUnits() = default;
ImportedUnits::ImportedUnits(ImportedUnits &&) noexcept = default;
ImportedUnits &ImportedUnits::operator=(ImportedUnits &&) noexcept = default;

qint64 ImportedUnits::size() const { return held_->count; }

void ImportedUnits::add(const UnitRecord &unit, qint64 sheetRow)
{
    Held &held = *held_;
    ++held.count;
    held.show(unit);
    // The pinyin code the save computes, as long as the name, is declared as long as it.
    if (!held.tooLong)
        if (const std::optional<QString> tooLong = OverLongUnitValue(unit, held.lengths))
            held.tooLong = QStringLiteral("第 %1 行的").arg(sheetRow) + *tooLong;
    if (held.tooLong) {
        held.pending.clear();
        return;
    }
    for (const ImportColumn &c : kImportColumns) {
        const QString &value = unit.*c.member;
        held.writeLength(static_cast<quint64>(value.size()));
        held.pending.append(reinterpret_cast<const char *>(value.utf16()), value.size() * qsizetype(sizeof(char16_t)));
    }
    if (held.pending.size() >= (1 << 20))
        held.flush();
}

FoundUnits ImportedUnits::shownUnits() const
{
    std::vector<UnitTexts::Slot> inOrder(static_cast<size_t>(held_->shown->size()));
    std::iota(inOrder.begin(), inOrder.end(), UnitTexts::Slot(0));
    return {held_->shown, std::move(inOrder), {}};
}

ImportedUnits ReadUnitSheet(const QString &sheetPath, const QString &dbPath)
{
    auto reader = OpenSheet(sheetPath);
    ImportedUnits units(dbPath);
    StagedSheetText staged(sheetPath, StagedSheetText::Measure::Characters);
    SheetRow row;
    UnitRecord unit;
    while (reader->next(row)) {
        if (row.number < 3)
            continue;
        if (row.text(2).isEmpty() && row.text(4).isEmpty() && row.text(6).isEmpty())
            break;
        qint64 characters = 0;
        for (const ImportColumn &c : kImportColumns) {
            unit.*c.member = row.text(c.column);
            characters += (unit.*c.member).size();
        }
        staged.add(characters, row.number);
        units.add(unit, row.number);
    }
    return units;
}

qint64 SaveImportedUnits(ImportedUnits &units, const QString &dbPath, const PercentDone &progress)
{
    ImportedUnits::Held &held = *units.held_;
    if (held.tooLong)
        throw DbError(DbErrorNumber::ValueTooLong, *held.tooLong);
    held.flush();
    std::optional<ScratchUnitReader> scratch;
    if (held.count > 0)
        scratch.emplace(held.scratch);
    auto conn = SqlConnection::open(dbPath);
    // Immediate: the numbers are taken and used under one write lock.
    conn->beginTransaction();
    ProgressSteps steps(progress, held.count);
    qint64 saved = 0;
    QList<UnitRecord> batch;
    while (saved < held.count) {
        batch.clear();
        while (batch.size() < kSaveBatch && saved + batch.size() < held.count) {
            UnitRecord unit = scratch->next();
            unit.pinyinCode = GetPinyinInitials(unit.name);
            batch << std::move(unit);
        }
        InsertNewUnits(*conn, batch, [&](qsizetype done) { steps.done(saved + done); });
        saved += batch.size();
    }
    conn->commit();
    return saved;
}

} // namespace rz
