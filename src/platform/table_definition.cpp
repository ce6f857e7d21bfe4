/*
 * Rewrites a CREATE TABLE text by finding its outermost parenthesised list and splitting it at
 * top-level commas, with quoted names, strings and comments skipped whole. Items whose leading
 * column name is in the dropped list are left out, and added definitions are appended to the last
 * kept column. PastQuotedOrComment is the scanner that both ColumnListOf and ColumnNameOf rely on.
 * A text with no list, or a list left with no column, throws DbError through unreadableDefinition.
 */
#include "platform/table_definition.h"

#include "platform/db_error.h"

#include <QList>

#include <utility>

namespace rz {

namespace {

[[noreturn]] void unreadableDefinition(const QString &definition)
{
    throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("无法识别表的定义：%1").arg(definition.left(80)));
}

// One past the quoted name, string or comment that starts at `i`; `i` when none starts there.
qsizetype PastQuotedOrComment(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    // An unclosed quote runs to the end of the text, so callers stop scanning there.
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            if (text.at(j) != close)
                continue;
            // Inside brackets a ']' always closes; for the other quotes a doubled quote, as in
            // 'it''s', is skipped as one character.
            if (close != u']' && j + 1 < text.size() && text.at(j + 1) == close) {
                ++j; // a doubled quote stands for itself
                continue;
            }
            return j + 1;
        }
        return text.size();
    }
    if (c == u'-' && next == u'-') {
        // A line comment ends after its newline; without one it takes the rest of the text.
        const qsizetype end = text.indexOf(u'\n', i);
        return end < 0 ? text.size() : end + 1;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? text.size() : end + 2;
    }
    return i;
}

// The column list of a definition: where its parentheses stand and the text of each item
// between its commas.
struct ColumnList {
    qsizetype open = -1;
    qsizetype close = -1;
    QStringList items;
};

ColumnList ColumnListOf(const QString &definition)
{
    ColumnList list;
    int depth = 0;
    qsizetype itemStart = 0;
    // Parentheses inside quotes or comments never reach the depth count, since the scanner jumps
    // past them whole.
    for (qsizetype i = 0; i < definition.size();) {
        const qsizetype past = PastQuotedOrComment(definition, i);
        if (past != i) {
            i = past;
            continue;
        }
        const QChar c = definition.at(i);
        if (c == u'(') {
            // Only the first '(' opens the list. In t(a, b DECIMAL(10,2)) the comma inside DECIMAL
            // is at depth 2 and splits nothing, giving the items "a" and " b DECIMAL(10,2)".
            if (depth++ == 0) {
                list.open = i;
                itemStart = i + 1;
            }
        } else if (c == u')' && depth > 0) {
            // The list ends at the matching ')'; anything after it stays in the untouched suffix.
            if (--depth == 0) {
                list.close = i;
                list.items << definition.mid(itemStart, i - itemStart);
                return list;
            }
        } else if (c == u',' && depth == 1) {
            list.items << definition.mid(itemStart, i - itemStart);
            itemStart = i + 1;
        }
        ++i;
    }
    // Reached when no '(' is found or its matching ')' never comes.
    unreadableDefinition(definition);
}

// The name a column's definition starts with, unquoted; empty for a table constraint.
QString ColumnNameOf(const QString &item)
{
    qsizetype i = 0;
    while (i < item.size()) {
        if (item.at(i).isSpace()) {
            ++i;
            continue;
        }
        const QChar c = item.at(i);
        // Leading comments are skipped; a lone '-' or '/' that starts no comment ends the skip.
        if (c == u'-' || c == u'/') {
            const qsizetype past = PastQuotedOrComment(item, i);
            if (past == i)
                break;
            i = past;
            continue;
        }
        break;
    }
    if (i >= item.size())
        return {};
    const QChar c = item.at(i);
    if (c == u'"' || c == u'`' || c == u'[' || c == u'\'') {
        const qsizetype past = PastQuotedOrComment(item, i);
        // The opening and closing quote are stripped, then doubled quotes are undone, so "a""b"
        // gives a"b; brackets have no doubling.
        QString name = item.mid(i + 1, past - i - 2);
        if (c != u'[')
            name.replace(QString(2, c), QString(c));
        return name;
    }
    qsizetype end = i;
    while (end < item.size() && !item.at(end).isSpace() && item.at(end) != u'(' && item.at(end) != u'-'
           && item.at(end) != u'/')
        ++end;
    const QString word = item.mid(i, end - i);
    static const QStringList constraints{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                         QStringLiteral("UNIQUE"), QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    // A bare word that opens a table constraint yields an empty name, so such items are never
    // dropped and never count as the last column.
    return constraints.contains(word, Qt::CaseInsensitive) ? QString() : word;
}

} // namespace

QString EditedTableDefinition(const QString &definition, const QStringList &dropped, const QStringList &added)
{
    const ColumnList list = ColumnListOf(definition);
    QStringList kept;
    qsizetype lastColumn = -1;
    for (const QString &item : list.items) {
        const QString name = ColumnNameOf(item);
        // Names match without regard to case, so dropping "A" removes a column declared as a.
        if (!name.isEmpty() && dropped.contains(name, Qt::CaseInsensitive))
            continue;
        kept << item;
        if (!name.isEmpty())
            lastColumn = kept.size() - 1;
    }
    // Reached when every column was dropped or the list held only constraints.
    if (lastColumn < 0)
        unreadableDefinition(definition); // a table keeps a column at least
    for (const QString &column : added)
        kept[lastColumn] += QStringLiteral(", ") + column;
    // Everything up to '(' and from ')' on is copied unchanged; kept items keep their own spacing
    // and comments.
    return definition.left(list.open + 1) + kept.join(u',') + definition.mid(list.close);
}

} // namespace rz
