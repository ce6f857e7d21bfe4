#include "shared/pinyin_initials.h"

#include "platform/gbk.h"

#include <QFile>

// Resources of a static library need an explicit reference to be linked in.
static void initPinyinResources() { Q_INIT_RESOURCE(pinyin_tables); }

namespace rz {

namespace {

constexpr char16_t LookupFloor = 200; // codes at and below are never looked up

QByteArray readResource(const QString &name)
{
    initPinyinResources();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The decoded built-in tables, kept for the whole run.
struct PinyinTables {
    PinyinIndex index;
    QString polyphonic;

    PinyinTables() : index(FromGbk(readResource(QStringLiteral(":/pinyin/initials.txt"))))
    {
        // The list ends in NUL bytes and a line break that take no part.
        const QString text = FromGbk(readResource(QStringLiteral(":/pinyin/polyphonic.txt")));
        for (QChar c : text) {
            if (c.unicode() > LookupFloor)
                polyphonic.append(c);
        }
    }
};

const PinyinTables &tables()
{
    static const PinyinTables t;
    return t;
}

} // namespace

PinyinIndex::PinyinIndex(const QString &table) : letters_(0x10000, 0)
{
    // Walk backwards so that the letter of the next comma is always known and the earliest
    // occurrence of a character is the one written last.
    char16_t letter = 0;
    for (qsizetype i = table.size() - 1; i >= 0; --i) {
        const char16_t c = table.at(i).unicode();
        if (c == u',') {
            letter = i > 0 ? table.at(i - 1).unicode() : 0;
            continue;
        }
        if (c > LookupFloor && letter != 0)
            letters_[c] = letter;
    }
}

QChar PinyinIndex::initialOf(QChar c) const
{
    const char16_t code = c.unicode();
    if (code <= LookupFloor || letters_[code] == 0)
        return c;
    return QChar(letters_[code]);
}

QString PinyinIndex::initialsOf(const QString &text) const
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    const QChar *src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = src[i].unicode();
        const char16_t letter = code > LookupFloor ? letters_[code] : 0;
        dst[i] = letter ? QChar(letter) : src[i];
    }
    return out;
}

const PinyinIndex &BuiltInPinyinIndex() { return tables().index; }

QString GetPinyinInitials(const QString &text) { return BuiltInPinyinIndex().initialsOf(text); }

QString GetCharPinyinInitial(const QString &character)
{
    if (character.isEmpty())
        return {};
    return QString(BuiltInPinyinIndex().initialOf(character.at(0)));
}

const QString &PolyphonicCharacters() { return tables().polyphonic; }

bool ContainsPolyphonicCharacter(const QString &text)
{
    const QString &list = PolyphonicCharacters();
    for (QChar c : text) {
        if (list.contains(c))
            return true;
    }
    return false;
}

} // namespace rz
