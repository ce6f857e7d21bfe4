#pragma once
// What the unit list's searches call "contains": the database's LIKE with the pattern
// "%" + text + "%". A "%" in the text stands for any run of characters and "_" for any one
// character; the letters A-Z and a-z match without regard to case, every other character only
// itself. The text is taken whole: a NUL is a character like any other, and no text is too long.
#include <QString>
#include <QStringView>

#include <vector>

namespace rz {

class SearchPattern {
public:
    explicit SearchPattern(QStringView text);
    // True when the value contains the text; a NULL value contains nothing (the caller's test).
    bool foundIn(QStringView value) const;

private:
    bool wildcardMatch(QStringView value) const;

    std::vector<char16_t> plain_; // the text with letters folded, when it holds no wildcard
    std::vector<int> tokens_;     // otherwise "%" text "%" as tokens (kAny, kOne, or a folded unit)
    bool hasWildcard_ = false;
};

} // namespace rz
