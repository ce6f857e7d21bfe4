#pragma once
// Many rows of texts inserted through one prepared statement at little more than what SQLite itself
// takes: no QVariant, no conversion check and no rebinding of an empty text already bound.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3_stmt;

namespace rz {

class SqlConnection;

// A prepared statement that takes a number for its first "?" and texts for those after it, one
// row after another. Failures are DbError exceptions.
class SqlRowBinder {
public:
    SqlRowBinder(SqlConnection &conn, const QString &sql);
    ~SqlRowBinder();
    SqlRowBinder(const SqlRowBinder &) = delete;
    SqlRowBinder &operator=(const SqlRowBinder &) = delete;

    // Runs the statement with `number` and the texts, stored as given (a null text as "").
    void run(qint64 number, const QStringList &texts);

private:
    void bind(qint64 number, const QStringList &texts);

    SqlConnection &conn_;
    sqlite3_stmt *stmt_ = nullptr;
    QByteArray textBytes_;         // the texts in UTF-8, one after another
    std::vector<bool> boundEmpty_; // per text: "" is bound to it
};

// The most a row SqlRowBinder runs takes in a table of `tableColumns` columns (the number's among
// them) of a file of `pageSize`-byte pages, its share of the table's interior pages included: its
// record holds a byte of header for each column, bound or not, the number, and the texts' UTF-8
// bytes; a row is stored on a page with as many more of its size as fit whole, so one just past
// half a page takes the page, and a longer one pages of its own.
qint64 SqlRowFileBytes(int tableColumns, const QStringList &texts, int pageSize);

} // namespace rz
