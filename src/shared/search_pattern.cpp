#include "shared/search_pattern.h"

namespace rz {

namespace {

constexpr int kAny = -1; // "%"
constexpr int kOne = -2; // "_"

// Only the ASCII letters fold, as the database's LIKE does.
inline char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Units of the character at `at`: a surrogate pair is one character.
inline qsizetype characterLength(QStringView s, qsizetype at)
{
    return at + 1 < s.size() && s[at].isHighSurrogate() && s[at + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

SearchPattern::SearchPattern(QStringView text)
{
    for (QChar c : text)
        if (c == u'%' || c == u'_')
            hasWildcard_ = true;
    if (!hasWildcard_) {
        plain_.reserve(static_cast<size_t>(text.size()));
        for (QChar c : text)
            plain_.push_back(fold(c.unicode()));
        return;
    }
    tokens_.reserve(static_cast<size_t>(text.size()) + 2);
    tokens_.push_back(kAny);
    for (QChar c : text)
        tokens_.push_back(c == u'%' ? kAny : c == u'_' ? kOne : fold(c.unicode()));
    tokens_.push_back(kAny);
}

bool SearchPattern::foundIn(QStringView value) const
{
    if (hasWildcard_)
        return wildcardMatch(value);
    const auto needle = static_cast<qsizetype>(plain_.size());
    if (needle == 0)
        return true;
    const char16_t first = plain_[0];
    for (qsizetype i = 0; i + needle <= value.size(); ++i) {
        if (fold(value[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < needle && fold(value[i + k].unicode()) == plain_[static_cast<size_t>(k)])
            ++k;
        if (k == needle)
            return true;
    }
    return false;
}

// The whole value against the tokens. Each "%" that a later mismatch sends back to takes one
// character more; only the last "%" is ever returned to, which keeps the work to value length
// times pattern length whatever the text holds.
bool SearchPattern::wildcardMatch(QStringView value) const
{
    const size_t count = tokens_.size();
    size_t p = 0;
    qsizetype s = 0;
    size_t starP = count; // none yet
    qsizetype starS = 0;
    while (s < value.size()) {
        if (p < count) {
            const int t = tokens_[p];
            if (t == kAny) {
                starP = p++;
                starS = s;
                continue;
            }
            if (t == kOne) {
                s += characterLength(value, s);
                ++p;
                continue;
            }
            if (fold(value[s].unicode()) == t) {
                ++s;
                ++p;
                continue;
            }
        }
        if (starP == count)
            return false;
        p = starP + 1;
        starS += characterLength(value, starS);
        s = starS;
    }
    while (p < count && tokens_[p] == kAny)
        ++p;
    return p == count;
}

} // namespace rz
