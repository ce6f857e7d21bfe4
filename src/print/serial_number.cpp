#include "print/serial_number.h"

namespace rz {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Adds one to a run of figures, keeping its width ("0099" -> "0100", "99" -> "100").
QString incrementFigures(QString figures)
{
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        if (figures.at(i) != QLatin1Char('9')) {
            figures[i] = QChar(figures.at(i).unicode() + 1);
            return figures;
        }
        figures[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + figures;
}

// Takes one from a run of figures that is not all zeros, keeping its width ("0100" -> "0099").
QString decrementFigures(QString figures)
{
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        if (figures.at(i) != QLatin1Char('0')) {
            figures[i] = QChar(figures.at(i).unicode() - 1);
            return figures;
        }
        figures[i] = QLatin1Char('9');
    }
    return figures;
}

bool allZeros(const QString &figures)
{
    for (QChar c : figures)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Sign, whole figures and decimal figures of a plain number; false for anything else.
bool splitPlainNumber(const QString &text, bool *negative, QString *whole, QString *decimals)
{
    qsizetype i = 0;
    *negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        *negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype wholeStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    *whole = text.mid(wholeStart, i - wholeStart);
    decimals->clear();
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        const qsizetype decStart = ++i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        *decimals = text.mid(decStart, i - decStart);
        if (decimals->isEmpty())
            return false;
    }
    return i == text.size() && !whole->isEmpty();
}

QString joinNumber(bool negative, const QString &whole, const QString &decimals)
{
    QString out;
    if (negative && !(allZeros(whole) && allZeros(decimals)))
        out += QLatin1Char('-');
    out += whole;
    if (!decimals.isEmpty())
        out += QLatin1Char('.') + decimals;
    return out;
}

QString nextPlainNumber(bool negative, const QString &whole, const QString &decimals)
{
    if (!negative)
        return joinNumber(false, incrementFigures(whole), decimals);
    if (!allZeros(whole)) // -n.f + 1 = -(n-1).f
        return joinNumber(true, decrementFigures(whole), decimals);
    // -0.f + 1 = 0.(1 - 0.f): the decimals' complement to one.
    if (allZeros(decimals))
        return joinNumber(false, incrementFigures(whole), decimals);
    QString complement = decimals;
    for (QChar &c : complement)
        c = QChar(u'9' - (c.unicode() - u'0'));
    complement = incrementFigures(complement);
    return joinNumber(false, whole, complement);
}

} // namespace

QString NextSerialNumber(const QString &text)
{
    bool negative = false;
    QString whole, decimals;
    if (splitPlainNumber(text, &negative, &whole, &decimals))
        return nextPlainNumber(negative, whole, decimals);

    qsizetype end = text.size();
    while (end > 0 && !isDigit(text.at(end - 1)))
        --end;
    if (end > 0) {
        qsizetype start = end;
        while (start > 0 && isDigit(text.at(start - 1)))
            --start;
        return text.left(start) + incrementFigures(text.mid(start, end - start)) + text.mid(end);
    }
    // No figures: the text reads as 0, so the next number is "1", after the text's leading
    // characters as far as they are longer than it.
    const QString next = QStringLiteral("1");
    if (text.size() > next.size())
        return text.left(text.size() - next.size()) + next;
    return next;
}

} // namespace rz
