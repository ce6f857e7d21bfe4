/*
 * Maps a typed character to what the pinyin and amount boxes do with it. The amount-field filter
 * settles Enter itself and hands every other character to the box filter.
 */
#include "shared/key_filters.h"

namespace rz {

std::optional<QChar> FilterPinyinKey(QChar typed)
{
    const char16_t c = typed.unicode();
    // Characters are compared as UTF-16 units, so everything outside these ASCII ranges, Chinese
    // characters included, is refused.
    if (c == u'?' || c == u'\b' || c == u'\x7f' || (c >= u'A' && c <= u'Z'))
        return typed;
    if (c >= u'a' && c <= u'z')
        return QChar(static_cast<char16_t>(c - 32));
    return std::nullopt;
}

AmountKey FilterAmountBoxKey(QChar typed, const QString &text)
{
    // Tab leaves the box and Delete deletes: neither is a typed character.
    if (typed == u'\r' || typed == u'\b' || typed == u'\t' || typed == u'\x7f' || typed.isDigit())
        return AmountKey::Take;
    // A second point is refused: with "12.5" in the box "." gives Refuse, while with "125" it is
    // taken.
    if (typed == u'.' && !text.contains(u'.'))
        return AmountKey::Take;
    if (typed == u' ')
        return AmountKey::RefuseDeletingSelection;
    return AmountKey::Refuse;
}

AmountKey FilterAmountFieldKey(QChar typed, const QString &text)
{
    if (typed == u'\r')
        return AmountKey::Swallow;
    return FilterAmountBoxKey(typed, text);
}

} // namespace rz
