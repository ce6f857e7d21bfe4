#include "platform/chinese_collation.h"

#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

ChineseCollation::ChineseCollation() : collator_(QLocale(QLocale::Chinese, QLocale::China)) {}

ChineseCollation &ChineseCollation::instance()
{
    static ChineseCollation collation;
    return collation;
}

int ChineseCollation::compare(QStringView a, QStringView b) const { return collator_.compare(a, b); }

const QCollatorSortKey &ChineseCollation::sortKey(const QString &text)
{
    auto it = keys_.find(text);
    if (it == keys_.end())
        it = keys_.emplace(text, collator_.sortKey(text)).first;
    return it->second;
}

namespace {

// SQLite hands UTF-8 bytes; decode them onto the stack so that a comparison allocates nothing.
int compareUtf8(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    QVarLengthArray<QChar, 128> wideA(lengthA), wideB(lengthB);
    QStringDecoder decodeA(QStringDecoder::Utf8), decodeB(QStringDecoder::Utf8);
    const QChar *endA = decodeA.appendToBuffer(wideA.data(), QByteArrayView(static_cast<const char *>(a), lengthA));
    const QChar *endB = decodeB.appendToBuffer(wideB.data(), QByteArrayView(static_cast<const char *>(b), lengthB));
    return ChineseCollation::instance().compare(QStringView(wideA.data(), endA), QStringView(wideB.data(), endB));
}

} // namespace

void RegisterChineseCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, ChineseCollationName, SQLITE_UTF8, nullptr, compareUtf8, nullptr);
}

} // namespace rz
