/*
 * Decides whether a number format shows a date or a time, from its format code or from its
 * built-in id. The code scan reads only the first section. It skips quoted text, and it skips the
 * character after a backslash, underscore or asterisk. It answers true at the first date or time
 * letter or at an elapsed-time bracket.
 */
#include "platform/sheet_formats.h"

namespace rz {

bool IsDateFormatCode(const QString &code)
{
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (inQuote) {
            // A closing quote ends the quoted text and is consumed here, so letters inside quotes
            // never count.
            inQuote = c != u'"';
            continue;
        }
        switch (c.unicode()) {
        case u'"': inQuote = true; break;
        case u'\\':
        case u'_':
        // The next character is a literal or a fill or spacing character, never a date letter:
        // "\d" or "_m" does not count.
        case u'*': ++i; break;
        case u'[': {
            // An unclosed bracket means the code is not read as a date format, so the answer is
            // false.
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return false;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (inside == u"h" || inside == u"hh" || inside == u"m" || inside == u"mm" || inside == u"s"
                || inside == u"ss")
                return true; // elapsed time
            // Any other bracket section is skipped whole, so the letters of, say, [Red] count for
            // nothing.
            i = close;
            break;
        }
        // The first section ended without a date letter, so later sections are never looked at.
        case u';': return false;
        case u'd':
        case u'D':
        case u'm':
        case u'M':
        case u'y':
        case u'Y':
        case u'h':
        case u'H':
        case u's':
        case u'S': return true;
        default: break;
        }
    }
    return false;
}

bool IsDateFormatId(int id)
{
    // The general date and time formats, and those the East Asian editions add.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

} // namespace rz
