#include "shared/capital_digits.h"

#include "shared/number_text.h"

namespace rz {

namespace {

const QString kDigitNames = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Sixteen characters keep the number below 一亿亿, the largest the boxes of a form are made for.
constexpr qsizetype kMaxDigitsText = 16;

} // namespace

QChar CapitalDigitName(int figure) { return kDigitNames.at(figure); }

Notice CapitalsRefusal(const QString &message) { return {message, QStringLiteral("错误提示"), MsgIcon::Information}; }

Outcome<QString> DigitsToCapitals(const QString &number)
{
    if (!IsNumberText(number))
        return {};
    if (number.size() > kMaxDigitsText)
        return {QString(), CapitalsRefusal(QStringLiteral("数目太大，无法换算！请输入一亿亿以下的数字"))};
    if (LeadingDecimal(number).isZero())
        return {};
    QString result;
    result.reserve(number.size());
    for (QChar c : number) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            result.append(CapitalDigitName(c.unicode() - '0'));
        else if (c != QLatin1Char('.'))
            return {}; // "-5" must never print as 伍, nor "1e5" as 壹伍
    }
    return {result, std::nullopt};
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace rz
