#include "platform/text_excerpt.h"

namespace rz {

QString TextExcerpt(QStringView text)
{
    if (text.size() <= kExcerptLength)
        return text.toString();
    qsizetype cut = kExcerptLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).toString() + QStringLiteral("…");
}

} // namespace rz
