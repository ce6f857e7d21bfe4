/*
 * Holds the texts of many units in one UTF-16 buffer and answers list queries from it without the
 * database. Each unit's row is its kColumnCount columns in kStoredOrder, each a length header (one
 * unit, or two when kLongMark is set) followed by the text, or the lone kNullMark. beginUnit or
 * beginReplace records where a row starts, the add calls append its columns, and every change
 * raises version_, which makes the rank and order caches stale. columnAt walks a row to one column
 * and is the base of text, isNull, ordered and find. ranks turns collation sort keys into dense
 * ranks, ordered turns ranks into a slot order, and find filters that order with a search pattern.
 */
#include "shared/unit_texts.h"

#include "platform/chinese_collation.h"
#include "shared/search_pattern.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rz {

namespace {

// A column in a row: one unit of length (two when it has the long mark), then the text; or the
// NULL mark alone.
constexpr char16_t kNullMark = 0xFFFF;
constexpr char16_t kLongMark = 0x8000;
// Lengths up to this fit in one header unit. A longer one takes two: for 40000 (0x9C40) the units
// are 0x8000 (the mark with length >> 16) and 0x9C40.
constexpr qsizetype kLongestShort = 0x7FFF;

// Maps a column number to its index within a stored row. Column 22 comes first in kStoredOrder, so
// position[22] is 0, and column 3 gets 1. Index 0 stays 0.
constexpr std::array<int, UnitTexts::kColumnCount + 1> kStoredPosition = [] {
    std::array<int, UnitTexts::kColumnCount + 1> position{};
    for (int i = 0; i < UnitTexts::kColumnCount; ++i)
        position[static_cast<size_t>(UnitTexts::kStoredOrder[static_cast<size_t>(i)])] = i;
    return position;
}();

// Texts are ordered by their first 1,000 characters, far more than the 255 the table's columns
// were made for: a longer text (stored before such texts were refused) costs a sort no more.
constexpr qsizetype kLongestSortedText = 1000;

// The first sixteen bytes of a sort key, big end first, kept beside the unit so that sorting
// seldom reads the key itself; the bytes after the key's closing 0 count as 0.
struct KeyHead {
    quint64 high = 0;
    quint64 low = 0;
    UnitTexts::Slot slot = 0;
};

// Copies at most 16 bytes, stopping at the key's closing 0, and packs them big end first.
// Comparing (high, low) as unsigned numbers then orders two keys as a bytewise comparison of their
// first 16 bytes would. No byte past the closing 0 is read.
KeyHead keyHead(const char *key, UnitTexts::Slot slot)
{
    unsigned char bytes[16] = {};
    for (int i = 0; i < 16 && key[i] != 0; ++i)
        bytes[i] = static_cast<unsigned char>(key[i]);
    KeyHead head;
    head.slot = slot;
    for (int i = 0; i < 8; ++i) {
        head.high = head.high << 8 | bytes[i];
        head.low = head.low << 8 | bytes[i + 8];
    }
    return head;
}

// A key that ends within its head is the whole head: the head's last byte is then 0.
inline bool endsInHead(const KeyHead &head) { return (head.low & 0xff) == 0; }

} // namespace

// The new slot is the current unit count, and its row begins at the buffer's end. A rowid no
// greater than the last one, a duplicate included, clears rowIdsAscending_ for the object's life.
// This switches slotOfRowId to a linear search and ordered to a rowid sort. The caller must then
// add every column.
UnitTexts::Slot UnitTexts::beginUnit(qint64 rowId)
{
    if (!rowIds_.empty() && rowId <= rowIds_.back())
        rowIdsAscending_ = false;
    const auto slot = static_cast<Slot>(rowIds_.size());
    rowIds_.push_back(rowId);
    rowStart_.push_back(buffer_.size());
    gone_.push_back(0);
    changed();
    return slot;
}

// The new row is written at the buffer's end. The slot's old row stays in buffer_ but is no longer
// reached. The slot also counts as live again.
void UnitTexts::beginReplace(Slot slot)
{
    rowStart_[slot] = buffer_.size();
    gone_[slot] = 0;
    changed();
}

void UnitTexts::markGone(Slot slot)
{
    gone_[slot] = 1;
    changed();
}

// When the cut falls inside a pair, the high surrogate is dropped as well. With most = 1000 and a
// high surrogate at index 999, 999 units are kept.
QStringView LeadingPart(QStringView text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    return text.first(most > 0 && text[most - 1].isHighSurrogate() ? most - 1 : most);
}

// Changes no text, so version_ stays and the caches remain valid.
void UnitTexts::squeeze()
{
    buffer_.shrink_to_fit();
    rowStart_.shrink_to_fit();
    rowIds_.shrink_to_fit();
    gone_.shrink_to_fit();
}

void UnitTexts::reserve(qsizetype rowUnits) { buffer_.reserve(static_cast<size_t>(rowUnits)); }

void UnitTexts::addLength(qsizetype length)
{
    if (length <= kLongestShort) {
        buffer_.push_back(static_cast<char16_t>(length));
        return;
    }
    buffer_.push_back(static_cast<char16_t>(kLongMark | (length >> 16)));
    buffer_.push_back(static_cast<char16_t>(length & 0xffff));
}

void UnitTexts::addText(QStringView text)
{
    addLength(text.size());
    buffer_.insert(buffer_.end(), text.utf16(), text.utf16() + text.size());
}

// Texts longer than kLongestShort bytes may need a two-unit header, so they are decoded into a
// QString first and written through addText.
void UnitTexts::addUtf8(const char *bytes, qsizetype size)
{
    // As QString::fromUtf8 reads it: a byte order mark stays, bad bytes become U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (size > kLongestShort) {
        QString text(size, Qt::Uninitialized);
        QChar *end = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, size));
        text.truncate(end - text.constData());
        addText(text);
        return;
    }
    // A UTF-8 text never has more UTF-16 units than bytes: decode in place after its length.
    const size_t header = buffer_.size();
    // The buffer is grown to the byte count, the most the decoded text can need. The surplus is
    // cut again once the real length is known.
    buffer_.resize(header + 1 + static_cast<size_t>(size));
    // char16_t and QChar are both one UTF-16 unit, so the decoder writes straight into the buffer.
    auto *start = reinterpret_cast<QChar *>(buffer_.data() + header + 1);
    const QChar *end = decoder.appendToBuffer(start, QByteArrayView(bytes, size));
    const auto length = static_cast<size_t>(end - start);
    // The decoded length is at most size, which is no more than kLongestShort, so it fits a
    // one-unit header.
    buffer_[header] = static_cast<char16_t>(length);
    buffer_.resize(header + 1 + length);
}

void UnitTexts::addNull() { buffer_.push_back(kNullMark); }

// A binary search is used only while slots are in rowid order, and a linear scan otherwise. Both
// return the first slot with this rowid.
std::optional<UnitTexts::Slot> UnitTexts::slotOfRowId(qint64 rowId) const
{
    if (rowIdsAscending_) {
        const auto it = std::lower_bound(rowIds_.begin(), rowIds_.end(), rowId);
        if (it != rowIds_.end() && *it == rowId)
            return static_cast<Slot>(it - rowIds_.begin());
        return std::nullopt;
    }
    const auto it = std::find(rowIds_.begin(), rowIds_.end(), rowId);
    if (it != rowIds_.end())
        return static_cast<Slot>(it - rowIds_.begin());
    return std::nullopt;
}

// Decodes one header after another from the slot's row start. NULL gives length -1 and "" gives 0,
// and a column's text is skipped only when its length is positive. The result points just past the
// wanted column's header, and its length comes back through `length`. The slot's row must have
// been written in full.
const char16_t *UnitTexts::columnAt(Slot slot, int column, qsizetype *length) const
{
    const char16_t *p = buffer_.data() + rowStart_[slot];
    const int position = kStoredPosition[static_cast<size_t>(column)];
    for (int c = 0;; ++c) {
        const char16_t head = *p++;
        qsizetype n = 0;
        if (head == kNullMark)
            n = -1;
        else if (head & kLongMark)
            n = static_cast<qsizetype>(head & ~kLongMark) << 16 | *p++;
        else
            n = head;
        if (c == position) {
            *length = n;
            return p;
        }
        if (n > 0)
            p += n;
    }
}

QStringView UnitTexts::text(Slot slot, int column) const
{
    if (column < 1 || column > kColumnCount)
        return {};
    qsizetype length = 0;
    const char16_t *p = columnAt(slot, column, &length);
    // NULL and "" both come back as an empty view. Only isNull tells them apart.
    return length > 0 ? QStringView(p, length) : QStringView();
}

bool UnitTexts::isNull(Slot slot, int column) const
{
    qsizetype length = 0;
    columnAt(slot, column, &length);
    return length < 0;
}

void UnitTexts::changed() { ++version_; }

// Rebuilt only when the cache for this column is older than version_. Gone slots are ranked too,
// so ranks stay indexed by slot.
const UnitTexts::Ranks &UnitTexts::ranks(int column) const
{
    RankCache &cache = ranks_[static_cast<size_t>(column)];
    if (cache.version == version_)
        return cache.ranks;
    const size_t n = rowIds_.size();
    const ChineseCollation &collation = ChineseCollation::instance();
    std::string keys;
    // All sort keys are kept in one string, with keyAt giving each key's offset. The 24 bytes per
    // unit only presize the string. The keys are read back as 0-terminated strings.
    keys.reserve(n * 24);
    std::vector<size_t> keyAt(n);
    for (size_t s = 0; s < n; ++s) {
        keyAt[s] = keys.size();
        collation.appendSortKey(LeadingPart(text(static_cast<Slot>(s), column), kLongestSortedText), keys);
    }
    std::vector<KeyHead> sorted(n);
    for (size_t s = 0; s < n; ++s)
        sorted[s] = keyHead(keys.data() + keyAt[s], static_cast<Slot>(s));
    // Heads settle most comparisons. The rest of the keys is compared only when both heads are
    // equal.
    const auto less = [&](const KeyHead &a, const KeyHead &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        // Equal heads ending in 0 mean both keys ended within their heads, so the keys are equal.
        if (endsInHead(a))
            return false;
        return std::strcmp(keys.data() + keyAt[a.slot] + 16, keys.data() + keyAt[b.slot] + 16) < 0;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    Ranks &r = cache.ranks;
    r.ofSlot.assign(n, 0);
    quint32 rank = 0;
    // Dense ranks: the rank rises only where a unit's key is strictly greater than its
    // neighbour's. Keys a, a, b give ranks 0, 0, 1, and distinct becomes 2.
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && less(sorted[i - 1], sorted[i]))
            ++rank;
        r.ofSlot[sorted[i].slot] = rank;
    }
    r.distinct = n > 0 ? rank + 1 : 0;
    cache.version = version_;
    return r;
}

// One cache serves only the most recent column and direction. Switching either one rebuilds it.
const std::vector<UnitTexts::Slot> &UnitTexts::ordered(int column, bool descending) const
{
    OrderCache &cache = order_;
    if (cache.version == version_ && cache.column == column && cache.descending == descending)
        return cache.units;
    const Ranks &r = ranks(column);
    const size_t n = rowIds_.size();
    // Ties go by rowid: by slot when slots came in rowid order, else through a rowid order.
    std::vector<Slot> byRowId;
    // The byRowId order is needed only when slots did not come in rowid order. Otherwise the slot
    // number already gives rowid order.
    if (!rowIdsAscending_) {
        byRowId.resize(n);
        for (size_t s = 0; s < n; ++s)
            byRowId[s] = static_cast<Slot>(s);
        std::sort(byRowId.begin(), byRowId.end(), [this](Slot a, Slot b) { return rowIds_[a] < rowIds_[b]; });
    }
    std::vector<quint64> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Slot s = byRowId.empty() ? static_cast<Slot>(i) : byRowId[i];
        if (gone_[s])
            continue;
        // The database's order: NULL before every text, and "" before a text the collation
        // ignores altogether, which shares its key.
        qsizetype length = 0;
        columnAt(s, column, &length);
        // NULL gets place 0. A text gets 1 + 2 × rank, plus 1 when it is not empty, so "" sorts
        // before a text that shares its rank. Rank 0 gives 1 for "" and 2 for a non-empty text,
        // and rank 1 gives 3 or 4.
        const quint64 place = length < 0 ? 0 : 1 + 2 * quint64(r.ofSlot[s]) + (length > 0 ? 1 : 0);
        // The place fills the high 32 bits and the rowid-order position i the low 32. Subtracting
        // the place from 0xffffffff reverses it for descending, which puts NULL last. Ties still
        // go by ascending rowid in both directions.
        keys.push_back((descending ? 0xffffffffu - place : place) << 32 | i);
    }
    std::sort(keys.begin(), keys.end());
    cache.units.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        // The low 32 bits give back the position in rowid order. Through byRowId, this yields the
        // slot.
        const auto position = static_cast<size_t>(keys[i] & 0xffffffffu);
        cache.units[i] = byRowId.empty() ? static_cast<Slot>(position) : byRowId[position];
    }
    cache.version = version_;
    cache.column = column;
    cache.descending = descending;
    return cache.units;
}

std::vector<UnitTexts::Slot> UnitTexts::find(const CustomerListQuery &query) const
{
    const bool orderKnown = query.orderColumn >= 1 && query.orderColumn <= UnitColumnCount;
    // An order column outside 1..UnitColumnCount falls back to column 3.
    const std::vector<Slot> &order = ordered(orderKnown ? query.orderColumn : 3, query.descending);
    const int column = query.filterColumn;
    // With no filter column, the whole order comes back. Gone units are already left out of it.
    if (column == 0 || UnitColumnField(column).isEmpty())
        return order;
    // Test every unit in storage order (kind to the memory), then keep the order's.
    const SearchPattern pattern(query.filterText);
    std::vector<char> found(rowIds_.size(), 0);
    for (size_t s = 0; s < rowIds_.size(); ++s) {
        if (gone_[s])
            continue;
        qsizetype length = 0;
        const char16_t *p = columnAt(static_cast<Slot>(s), column, &length);
        // NULL never matches. An empty text is tested as a zero-length view.
        found[s] = length >= 0 && pattern.foundIn(QStringView(p, length));
    }
    std::vector<Slot> out;
    // Walking the order keeps the query's order among the matches.
    for (Slot s : order)
        if (found[s])
            out.push_back(s);
    return out;
}

// Each column is read by its number in kStoredOrder, so the copy's row has the same layout.
// beginUnit keeps the copy's rowid-order flag up to date.
UnitTexts::Slot UnitTexts::appendCopy(const UnitTexts &from, Slot slot)
{
    const Slot copy = beginUnit(from.rowIds_[slot]);
    for (int c : kStoredOrder) {
        if (from.isNull(slot, c))
            addNull();
        else
            addText(from.text(slot, c));
    }
    if (from.gone_[slot])
        markGone(copy);
    return copy;
}

// The new table's slots are 0..n-1 in the order of `units`. A slot listed twice is copied twice.
std::shared_ptr<UnitTexts> UnitTexts::copyOf(const std::vector<Slot> &units) const
{
    auto copy = std::make_shared<UnitTexts>();
    for (Slot s : units)
        copy->appendCopy(*this, s);
    return copy;
}

} // namespace rz
