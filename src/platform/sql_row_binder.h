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

} // namespace rz
