#pragma once
// The texts of many units, held compactly for the unit list: per unit its rowid and its 21 list
// columns and pinyin initials (PYM) as UTF-16 in one buffer, NULL kept apart from "". It answers
// the list's queries in the database's terms (LIKE "%text%", ORDER BY column COLLATE ZHCN, rowid)
// without the database, and keeps collation ranks per column for sorting.
//
// Units are known by slot. A slot stays valid for the life of the object: a changed unit keeps
// its slot and a deleted one is marked gone (its texts stay readable for a list still showing it).
#include "shared/unit_list_columns.h"

#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace rz {

// The first `most` UTF-16 units of `text`, one fewer where the cut would split a surrogate pair:
// what a list orders or shows of a text far longer than its column.
QStringView LeadingPart(QStringView text, qsizetype most);

class UnitTexts {
public:
    using Slot = quint32;
    // Columns 1..21 are the list columns, PinyinColumn the pinyin initials.
    static constexpr int kColumnCount = PinyinColumn;
    // The order of the columns within a unit's row: the searched ones first, so that a search
    // passes over few columns to reach its own.
    static constexpr std::array<int, kColumnCount> kStoredOrder{22, 3, 2, 6, 14, 15, 10, 11, 4,  13, 1,
                                                                5,  7, 8, 9, 12, 16, 17, 18, 19, 20, 21};

    // Writing a unit: beginUnit (or beginReplace), then exactly kColumnCount calls of
    // addText, addUtf8 or addNull, for the columns in kStoredOrder.
    Slot beginUnit(qint64 rowId);
    void beginReplace(Slot slot);
    void addText(QStringView text);
    void addUtf8(const char *bytes, qsizetype size);
    void addNull();
    void markGone(Slot slot);
    // Gives back room reserved while writing.
    void squeeze();
    // Makes room for units whose rows take so many UTF-16 units in all (a length or NULL mark per
    // column and the texts), so that writing them moves nothing.
    void reserve(qsizetype rowUnits);
    // The slot of the unit with this rowid, gone ones included.
    std::optional<Slot> slotOfRowId(qint64 rowId) const;

    qsizetype size() const { return static_cast<qsizetype>(rowIds_.size()); }
    bool isGone(Slot slot) const { return gone_[slot] != 0; }
    qint64 rowId(Slot slot) const { return rowIds_[slot]; }
    // The text of a column (1..kColumnCount); NULL reads as "".
    QStringView text(Slot slot, int column) const;
    bool isNull(Slot slot, int column) const;
    // Rises with every change.
    quint64 version() const { return version_; }

    // The live units the query finds, in its order: those whose filter column contains the
    // filter text (NULL contains nothing), ordered by the order column as the Chinese collation
    // orders it (NULL first ascending, last descending), equal texts by rowid. Texts are ordered
    // by their first 1,000 characters (the columns were made for 255).
    std::vector<Slot> find(const CustomerListQuery &query) const;

    // Dense rank of every slot's text in a column by the Chinese collation, NULL as "": texts the
    // collation calls equal (in their first 1,000 characters) share a rank. Made at first use and
    // kept until the next change.
    struct Ranks {
        std::vector<quint32> ofSlot;
        quint32 distinct = 0;
    };
    const Ranks &ranks(int column) const;

    // Adds a copy of another table's unit (gone or not) as a new unit.
    Slot appendCopy(const UnitTexts &from, Slot slot);
    // A new table holding copies of these units (in this order, slots 0..n-1).
    std::shared_ptr<UnitTexts> copyOf(const std::vector<Slot> &units) const;

private:
    const char16_t *columnAt(Slot slot, int column, qsizetype *length) const;
    void changed();
    const std::vector<Slot> &ordered(int column, bool descending) const;
    void addLength(qsizetype length);

    std::vector<char16_t> buffer_;  // unit rows: per column a length (or NULL) and the text
    std::vector<quint64> rowStart_; // where each slot's row begins in buffer_
    std::vector<qint64> rowIds_;
    std::vector<char> gone_;
    bool rowIdsAscending_ = true; // slots in rowid order, as a table scan adds them
    quint64 version_ = 0;

    struct RankCache {
        quint64 version = ~quint64(0);
        Ranks ranks;
    };
    mutable std::vector<RankCache> ranks_ = std::vector<RankCache>(kColumnCount + 1);
    struct OrderCache {
        quint64 version = ~quint64(0);
        int column = 0;
        bool descending = false;
        std::vector<Slot> units;
    };
    mutable OrderCache order_;
};

} // namespace rz
