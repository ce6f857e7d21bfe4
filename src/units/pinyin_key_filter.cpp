/*
 * Maps a typed character to what the pinyin box takes; 'q' (0x71) minus 32 gives 'Q' (0x51).
 */
#include "units/pinyin_key_filter.h"

namespace rz {

std::optional<QChar> FilterPinyinKey(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c == u'?' || c == u'\b' || c == u'\x7f' || (c >= u'A' && c <= u'Z'))
        return typed;
    if (c >= u'a' && c <= u'z')
        return QChar(static_cast<char16_t>(c - 32));
    return std::nullopt;
}

} // namespace rz
