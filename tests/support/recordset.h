#pragma once
#include "platform/sql_connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace rz {

enum class CursorType { Keyset = 1, Static = 3 };
enum class LockType { ReadOnly = 1, Optimistic = 3 };

// A client-side recordset: the rows of one statement held in memory, walked with eof/moveNext,
// fields found by name without regard to case. Opened with LockType::Optimistic on a one-table
// select, rows can be added, changed and deleted through it. Moving to another row or adding a
// new one stores a pending change first, as the recordsets the callers were written for do.
class Recordset {
public:
    // Statements of Jet's dialect; values from users or files go in `params` as bound values.
    void open(const QString &sql, SqlConnection &conn, CursorType cursor = CursorType::Keyset,
              LockType lock = LockType::ReadOnly, const QVariantList &params = {});
    bool isOpen() const { return open_; }
    // Fails (ObjectClosed) when the recordset is not open, as callers rely on.
    void close();

    bool eof() const;
    bool bof() const { return pos_ < 0; }
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    int recordCount() const;

    int fieldCount() const { return static_cast<int>(names_.size()); }
    QString fieldName(int i) const { return names_.value(i); }
    int fieldType(int i) const; // ADO DATA_TYPE of the column (202 Text, 203 Memo ...)
    QString fieldDeclaredType(int i) const { return declTypes_.value(i); }
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }

    QVariant value(const QString &name) const;
    QVariant value(int i) const;
    // The value joined to a text: Null reads as "", booleans as "True"/"False".
    QString text(const QString &name) const;
    QString text(int i) const;

    void setValue(const QString &name, const QVariant &value);
    void setValue(int i, const QVariant &value);
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();

private:
    struct Row {
        qint64 rowid = -1;
        QVector<QVariant> values;
        bool deleted = false;
    };
    int indexOf(const QString &name) const;
    int requireIndex(const QString &name) const;
    const Row &currentRow() const;
    void requireWritable() const;
    void skipDeletedForward();
    void storePendingChange();

    bool open_ = false;
    bool writable_ = false;
    SqlConnection *conn_ = nullptr;
    QString table_;
    QStringList names_, origins_, declTypes_;
    QList<Row> rows_;
    int pos_ = 0;
    bool adding_ = false;
    Row pending_;
    QVector<bool> dirty_;
};

// The columns schema rowset: one row per column of every table, with TABLE_NAME, COLUMN_NAME,
// ORDINAL_POSITION, DATA_TYPE and CHARACTER_MAXIMUM_LENGTH, narrowed by a filter of
// "NAME='value'" terms joined with And.
class SchemaRowset {
public:
    explicit SchemaRowset(SqlConnection &conn);
    void setFilter(const QString &filter);
    bool eof() const { return pos_ >= visible_.size(); }
    void moveNext() { ++pos_; }
    int recordCount() const { return static_cast<int>(visible_.size()); }
    QVariant value(const QString &name) const;

private:
    QList<QVariantMap> all_;
    QList<int> visible_;
    int pos_ = 0;
};

} // namespace rz
