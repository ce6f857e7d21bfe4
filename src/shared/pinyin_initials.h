#pragma once
// Pinyin initials of unit names, from the built-in character table (resources/pinyin/,
// made by tools/gen_pinyin_table.py). The pinyin search of the unit list matches typed letters
// against these codes, and the unit import and the restore compute one per unit, so lookups go
// through an index built once instead of searching the table text.
#include <QString>

#include <vector>

namespace rz {

// Index over a table text in the initials layout: runs of characters, each run ending in its
// letter and ",". The first occurrence of a character decides its letter.
class PinyinIndex {
public:
    explicit PinyinIndex(const QString &table);

    // The letter of c's group; c itself when the table lacks it or its code is 200 or below
    // (so ASCII never meets the table's own letters and commas).
    QChar initialOf(QChar c) const;
    // Each character replaced by initialOf it; same length as text.
    QString initialsOf(const QString &text) const;

private:
    std::vector<char16_t> letters_; // by UTF-16 code; 0: not in the table
};

// The index of the built-in table, built on first use.
const PinyinIndex &BuiltInPinyinIndex();

// 中国银行 gives ZGYH; characters the table lacks and codes of 200 or below stay as they are.
QString GetPinyinInitials(const QString &text);
// The initial of the first character of `character`; the empty text for the empty text.
QString GetCharPinyinInitial(const QString &character);

// The built-in list of characters with more than one reading, whose initial may be wrong.
const QString &PolyphonicCharacters();
// True when any character of text is in PolyphonicCharacters (the editor then marks the code).
bool ContainsPolyphonicCharacter(const QString &text);

} // namespace rz
