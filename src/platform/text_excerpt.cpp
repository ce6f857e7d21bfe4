/*
 * Cuts a text to a given length plus an ellipsis, stepping back one unit when the cut would split
 * a surrogate pair.
 */
#include "platform/text_excerpt.h"

namespace rz {

QString TextExcerpt(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text.toString();
    qsizetype cut = length;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).toString() + QStringLiteral("…");
}

} // namespace rz
