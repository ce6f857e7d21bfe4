#pragma once
// The one order of Chinese names: pinyin order as ICU gives it for zh, through QCollator.
// SQL orders by it with "COLLATE ZHCN" (registered on every connection), and the unit list
// sorts its rows by sort keys of the same collation, so a list ordered by the database and one
// sorted by a header click agree.
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <string>
#include <unordered_map>

struct sqlite3;
struct UCollator;

namespace rz {

inline constexpr char ChineseCollationName[] = "ZHCN";

class ChineseCollation {
public:
    static ChineseCollation &instance();
    ~ChineseCollation();
    ChineseCollation(const ChineseCollation &) = delete;
    ChineseCollation &operator=(const ChineseCollation &) = delete;

    int compare(QStringView a, QStringView b) const;
    // The sort key of a text, made once per distinct text and kept: lists sort by comparing
    // keys, which is far cheaper than comparing texts.
    const QCollatorSortKey &sortKey(const QString &text);
    qsizetype cachedKeyCount() const { return static_cast<qsizetype>(keys_.size()); }
    void clearKeyCache() { keys_.clear(); }
    // Appends the sort key of a text and its closing 0 byte: keys compared as byte strings order
    // texts as compare() does, and texts that compare() calls equal have equal keys. A non-empty
    // text of characters the collation ignores has the key of "", where compare() puts "" first.
    // Raw keys of many texts take far less room and time than a QCollatorSortKey each. Any thread
    // may make them.
    void appendSortKey(QStringView text, std::string &keys) const;

private:
    ChineseCollation();
    const UCollator *keyCollatorOfThisThread() const;
    QCollator collator_;
    UCollator *keyCollator_ = nullptr; // the collator's own settings, for raw keys
    std::unordered_map<QString, QCollatorSortKey> keys_;
};

// Makes "COLLATE ZHCN" known to one connection.
void RegisterChineseCollation(sqlite3 *db);

} // namespace rz
