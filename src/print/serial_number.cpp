#include "print/serial_number.h"

#include <optional>

namespace rz {

namespace {

// A Chinese input method in full-width mode types U+FF10 .. U+FF19: figures as much as 0 .. 9.
constexpr char16_t kWideZero = u'\uFF10';

// The value of an ASCII or a full-width figure, -1 for any other character.
int figureValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= QChar(kWideZero) && c <= QChar(char16_t(kWideZero + 9)))
        return c.unicode() - kWideZero;
    return -1;
}

bool isFigure(QChar c) { return figureValue(c) >= 0; }

// Full-width forms of ASCII characters: U+FF01 .. U+FF5E.
bool isFullWidth(QChar c) { return c >= u'\uFF01' && c <= u'\uFF5E'; }

// The figure of `value` (0 .. 9) in the width of `like`.
QChar figureLike(QChar like, int value) { return QChar(char16_t((isFullWidth(like) ? kWideZero : u'0') + value)); }

// Adds one to a run of figures, keeping its width and each figure's own ("0099" -> "0100", "99"
// -> "100"); a new leading figure takes the width of the one after it.
QString incrementFigures(QString figures)
{
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        const int value = figureValue(figures.at(i));
        if (value != 9) {
            figures[i] = figureLike(figures.at(i), value + 1);
            return figures;
        }
        figures[i] = figureLike(figures.at(i), 0);
    }
    return figureLike(figures.isEmpty() ? QChar(u'0') : figures.at(0), 1) + figures;
}

// Takes one from a run of figures that is not all zeros, keeping its width ("0100" -> "0099").
QString decrementFigures(QString figures)
{
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        const int value = figureValue(figures.at(i));
        if (value != 0) {
            figures[i] = figureLike(figures.at(i), value - 1);
            return figures;
        }
        figures[i] = figureLike(figures.at(i), 9);
    }
    return figures;
}

bool allZeros(const QString &figures)
{
    for (QChar c : figures)
        if (figureValue(c) != 0)
            return false;
    return true;
}

// A plain number as typed: its sign (as typed, nothing for none), whole figures, point (as typed)
// and decimal figures.
struct PlainNumber {
    QChar sign;
    QString whole;
    QChar point;
    QString decimals;
    bool negative() const { return sign == u'-' || sign == u'\uFF0D'; }
};

// A plain number: an optional sign, figures and an optional decimal part, in either width; nullopt
// for any other text.
std::optional<PlainNumber> splitPlainNumber(const QString &text)
{
    PlainNumber n;
    qsizetype i = 0;
    if (i < text.size()
        && (text.at(i) == u'-' || text.at(i) == u'+' || text.at(i) == u'\uFF0D' || text.at(i) == u'\uFF0B'))
        n.sign = text.at(i++);
    const qsizetype wholeStart = i;
    while (i < text.size() && isFigure(text.at(i)))
        ++i;
    n.whole = text.mid(wholeStart, i - wholeStart);
    if (i < text.size() && (text.at(i) == u'.' || text.at(i) == u'\uFF0E')) {
        n.point = text.at(i);
        const qsizetype decStart = ++i;
        while (i < text.size() && isFigure(text.at(i)))
            ++i;
        n.decimals = text.mid(decStart, i - decStart);
        if (n.decimals.isEmpty())
            return std::nullopt;
    }
    if (i != text.size() || n.whole.isEmpty())
        return std::nullopt;
    return n;
}

// The number with `whole` and `decimals`, negative or not: a minus as typed, never before zero; a
// plus is left out.
QString joinNumber(const PlainNumber &n, bool negative, const QString &whole, const QString &decimals)
{
    QString out;
    if (negative && !(allZeros(whole) && allZeros(decimals)))
        out += n.sign;
    out += whole;
    if (!decimals.isEmpty())
        out += n.point + decimals;
    return out;
}

QString nextPlainNumber(const PlainNumber &n)
{
    if (!n.negative())
        return joinNumber(n, false, incrementFigures(n.whole), n.decimals);
    if (!allZeros(n.whole)) // -n.f + 1 = -(n-1).f
        return joinNumber(n, true, decrementFigures(n.whole), n.decimals);
    // -0.f + 1 = 0.(1 - 0.f): the decimals' complement to one.
    if (allZeros(n.decimals))
        return joinNumber(n, false, incrementFigures(n.whole), n.decimals);
    QString complement = n.decimals;
    for (QChar &c : complement)
        c = figureLike(c, 9 - figureValue(c));
    return joinNumber(n, false, n.whole, incrementFigures(complement));
}

} // namespace

QString NextSerialNumber(const QString &text)
{
    if (const std::optional<PlainNumber> number = splitPlainNumber(text))
        return nextPlainNumber(*number);

    qsizetype end = text.size();
    while (end > 0 && !isFigure(text.at(end - 1)))
        --end;
    if (end > 0) {
        qsizetype start = end;
        while (start > 0 && isFigure(text.at(start - 1)))
            --start;
        return text.left(start) + incrementFigures(text.mid(start, end - start)) + text.mid(end);
    }
    // No figures: the text reads as 0, so the next number is "1", after the text's leading
    // characters as far as they are longer than it, in the width of the character it replaces.
    if (text.size() > 1)
        return text.left(text.size() - 1) + figureLike(text.back(), 1);
    return QString(figureLike(text.isEmpty() ? QChar(u'0') : text.front(), 1));
}

} // namespace rz
