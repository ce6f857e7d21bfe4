#include "platform/chinese_collation.h"

#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <unicode/ucol.h>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

ChineseCollation::ChineseCollation() : collator_(QLocale(QLocale::Chinese, QLocale::China))
{
    // As QCollator sets up its ICU collator, so that raw keys agree with compare().
    const QByteArray name = collator_.locale().bcp47Name().replace('-', '_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    keyCollator_ = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        keyCollator_ = nullptr;
        return;
    }
    ucol_setAttribute(keyCollator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(keyCollator_, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(keyCollator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(keyCollator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

ChineseCollation::~ChineseCollation()
{
    if (keyCollator_)
        ucol_close(keyCollator_);
}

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

const UCollator *ChineseCollation::keyCollatorOfThisThread() const
{
    // An ICU collator is used by one thread at a time: the unit list makes keys on a thread of
    // its own too. Each thread makes them with a copy of its own.
    struct Copy {
        UCollator *collator = nullptr;
        ~Copy()
        {
            if (collator)
                ucol_close(collator);
        }
    };
    thread_local Copy copy;
    if (!copy.collator) {
        UErrorCode status = U_ZERO_ERROR;
        copy.collator = ucol_clone(keyCollator_, &status);
        if (U_FAILURE(status))
            copy.collator = nullptr;
    }
    return copy.collator ? copy.collator : keyCollator_;
}

void ChineseCollation::appendSortKey(QStringView text, std::string &keys) const
{
    const size_t at = keys.size();
    if (!keyCollator_) {
        // No collator: code unit order, as QCollator falls back to; no byte of a unit is 0.
        for (QChar c : text) {
            const unsigned u = c.unicode();
            keys += static_cast<char>((u >> 14) + 1);
            keys += static_cast<char>(((u >> 7) & 0x7f) + 1);
            keys += static_cast<char>((u & 0x7f) + 1);
        }
        keys += '\0';
        return;
    }
    const UCollator *collator = keyCollatorOfThisThread();
    const auto *chars = reinterpret_cast<const UChar *>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // Most keys fit at once; the first call tells the size of the rest.
    keys.resize(at + 64 + static_cast<size_t>(length) * 4);
    int32_t size = ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t *>(keys.data() + at),
                                   static_cast<int32_t>(keys.size() - at));
    if (static_cast<size_t>(size) > keys.size() - at) {
        keys.resize(at + static_cast<size_t>(size));
        size = ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t *>(keys.data() + at), size);
    }
    keys.resize(at + static_cast<size_t>(size)); // the key ends in its 0 byte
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
