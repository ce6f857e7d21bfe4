#pragma once
// The one order of Chinese names: pinyin order as ICU gives it for zh, through QCollator.
// SQL orders by it with "COLLATE ZHCN" (registered on every connection), and the unit list
// sorts its rows by it, so a list ordered by the database and one sorted by a header click agree.
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <unordered_map>

struct sqlite3;

namespace rz {

inline constexpr char ChineseCollationName[] = "ZHCN";

class ChineseCollation {
public:
    static ChineseCollation &instance();

    int compare(QStringView a, QStringView b) const;
    // The sort key of a text, made once per distinct text and kept: lists sort by comparing
    // keys, which is far cheaper than comparing texts.
    const QCollatorSortKey &sortKey(const QString &text);
    qsizetype cachedKeyCount() const { return static_cast<qsizetype>(keys_.size()); }
    void clearKeyCache() { keys_.clear(); }

private:
    ChineseCollation();
    QCollator collator_;
    std::unordered_map<QString, QCollatorSortKey> keys_;
};

// Makes "COLLATE ZHCN" known to one connection.
void RegisterChineseCollation(sqlite3 *db);

} // namespace rz
