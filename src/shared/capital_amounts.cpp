#include "shared/capital_amounts.h"

#include "shared/capital_digits.h"
#include "shared/number_text.h"

namespace rz {

namespace {

struct AmountStyle {
    QChar unit;     // 圆 or 元
    bool extraZero; // 零 after the unit, 万 and 亿 over an empty place below
};

const QChar kFen(u'分');
const QChar kJiao(u'角');
const QChar kShi(u'拾');
const QChar kBai(u'佰');
const QChar kQian(u'仟');
const QChar kWan(u'万');
const QChar kYi(u'亿');
const QChar kLing(u'零');
const QChar kZheng(u'整');

// The checks that come before any conversion. Fen: the amount in fen as plain figures,
// 1 to 99999999999999; "" when the amount is refused or silently empty.
Outcome<QString> validate(const QString &amount)
{
    auto refuse = [](const QString &message) { return Outcome<QString>{QString(), CapitalsRefusal(message)}; };
    const std::optional<DecimalNumber> value = ReadNumberText(amount);
    if (!value)
        return {};
    static const DecimalNumber zero;
    static const DecimalNumber one = LeadingDecimal(QStringLiteral("1"));
    static const DecimalNumber limit = LeadingDecimal(QStringLiteral("999999999999.99"));

    const DecimalNumber leading = LeadingDecimal(amount);
    if (leading.compare(zero) < 0)
        return refuse(QStringLiteral("错误金额!金额值不能小于0!"));
    if (leading.compare(limit) > 0)
        return refuse(QStringLiteral("错误金额!金额值过大!"));
    if (amount.startsWith(QLatin1Char('0')) && leading.compare(one) > 0)
        return refuse(QStringLiteral("错误金额!金额首位不能为0!"));
    if ((amount.startsWith(QLatin1Char('+')) && leading.compare(one) > 0)
        || amount.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return refuse(QStringLiteral("错误金额!金额必须为数字!"));
    // Forms the leading number misses: a trailing minus, group separators, a currency sign.
    if (value->compare(zero) < 0)
        return refuse(QStringLiteral("错误金额!金额值不能小于0!"));
    if (value->compare(limit) > 0)
        return refuse(QStringLiteral("错误金额!金额值过大!"));

    // Round to fen, a half going up (0.005 gives 1 fen); the limit keeps this within 14 figures.
    const std::optional<QString> figures =
        value->scaled(2).roundedWholeFigures(DecimalNumber::Rounding::HalfAwayFromZero, 14);
    if (!figures || *figures == QLatin1String("0"))
        return {};
    return {*figures, std::nullopt};
}

QChar placeName(int position, QChar unit)
{
    static const QChar places[] = {kFen, kJiao, QChar(), kShi, kBai, kQian, kWan,
                                   kShi, kBai,  kQian,   kYi,  kShi, kBai,  kQian};
    return position == 2 ? unit : places[position];
}

// Builds the text from the fen figure upwards, each figure putting its pieces in front of what the
// lower figures wrote. The zero marks depend on what the lower figures left at the front.
QString convert(const QString &fen, const AmountStyle &style)
{
    QString t;
    // Character n (from 1) of the text built so far, or nothing.
    auto at = [&t](qsizetype n) { return n <= t.size() ? t.at(n - 1) : QChar(); };
    const qsizetype count = fen.size();
    for (qsizetype p = 0; p < count; ++p) {
        const int d = fen.at(count - 1 - p).unicode() - '0';
        const QChar N = CapitalDigitName(d);
        const QChar P = placeName(static_cast<int>(p), style.unit);
        const QString NP = QString(N) + P;
        if (p == 0) {
            t = d == 0 ? QString(kZheng) : NP;
        } else if (p == 1) {
            if (d == 0) {
                if (t != QString(kZheng))
                    t.prepend(kLing);
            } else {
                t.prepend(NP);
            }
        } else if (p == 2) {
            t.prepend(d == 0 ? QString(style.unit) : NP);
        } else if (p <= 5) {
            if (d != 0) {
                if (style.extraZero && at(1) == style.unit && at(3) == kJiao)
                    t = NP + style.unit + kLing + t.mid(1);
                else
                    t.prepend(NP);
            } else if (at(1) != kLing && at(1) != style.unit) {
                t.prepend(kLing);
            }
        } else if (p == 6) {
            t.prepend(d == 0 ? QString(kWan) : NP);
        } else if (p <= 9) {
            if (d != 0) {
                if (style.extraZero && at(1) == kWan && at(3) == kQian)
                    t = NP + kWan + kLing + t.mid(1);
                else
                    t.prepend(NP);
            } else if (at(1) != kLing && at(1) != kWan) {
                t.prepend(kLing);
            }
        } else if (p == 10) {
            const bool wanFirst = at(1) == kWan;
            const bool qianThird = at(3) == kQian;
            if (d == 0 && wanFirst && qianThird)
                t = QString(kYi) + kLing + t.mid(1);
            else if (d == 0 && wanFirst)
                t = kYi + t.mid(1);
            else if (wanFirst && qianThird)
                t = QString(N) + kYi + kLing + t.mid(1);
            else if (wanFirst)
                t = QString(N) + kYi + t.mid(1);
            else
                t = QString(N) + kYi + t; // for 0 a 零 that a higher figure removes again
        } else {
            const bool lingYi = at(1) == kLing && at(2) == kYi;
            if (d == 0) {
                if (at(1) != kLing && at(1) != kYi)
                    t.prepend(kLing);
            } else if (style.extraZero && lingYi && at(4) == kQian) {
                t = NP + kYi + kLing + t.mid(2);
            } else if (lingYi) {
                t = NP + t.mid(1);
            } else {
                t.prepend(NP);
            }
        }
    }
    return t;
}

Outcome<QString> amountToCapitals(const QString &amount, const AmountStyle &style)
{
    const Outcome<QString> fen = validate(amount);
    if (fen.value.isEmpty())
        return fen;
    return {convert(fen.value, style), std::nullopt};
}

} // namespace

Outcome<QString> AmountToCapitalsFormat1(const QString &amount)
{
    return amountToCapitals(amount, {QChar(u'圆'), false});
}

Outcome<QString> AmountToCapitalsFormat2(const QString &amount)
{
    return amountToCapitals(amount, {QChar(u'圆'), true});
}

Outcome<QString> AmountToCapitalsFormat3(const QString &amount)
{
    return amountToCapitals(amount, {QChar(u'元'), false});
}

Outcome<QString> AmountToCapitalsFormat4(const QString &amount)
{
    return amountToCapitals(amount, {QChar(u'元'), true});
}

} // namespace rz
