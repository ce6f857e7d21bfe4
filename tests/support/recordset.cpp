/*
 * Recordset runs one translated statement and keeps every row in memory, so the cursor moves,
 * counts and reads never touch the database again. An Optimistic open of a plain one-table select
 * adds each row's rowid as a hidden first column. Edits collect in one pending row with a dirty
 * flag per field. update() writes that row as an INSERT or an UPDATE keyed by rowid, and
 * deleteCurrent() deletes by rowid and only marks the cached row, which the move methods then
 * skip. SchemaRowset reads every user table's column list once into maps, and setFilter picks
 * which of them the cursor walks.
 */
#include "recordset.h"

#include "jet_sql.h"

#include <QRegularExpression>

namespace rz {

namespace {
// Alias of the rowid column placed first in writable mode; open() skips column 0 so that field
// indexes stay those of the caller's select.
const QString kRowidColumn = QStringLiteral("__rz_rowid");

// Raised wherever the cursor is before the first row, past the last, or on a deleted row.
[[noreturn]] void noCurrentRecord()
{
    throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。"));
}
} // namespace

void Recordset::open(const QString &sql, SqlConnection &conn, CursorType, LockType lock, const QVariantList &params)
{
    // Resetting to a fresh Recordset clears writable_, table_ and the rows, so nothing from a
    // previous open survives.
    if (open_)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("对象打开时，不允许操作。"));
    *this = Recordset();
    conn_ = &conn;

    jet::AlterColumn alter;
    // ALTER COLUMN runs at once with the bound values; it yields no rows.
    if (jet::ParseAlterColumn(sql, &alter)) {
        ExecuteJet(conn, sql, params);
        open_ = true; // a statement without rows: an open, empty recordset
        return;
    }
    const QString native = jet::Translate(sql);
    QString text = native;
    if (lock == LockType::Optimistic) {
        // Discover the source table, then fetch each row's rowid beside the selected columns.
        SqlStatement probe(conn, native);
        QString table;
        // Stays true only if every column comes from the same table; an expression column (empty
        // table) or a join clears it.
        bool oneTable = probe.columnCount() > 0;
        for (int i = 0; i < probe.columnCount(); ++i) {
            const QString t = probe.columnTable(i);
            if (t.isEmpty() || (!table.isEmpty() && t != table))
                oneTable = false;
            table = t;
        }
        static const QRegularExpression selectHead(QStringLiteral(R"(^\s*select\s+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression distinctHead(QStringLiteral(R"(^\s*select\s+distinct\b)"),
                                                     QRegularExpression::CaseInsensitiveOption);
        // Distinct rows stand for no single table row: such a recordset stays read-only.
        if (oneTable && selectHead.match(native).hasMatch() && !distinctHead.match(native).hasMatch()) {
            table_ = table;
            writable_ = true;
            text = native;
            // Only the leading SELECT is rewritten: "SELECT xh, Name FROM TT" becomes "SELECT
            // _rowid_ AS __rz_rowid, xh, Name FROM TT".
            text.replace(selectHead, QStringLiteral("SELECT _rowid_ AS ") + kRowidColumn + QStringLiteral(", "));
        }
    }
    SqlStatement st(conn, text);
    st.bind(params);
    // In writable mode column 0 is the rowid, so field i of the recordset is statement column i+1.
    const int first = writable_ ? 1 : 0;
    for (int i = first; i < st.columnCount(); ++i) {
        names_ << st.columnName(i);
        origins_ << st.columnOrigin(i);
        declTypes_ << st.columnDeclType(i);
    }
    while (st.step()) {
        Row r;
        // Read-only rows carry rowid -1; writable rows carry a real rowid, which setValue() relies
        // on to tell rows apart.
        r.rowid = writable_ ? st.value(0).toLongLong() : -1;
        r.values.reserve(names_.size());
        for (int i = first; i < st.columnCount(); ++i)
            r.values.append(sqlvalue::FromStorage(st.value(i), declTypes_[i - first]));
        rows_.append(std::move(r));
    }
    open_ = true;
    // With no rows, pos_ 0 already equals rows_.size(), so eof() is true at once.
    pos_ = 0;
}

// Closing a closed recordset throws, unlike open() on a fresh one.
void Recordset::close()
{
    if (!open_)
        throw DbError(DbErrorNumber::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"));
    *this = Recordset();
}

// A closed recordset reads as eof; pos_ -1 (bof) is not eof.
bool Recordset::eof() const { return !open_ || pos_ >= rows_.size(); }

void Recordset::skipDeletedForward()
{
    // May stop at rows_.size(), which leaves the cursor at eof.
    while (pos_ < rows_.size() && rows_[pos_].deleted)
        ++pos_;
}

// A changed or added row that is left without update() is stored, not silently dropped; an added
// row that got no value is given up.
void Recordset::storePendingChange()
{
    // Nothing pending unless a field is dirty or a new row was begun; a new row with no field set
    // is dropped, not inserted.
    if (!adding_ && !dirty_.contains(true))
        return;
    if (dirty_.contains(true))
        update();
    else
        cancelUpdate();
}

void Recordset::moveNext()
{
    storePendingChange();
    // Stepping from the last row is allowed and lands on eof; only stepping from eof throws.
    if (eof())
        noCurrentRecord();
    ++pos_;
    skipDeletedForward();
}

void Recordset::movePrevious()
{
    storePendingChange();
    // From row 0 this goes to -1 (bof); from eof it lands on the last undeleted row.
    if (pos_ < 0)
        noCurrentRecord();
    --pos_;
    while (pos_ >= 0 && rows_[pos_].deleted)
        --pos_;
}

void Recordset::moveFirst()
{
    storePendingChange();
    pos_ = 0;
    skipDeletedForward();
}

void Recordset::moveLast()
{
    storePendingChange();
    pos_ = static_cast<int>(rows_.size()) - 1;
    while (pos_ >= 0 && rows_[pos_].deleted)
        --pos_;
    // When every row is deleted the cursor goes to eof rather than stopping at bof.
    if (pos_ < 0)
        pos_ = static_cast<int>(rows_.size());
}

// Rows added through update() are appended to rows_ and counted; deleted ones are not.
int Recordset::recordCount() const
{
    int n = 0;
    for (const auto &r : rows_)
        n += r.deleted ? 0 : 1;
    return n;
}

int Recordset::fieldType(int i) const { return jet::AdoTypeOf(declTypes_.value(i)); }

// Linear and case-insensitive; with duplicate column names the first one wins.
int Recordset::indexOf(const QString &name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Recordset::requireIndex(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(DbErrorNumber::ItemNotFound,
                      QStringLiteral("在对应所需名称或序数的集合中，未找到项目。(%1)").arg(name));
    return i;
}

const Recordset::Row &Recordset::currentRow() const
{
    // While adding, reads come from the pending row, so values set before update() read back.
    if (adding_)
        return pending_;
    if (eof() || pos_ < 0 || rows_[pos_].deleted)
        noCurrentRecord();
    return rows_[pos_];
}

QVariant Recordset::value(int i) const
{
    if (i < 0 || i >= names_.size())
        throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    return currentRow().values.value(i);
}

QVariant Recordset::value(const QString &name) const { return value(requireIndex(name)); }

QString Recordset::text(int i) const
{
    const QVariant v = value(i);
    if (v.isNull())
        return {};
    // Booleans read as Jet's True/False words, not Qt's "true"/"false".
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

QString Recordset::text(const QString &name) const { return text(requireIndex(name)); }

void Recordset::requireWritable() const
{
    if (!open_ || !writable_)
        throw DbError(DbErrorNumber::UpdateNotSupported, QStringLiteral("当前记录集不支持更新。"));
}

void Recordset::setValue(int i, const QVariant &v)
{
    requireWritable();
    if (i < 0 || i >= names_.size())
        throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    if (!adding_) {
        if (eof() || rows_[pos_].deleted)
            noCurrentRecord();
        // The first change on a row copies it into pending_. Later changes to the same row add to
        // that copy, because its rowid matches.
        if (pending_.rowid != rows_[pos_].rowid) {
            pending_ = rows_[pos_];
            dirty_.fill(false, names_.size());
        }
    }
    // Keep the value as it will read back after the update.
    pending_.values[i] = sqlvalue::FromStorage(sqlvalue::ToStorage(v, declTypes_[i]), declTypes_[i]);
    if (dirty_.size() != names_.size())
        dirty_.fill(false, names_.size());
    dirty_[i] = true;
}

void Recordset::setValue(const QString &name, const QVariant &v) { setValue(requireIndex(name), v); }

void Recordset::addNew()
{
    requireWritable();
    // A pending edit of the current row is stored before the new row starts with every field null.
    storePendingChange();
    adding_ = true;
    pending_ = Row();
    pending_.values.resize(names_.size());
    dirty_.fill(false, names_.size());
}

void Recordset::cancelUpdate()
{
    adding_ = false;
    pending_ = Row();
    dirty_.clear();
}

void Recordset::update()
{
    requireWritable();
    QStringList cols, marks;
    QVariantList params;
    QStringList types;
    for (int i = 0; i < names_.size(); ++i) {
        if (i < dirty_.size() && dirty_[i]) {
            // Writes go to the source table's column name, falling back to the result name when
            // the column has no origin.
            const QString origin = origins_[i].isEmpty() ? names_[i] : origins_[i];
            cols << jet::QuoteIdentifier(origin);
            params << pending_.values[i];
            types << declTypes_[i];
        }
    }
    const QString table = jet::QuoteIdentifier(table_);
    if (adding_) {
        const QString sql =
            cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','));
        SqlStatement st(*conn_, sql);
        st.bind(params, types);
        st.step();
        Row added;
        added.rowid = conn_->lastInsertRowId();
        // Read back what the database filled in (AutoNumber, defaults).
        SqlStatement back(*conn_, QStringLiteral("SELECT * FROM %1 WHERE _rowid_=?").arg(table));
        back.bind({added.rowid});
        added.values.resize(names_.size());
        if (back.step()) {
            for (int c = 0; c < back.columnCount(); ++c) {
                for (int i = 0; i < names_.size(); ++i) {
                    const QString origin = origins_[i].isEmpty() ? names_[i] : origins_[i];
                    if (origin.compare(back.columnName(c), Qt::CaseInsensitive) == 0)
                        added.values[i] = sqlvalue::FromStorage(back.value(c), declTypes_[i]);
                }
            }
        }
        rows_.append(added);
        // The new row goes to the end of the cached rows and becomes current, whatever order the
        // select had.
        pos_ = static_cast<int>(rows_.size()) - 1;
    } else {
        if (eof() || rows_[pos_].deleted)
            noCurrentRecord();
        // Nothing is written when no field is dirty or when the pending copy belongs to another
        // row.
        if (!cols.isEmpty() && pending_.rowid == rows_[pos_].rowid) {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral("=?");
            // The rowid is bound last for the WHERE placeholder; the empty type entry keeps types
            // aligned with params.
            params << rows_[pos_].rowid;
            types << QString();
            SqlStatement st(*conn_, QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?").arg(table, sets.join(u',')));
            st.bind(params, types);
            st.step();
            rows_[pos_].values = pending_.values;
        }
    }
    // Pending state is always cleared, even when nothing was written.
    cancelUpdate();
}

void Recordset::deleteCurrent()
{
    requireWritable();
    if (eof() || rows_[pos_].deleted)
        noCurrentRecord();
    SqlStatement st(*conn_, QStringLiteral("DELETE FROM %1 WHERE _rowid_=?").arg(jet::QuoteIdentifier(table_)));
    st.bind({rows_[pos_].rowid});
    st.step();
    // The row stays in rows_ marked deleted; the cursor stays on it and reads throw until it
    // moves.
    rows_[pos_].deleted = true;
}

// ---- SchemaRowset ----

SchemaRowset::SchemaRowset(SqlConnection &conn)
{
    QStringList tables;
    {
        // User tables only: the escaped LIKE drops SQLite's own sqlite_ tables, and the list is
        // sorted by name.
        SqlStatement st(conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        while (st.step())
            tables << st.value(0).toString();
    }
    // First parenthesised number of the declared type: VARCHAR(50) gives 50; LONGTEXT has none and
    // gives a null length.
    static const QRegularExpression sizeRe(QStringLiteral(R"(\((\d+)\))"));
    for (const QString &t : tables) {
        SqlStatement st(conn, QStringLiteral("PRAGMA table_info(%1)").arg(jet::QuoteIdentifier(t)));
        while (st.step()) {
            QVariantMap row;
            row[QStringLiteral("TABLE_NAME")] = t;
            row[QStringLiteral("COLUMN_NAME")] = st.value(1).toString();
            row[QStringLiteral("ORDINAL_POSITION")] = st.value(0).toInt() + 1;
            const QString decl = st.value(2).toString();
            row[QStringLiteral("DATA_TYPE")] = jet::AdoTypeOf(decl);
            const auto m = sizeRe.match(decl);
            row[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")] =
                m.hasMatch() ? QVariant(m.captured(1).toInt()) : QVariant();
            all_.append(row);
        }
    }
    // An empty filter keeps every row visible.
    setFilter(QString());
}

void SchemaRowset::setFilter(const QString &filter)
{
    static const QRegularExpression andRe(QStringLiteral(R"(\s+and\s+)"), QRegularExpression::CaseInsensitiveOption);
    // A term is NAME='value' with '' for a quote: "COLUMN_NAME='it''s'" gives COLUMN_NAME and
    // it's. Parts that do not match are ignored, so they filter nothing.
    static const QRegularExpression termRe(QStringLiteral(R"(^\s*(\w+)\s*=\s*'((?:[^']|'')*)'\s*$)"));
    QList<QPair<QString, QString>> terms;
    for (const QString &part : filter.trimmed().split(andRe, Qt::SkipEmptyParts)) {
        const auto m = termRe.match(part);
        if (m.hasMatch())
            terms.append({m.captured(1).toUpper(), m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))});
    }
    visible_.clear();
    for (int i = 0; i < all_.size(); ++i) {
        bool ok = true;
        for (const auto &t : terms)
            if (all_[i].value(t.first).toString().compare(t.second, Qt::CaseInsensitive) != 0)
                ok = false;
        if (ok)
            visible_.append(i);
    }
    // Each new filter puts the cursor back on the first visible row.
    pos_ = 0;
}

QVariant SchemaRowset::value(const QString &name) const
{
    if (eof())
        noCurrentRecord();
    // Names are upper-cased to match the stored keys; an unknown name gives a null QVariant.
    return all_[visible_[pos_]].value(name.toUpper());
}

} // namespace rz
