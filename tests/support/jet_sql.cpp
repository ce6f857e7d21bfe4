/*
 * Translates Jet SQL into SQLite SQL for the tests. An ALTER TABLE … ADD statement is rewritten
 * whole, with its type and default mapped. ALTER TABLE … ALTER COLUMN is parsed into table, column
 * and SQLite type, and ExecuteJet hands those to the connection instead of running text. Any other
 * statement goes through one token pass that rewrites quotes, bracketed names, #…# literals, '&',
 * True/False and TOP. SqliteTypeFor maps Jet type names to declared SQLite types, and AdoTypeOf
 * maps those declared types back to numeric codes.
 */
#include "jet_sql.h"

#include <QRegularExpression>

namespace rz::jet {

// Strips one enclosing pair of brackets or double quotes, doubles any inner double quote, and
// wraps the result in double quotes. For example, [my "x"] becomes "my ""x""". An unmatched
// bracket stays: "[a" becomes "\"[a\"".
QString QuoteIdentifier(const QString &name)
{
    QString n = name;
    if (n.size() >= 2
        && ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
            || (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))))
        n = n.mid(1, n.size() - 2);
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqliteTypeFor(const QString &jetType)
{
    // Only a single word, optionally followed by a parenthesised number, is mapped. Anything else,
    // such as "decimal(10,2)", comes back trimmed and unchanged.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"));
    const auto m = re.match(jetType);
    if (!m.hasMatch())
        return jetType.trimmed();
    // The base name is compared in lower case. The size is used only by the text types: "Text(50)"
    // gives VARCHAR(50), "text" gives VARCHAR(255), and Memo ignores any size. NOCASE makes SQLite
    // compare these columns ignoring ASCII case.
    const QString base = m.captured(1).toLower();
    const QString size = m.captured(2);
    if (base == u"memo" || base == u"longtext" || base == u"longchar" || base == u"note" || base == u"ntext")
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    if (base == u"text" || base == u"varchar" || base == u"char" || base == u"string" || base == u"nvarchar")
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size.isEmpty() ? QStringLiteral("255") : size);
    if (base == u"bit" || base == u"yesno" || base == u"logical" || base == u"boolean")
        return QStringLiteral("BIT");
    if (base == u"image" || base == u"longbinary" || base == u"oleobject" || base == u"general" || base == u"blob")
        return QStringLiteral("BLOB");
    if (base == u"currency" || base == u"money")
        return QStringLiteral("CURRENCY");
    if (base == u"integer" || base == u"long" || base == u"int")
        return QStringLiteral("INTEGER");
    if (base == u"short" || base == u"smallint")
        return QStringLiteral("SMALLINT");
    if (base == u"byte" || base == u"tinyint")
        return QStringLiteral("TINYINT");
    if (base == u"counter" || base == u"autoincrement")
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (base == u"double" || base == u"float" || base == u"number")
        return QStringLiteral("DOUBLE");
    if (base == u"single" || base == u"real")
        return QStringLiteral("REAL");
    if (base == u"datetime" || base == u"date" || base == u"time")
        return QStringLiteral("DATETIME");
    // An unknown single word such as "guid" passes through trimmed.
    return jetType.trimmed();
}

int AdoTypeOf(const QString &declaredType)
{
    // Matches by prefix of the upper-cased text, so "INTEGER PRIMARY KEY AUTOINCREMENT" yields the
    // INTEGER code. Any type not listed falls back to the same code as LONGTEXT.
    const QString t = declaredType.trimmed().toUpper();
    if (t.startsWith(u"LONGTEXT"))
        return 203; // adLongVarWChar (Memo)
    if (t.startsWith(u"VARCHAR"))
        return 202; // adVarWChar (Text)
    if (t.startsWith(u"BIT"))
        return 11; // adBoolean
    if (t.startsWith(u"BLOB"))
        return 205; // adLongVarBinary
    if (t.startsWith(u"CURRENCY"))
        return 6; // adCurrency
    if (t.startsWith(u"INTEGER"))
        return 3; // adInteger
    if (t.startsWith(u"SMALLINT"))
        return 2; // adSmallInt
    if (t.startsWith(u"TINYINT"))
        return 17; // adUnsignedTinyInt
    if (t.startsWith(u"DOUBLE"))
        return 5;
    if (t.startsWith(u"REAL"))
        return 4;
    if (t.startsWith(u"DATETIME"))
        return 7;
    return 203;
}

namespace {

// True/yes become 1 and false/no become 0, ignoring case. A double-quoted value becomes
// single-quoted with its inner single quotes doubled, e.g. "it's" becomes 'it''s'. Numbers and
// single-quoted values pass through.
QString translateDefault(const QString &value)
{
    const QString v = value.trimmed();
    if (v.compare(u"true", Qt::CaseInsensitive) == 0 || v.compare(u"yes", Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (v.compare(u"false", Qt::CaseInsensitive) == 0 || v.compare(u"no", Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    if (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) && v.size() >= 2)
        return QLatin1Char('\'') + v.mid(1, v.size() - 2).replace(QLatin1Char('\''), QStringLiteral("''"))
               + QLatin1Char('\'');
    return v;
}

// Only a whole statement of one column, an optional COLUMN keyword, a type and an optional DEFAULT
// matches. The lazy default capture leaves the trailing ';' and spaces out. For example, alter
// table [T] add [N] text(20) default "x"; becomes ALTER TABLE "T" ADD COLUMN "N" VARCHAR(20)
// COLLATE NOCASE DEFAULT 'x'. A statement of any other shape returns false, and Translate then
// tokenizes it.
bool translateAddColumn(const QString &sql, QString *out)
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\S+)\s+add\s+(?:column\s+)?(\[[^\]]+\]|"[^"]+"|\S+)\s+([A-Za-z]+(?:\s*\(\s*\d+\s*\))?)\s*(?:default\s+(.+?))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    QString s = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(QuoteIdentifier(m.captured(1)), QuoteIdentifier(m.captured(2)), SqliteTypeFor(m.captured(3)));
    if (!m.captured(4).isEmpty())
        s += QStringLiteral(" DEFAULT ") + translateDefault(m.captured(4));
    *out = s;
    return true;
}

// isLetterOrNumber covers letters and digits of any script, so Chinese names form words too.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

// The table and column lose their enclosing brackets or quotes, and the type goes through
// SqliteTypeFor. When the statement does not match, out is left untouched and false is returned.
bool ParseAlterColumn(const QString &sql, AlterColumn *out)
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\S+)\s+alter\s+column\s+(\[[^\]]+\]|"[^"]+"|\S+)\s+([A-Za-z]+(?:\s*\(\s*\d+\s*\))?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    auto bare = [](QString n) {
        if (n.size() >= 2 && (n.startsWith(QLatin1Char('[')) || n.startsWith(QLatin1Char('"'))))
            n = n.mid(1, n.size() - 2);
        return n;
    };
    out->table = bare(m.captured(1));
    out->column = bare(m.captured(2));
    out->sqliteType = SqliteTypeFor(m.captured(3));
    return true;
}

// The ADD COLUMN rewrite is tried first, since the token pass alone would keep the Jet type names.
QString Translate(const QString &sql)
{
    QString out;
    if (translateAddColumn(sql, &out))
        return out;

    // Token pass: literals, bracketed names, True/False, Jet's "..." strings and #dates#.
    out.reserve(sql.size() + 16);
    // The TOP count; -1 means no TOP has been taken yet, so only the first TOP followed by digits
    // is moved.
    int topN = -1;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Both quote kinds open a literal, and a doubled delimiter inside stands for one
        // character. The output is always single-quoted with inner single quotes doubled, e.g.
        // "say ""hi"" it's" becomes 'say "hi" it''s'. An unterminated literal runs to the end of
        // the text and is still closed.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jet takes both quote kinds as string delimiters; SQLite wants single quotes.
            const QChar q = c;
            QString lit;
            ++i;
            while (i < n) {
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q) {
                        lit += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += sql[i++];
            }
            out += QLatin1Char('\'') + lit.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        } else if (c == QLatin1Char('[')) {
            // A bracketed name becomes a double-quoted identifier. A bracket that is never closed
            // copies the rest of the text unchanged and ends the pass.
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i);
            if (close < 0) {
                out += sql.mid(i);
                break;
            }
            out += QuoteIdentifier(sql.mid(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == QLatin1Char('#')) {
            // The text between two '#' marks is copied unchanged inside single quotes, without
            // reformatting. A lone '#' is copied as it stands.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0) {
                out += c;
                ++i;
                continue;
            }
            out += QLatin1Char('\'') + sql.mid(i + 1, close - i - 1) + QLatin1Char('\'');
            i = close + 1;
        } else if (c == QLatin1Char('&')) {
            // Jet joins texts with '&'; in SQLite that would be a bitwise and.
            out += QStringLiteral("||");
            ++i;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            // Whole words are compared, so only a word that is exactly True or False is replaced;
            // names that merely contain them, like isTrue, are kept.
            if (word.compare(u"true", Qt::CaseInsensitive) == 0)
                out += QStringLiteral("1");
            else if (word.compare(u"false", Qt::CaseInsensitive) == 0)
                out += QStringLiteral("0");
            else if (word.compare(u"top", Qt::CaseInsensitive) == 0 && topN < 0) {
                // "select top N ..." becomes "select ... LIMIT N".
                qsizetype k = j;
                while (k < n && sql[k].isSpace())
                    ++k;
                qsizetype e = k;
                while (e < n && sql[e].isDigit())
                    ++e;
                // Given "select top 5 * from t;", "top", the digits and the spaces after them are
                // skipped, and the output is "select * from t;". The tail then makes it "select *
                // from t LIMIT 5". A TOP with no digits after it is kept as a word.
                if (e > k) {
                    topN = sql.mid(k, e - k).toInt();
                    while (e < n && sql[e].isSpace())
                        ++e;
                    j = e;
                } else {
                    out += word;
                }
            } else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // The trailing ';' and spaces are removed first, so LIMIT lands inside the statement, at its
    // end.
    if (topN >= 0) {
        while (out.endsWith(QLatin1Char(';')) || out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        out += QStringLiteral(" LIMIT ") + QString::number(topN);
    }
    return out;
}

} // namespace rz::jet

namespace rz {

// An ALTER COLUMN statement goes to changeColumnType, and params are not used for it. Every other
// statement runs translated with params. The token pass copies '?' placeholders unchanged, so they
// keep their positions.
void ExecuteJet(SqlConnection &conn, const QString &jetSql, const QVariantList &params)
{
    jet::AlterColumn alter;
    if (jet::ParseAlterColumn(jetSql, &alter)) {
        conn.changeColumnType(alter.table, alter.column, alter.sqliteType);
        return;
    }
    conn.execute(jet::Translate(jetSql), params);
}

} // namespace rz
