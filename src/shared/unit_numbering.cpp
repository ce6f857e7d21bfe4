/*
 * Recognises plain unit numbers and computes the next one by adding one to the digit text, keeping
 * at least five digits.
 */
#include "shared/unit_numbering.h"

namespace rz {

bool IsPlainCustomerNumber(const QString &number)
{
    if (number.size() < 2 || (number.front() != u'S' && number.front() != u's'))
        return false;
    for (qsizetype i = 1; i < number.size(); ++i) {
        const char16_t c = number.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString CustomerNumberAfter(const QString &highest)
{
    QString digits = IsPlainCustomerNumber(highest) ? highest.mid(1) : QString();
    // Decimal increment on the text, so no length of number can overflow.
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits.at(i) == u'9') {
        digits[i] = u'0';
        --i;
    }
    if (i >= 0)
        digits[i] = QChar(digits.at(i).unicode() + 1);
    else
        digits.prepend(u'1');
    // Only leading zeros beyond five digits go: "S0000012" gives "0000013", trimmed to "00013", so
    // S00013; "" gives "1", padded to S00001.
    while (digits.size() > 5 && digits.front() == u'0')
        digits.remove(0, 1);
    return QLatin1Char('S') + digits.rightJustified(5, u'0');
}

} // namespace rz
