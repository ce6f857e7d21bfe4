/*
 * Finds, for each "?" of an SQLite INSERT, REPLACE or UPDATE, the column whose value it alone
 * supplies. The text is first split into tokens, with comments dropped and quoted words kept
 * without their quotes; a numbered or named parameter stops the work at once. ParameterMapper
 * numbers the "?" tokens in order and keeps one column for each, "" until one is assigned.
 * mapInsert and mapUpdate walk the tokens after the first word and assign a column only where a
 * single "?" makes up a whole value. A statement not of the expected shape gives an empty result,
 * table included.
 */
#include "platform/bound_columns.h"

#include <QList>

namespace rz {

namespace {

// A token of the statement: Text is a quoted string literal, Name a quoted identifier, Word an
// unquoted word or number.
struct SqlToken {
    enum Kind { Word, Name, Text, Parameter, Punct } kind;
    QString text; // a word or name without its quotes; the character of a punctuation mark
};

bool isSqlWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The statement's tokens; false for what cannot be mapped (numbered or named parameters).
bool tokenizeSql(const QString &sql, QList<SqlToken> &out)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Reads a quoted token from its opening mark at i to its close, leaving i past it. A doubled
    // close mark stands for one, except for "]", so 'it''s' gives it's. An unclosed quote runs to
    // the end of the text and still yields a token.
    auto quoted = [&](QChar close, SqlToken::Kind kind) {
        QString t;
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                    t += close;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            t += sql[i++];
        }
        out.append({kind, t});
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment swallows the rest of the statement.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            quoted(QLatin1Char('\''), SqlToken::Text);
        } else if (c == QLatin1Char('"')) {
            quoted(QLatin1Char('"'), SqlToken::Name);
        } else if (c == QLatin1Char('`')) {
            quoted(QLatin1Char('`'), SqlToken::Name);
        } else if (c == QLatin1Char('[')) {
            quoted(QLatin1Char(']'), SqlToken::Name);
        } else if (c == QLatin1Char('?')) {
            // "?1" is a numbered parameter, whose number need not match its place in the text.
            if (i + 1 < n && sql[i + 1].isDigit())
                return false;
            out.append({SqlToken::Parameter, QStringLiteral("?")});
            ++i;
        } else if (c == QLatin1Char(':') || c == QLatin1Char('@')
                   || (c == QLatin1Char('$') && (i + 1 >= n || isSqlWordChar(sql[i + 1])))) {
            // ":name", "@name" and "$name" are named parameters. A "$" before anything else but
            // the end is read as a one-character word.
            return false;
        } else if (isSqlWordChar(c)) {
            qsizetype j = i;
            while (j < n && isSqlWordChar(sql[j]))
                ++j;
            out.append({SqlToken::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            out.append({SqlToken::Punct, QString(c)});
            ++i;
        }
    }
    return true;
}

bool isKeyword(const SqlToken &t, const char *word)
{
    return t.kind == SqlToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunctuation(const SqlToken &t, char c) { return t.kind == SqlToken::Punct && t.text == QLatin1Char(c); }
bool isSqlName(const SqlToken &t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Name; }

class ParameterMapper {
public:
    explicit ParameterMapper(const QList<SqlToken> &tokens) : t_(tokens)
    {
        // The k-th entry is the token index of the k-th "?", so assign can turn a token index into
        // a parameter number.
        for (qsizetype i = 0; i < t_.size(); ++i)
            if (t_[i].kind == SqlToken::Parameter)
                ordinal_.append(i);
        // One empty column per "?": a parameter never assigned stays "".
        columns_ = QStringList(ordinal_.size());
    }
    qsizetype size() const { return t_.size(); }
    const SqlToken &at(qsizetype i) const { return t_[i]; }

    // A possibly qualified table name at i: its last part; i moves past it.
    QString tableName(qsizetype &i) const
    {
        if (i >= size() || !isSqlName(at(i)))
            return {};
        QString name = at(i++).text;
        // "main.t" gives "t"; a single name is taken as it is.
        if (i + 1 < size() && isPunctuation(at(i), '.') && isSqlName(at(i + 1))) {
            name = at(i + 1).text;
            i += 2;
        }
        return name;
    }
    // Ends of the comma-separated items of a bracket opened at i: item k is (begin, end).
    QList<std::pair<qsizetype, qsizetype>> bracketItems(qsizetype &i) const
    {
        // On success i ends past the closing bracket. Only commas at depth 1 split, so "(a, f(b,
        // c))" gives two items, and "()" gives one empty item. An unbalanced bracket gives no
        // items and leaves i at the end.
        QList<std::pair<qsizetype, qsizetype>> items;
        if (i >= size() || !isPunctuation(at(i), '('))
            return items;
        int depth = 0;
        qsizetype begin = i + 1;
        for (; i < size(); ++i) {
            if (isPunctuation(at(i), '(')) {
                ++depth;
            } else if (isPunctuation(at(i), ')')) {
                if (--depth == 0) {
                    items.append({begin, i});
                    ++i;
                    return items;
                }
            } else if (depth == 1 && isPunctuation(at(i), ',')) {
                items.append({begin, i});
                begin = i + 1;
            }
        }
        return {};
    }
    // The column of a lone "?" filling tokens [begin, end).
    void assign(qsizetype begin, qsizetype end, const QString &column)
    {
        // Only a range of exactly one "?" token counts; "? + 1" or "(?)" leave the parameter at
        // "".
        if (end - begin == 1 && at(begin).kind == SqlToken::Parameter)
            columns_[ordinal_.indexOf(begin)] = column;
    }
    QStringList columns() const { return columns_; }

private:
    const QList<SqlToken> &t_;
    QList<qsizetype> ordinal_;
    QStringList columns_;
};

// "OR ROLLBACK" and the like after INSERT or UPDATE.
void skipConflictClause(const ParameterMapper &m, qsizetype &i)
{
    // Skips "OR" and the one word after it, such as ROLLBACK or REPLACE.
    if (i < m.size() && isKeyword(m.at(i), "or"))
        i += 2;
}

// Item k of each VALUES row goes to column k. "INSERT INTO t(a, b) VALUES (?, ?+1), (?, ?)" gives
// a, "", a, b.
StoredParameters mapInsert(ParameterMapper &m, qsizetype i,
                           const std::function<QStringList(const QString &)> &tableColumns)
{
    skipConflictClause(m, i);
    if (i >= m.size() || !isKeyword(m.at(i), "into"))
        return {};
    ++i;
    StoredParameters out;
    out.table = m.tableName(i);
    if (out.table.isEmpty())
        return {};
    // Skips "AS" and the alias after it.
    if (i < m.size() && isKeyword(m.at(i), "as"))
        i += 2;
    QStringList columns;
    if (i < m.size() && isPunctuation(m.at(i), '(')) {
        for (const auto &[b, e] : m.bracketItems(i)) {
            // An entry of the column list that is not a single name, or an empty list, leaves the
            // whole statement unmapped.
            if (e - b != 1 || !isSqlName(m.at(b)))
                return {};
            columns << m.at(b).text;
        }
    } else if (tableColumns) {
        // With no column list the callback gives the table's columns in order; without a callback
        // every "?" stays "".
        columns = tableColumns(out.table);
    }
    if (i < m.size() && isKeyword(m.at(i), "values")) {
        ++i;
        while (i < m.size() && isPunctuation(m.at(i), '(')) {
            const auto items = m.bracketItems(i);
            // Values beyond the known columns stay "", as does every "?" of an INSERT without
            // VALUES.
            for (qsizetype k = 0; k < items.size() && k < columns.size(); ++k)
                m.assign(items[k].first, items[k].second, columns[k]);
            // Rows go on only while a comma follows a closing bracket.
            if (i < m.size() && isPunctuation(m.at(i), ','))
                ++i;
            else
                break;
        }
    }
    out.columns = m.columns();
    return out;
}

StoredParameters mapUpdate(ParameterMapper &m, qsizetype i)
{
    skipConflictClause(m, i);
    StoredParameters out;
    out.table = m.tableName(i);
    if (out.table.isEmpty())
        return {};
    if (i < m.size() && isKeyword(m.at(i), "as"))
        i += 2;
    if (i >= m.size() || !isKeyword(m.at(i), "set"))
        return {};
    ++i;
    // col = value, ... up to the first clause word at depth 0.
    while (i + 1 < m.size() && isSqlName(m.at(i)) && isPunctuation(m.at(i + 1), '=')) {
        const QString column = m.at(i).text;
        const qsizetype begin = i + 2;
        qsizetype end = begin;
        int depth = 0;
        // The value ends at a comma, ";" or clause word outside brackets, so "a = f(?, ?)" is one
        // value and neither "?" is assigned.
        for (; end < m.size(); ++end) {
            const SqlToken &t = m.at(end);
            if (isPunctuation(t, '('))
                ++depth;
            else if (isPunctuation(t, ')'))
                --depth;
            else if (depth == 0
                     && (isPunctuation(t, ',') || isPunctuation(t, ';') || isKeyword(t, "where") || isKeyword(t, "from")
                         || isKeyword(t, "returning") || isKeyword(t, "order") || isKeyword(t, "limit")))
                break;
        }
        m.assign(begin, end, column);
        if (end < m.size() && isPunctuation(m.at(end), ','))
            i = end + 1;
        else
            break;
    }
    out.columns = m.columns();
    return out;
}

} // namespace

StoredParameters StoredColumnsOfParameters(const QString &sql,
                                           const std::function<QStringList(const QString &table)> &tableColumns)
{
    QList<SqlToken> tokens;
    // An empty statement, or one with numbered or named parameters, gives no table.
    if (!tokenizeSql(sql, tokens) || tokens.isEmpty())
        return {};
    ParameterMapper m(tokens);
    if (isKeyword(tokens[0], "insert"))
        return mapInsert(m, 1, tableColumns);
    // REPLACE is read the same way as INSERT.
    if (isKeyword(tokens[0], "replace"))
        return mapInsert(m, 1, tableColumns);
    if (isKeyword(tokens[0], "update"))
        return mapUpdate(m, 1);
    return {};
}

} // namespace rz
