#include "units/unit_numbering.h"

#include "platform/sql_connection.h"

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
    while (digits.size() > 5 && digits.front() == u'0')
        digits.remove(0, 1);
    return QLatin1Char('S') + digits.rightJustified(5, u'0');
}

QString HighestCustomerNumber(SqlConnection &conn)
{
    // By value: fewer significant digits first, then the digits as text. Text functions stop at a
    // NUL: a number holding one ("S00003" NUL "7") is no plain number, and its byte length tells.
    SqlStatement st(
        conn,
        QStringLiteral(
            "SELECT BH FROM khxx WHERE (BH GLOB 'S[0-9]*' OR BH GLOB 's[0-9]*') AND substr(BH, 2) NOT GLOB '*[^0-9]*' "
            "AND length(CAST(BH AS BLOB)) = length(BH) "
            "ORDER BY length(ltrim(substr(BH, 2), '0')) DESC, ltrim(substr(BH, 2), '0') DESC LIMIT 1"));
    return st.step() ? st.value(0).toString() : QString();
}

QString NextCustomerNumber(SqlConnection &conn) { return CustomerNumberAfter(HighestCustomerNumber(conn)); }

} // namespace rz
