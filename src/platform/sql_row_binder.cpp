#include "platform/sql_row_binder.h"

#include "platform/sql_connection.h"

#include <QStringEncoder>

#include <algorithm>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz {

SqlRowBinder::SqlRowBinder(SqlConnection &conn, const QString &sql) : conn_(conn)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(conn.handle(), text.constData(), static_cast<int>(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        conn.raise(rc);
}

SqlRowBinder::~SqlRowBinder() { sqlite3_finalize(stmt_); }

void SqlRowBinder::run(qint64 number, const QStringList &texts)
{
    bind(number, texts);
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        conn_.raise(rc);
}

void SqlRowBinder::bind(qint64 number, const QStringList &texts)
{
    sqlite3_reset(stmt_);
    if (sqlite3_bind_parameter_count(stmt_) != texts.size() + 1 || boundEmpty_.size() != size_t(texts.size())) {
        sqlite3_clear_bindings(stmt_); // none is left from before
        boundEmpty_.assign(size_t(texts.size()), false);
    }
    // Each text as QString::toUtf8() has it, into one buffer kept from row to row.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype space = 0;
    for (const QString &text : texts)
        space += utf8.requiredSpace(text.size());
    if (textBytes_.size() < space)
        textBytes_.resize(std::max(space, textBytes_.size() * 2));
    char *at = textBytes_.data();
    int rc = sqlite3_bind_int64(stmt_, 1, number);
    for (qsizetype i = 0; rc == SQLITE_OK && i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        const int index = static_cast<int>(i) + 2;
        // A binding stays from one row to the next: an empty text already bound is not bound again
        // (many rows leave most columns empty).
        std::vector<bool>::reference boundEmpty = boundEmpty_[size_t(i)];
        if (text.isEmpty()) {
            if (!boundEmpty)
                rc = sqlite3_bind_text64(stmt_, index, "", 0, SQLITE_STATIC, SQLITE_UTF8);
            boundEmpty = rc == SQLITE_OK;
            continue;
        }
        boundEmpty = false;
        char *const end = utf8.appendToBuffer(at, text);
        rc = sqlite3_bind_text64(stmt_, index, at, static_cast<sqlite3_uint64>(end - at), SQLITE_STATIC, SQLITE_UTF8);
        at = end;
    }
    if (rc != SQLITE_OK) {
        boundEmpty_.clear();
        conn_.raise(rc);
    }
}

} // namespace rz
