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

namespace {

// Bytes of a number as a record's header holds it (a varint).
qint64 VarintBytes(quint64 value)
{
    qint64 bytes = 1;
    while (value >= 0x80 && bytes < 9) {
        value >>= 7;
        ++bytes;
    }
    return bytes;
}

// Bytes of the text in UTF-8, as the binder stores it: a unit from U+0080 one more, from U+0800
// two more but for a surrogate (a pair takes 4 bytes). Without branches, so that it vectorizes.
qint64 Utf8Bytes(const QString &text)
{
    const ushort *const units = text.utf16();
    qint64 bytes = text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes += int(units[i] >= 0x80) + int(units[i] >= 0x800 && (units[i] & 0xF800) != 0xD800);
    return bytes;
}

} // namespace

qint64 SqlRowFileBytes(int tableColumns, const QStringList &texts, int pageSize)
{
    // SQLCipher keeps 48 bytes of each page (IV and HMAC); the rest is laid out as SQLite's file
    // format has it for a table's leaf pages.
    const qint64 usable = pageSize - 48;
    const qint64 maxLocal = usable - 35;
    const qint64 minLocal = (usable - 12) * 32 / 255 - 23;
    // The number (a sheet's row, below 2^21) takes a 3-byte integer, and the rowid a varint of 3.
    const qint64 numberBytes = 3;
    qint64 header = 1 + std::max<qint64>(0, tableColumns - 1 - texts.size()); // the number, unbound columns
    qint64 body = numberBytes;
    for (const QString &text : texts) {
        const qint64 bytes = Utf8Bytes(text);
        header += VarintBytes(quint64(bytes) * 2 + 13);
        body += bytes;
    }
    header += VarintBytes(quint64(header) + 1);
    const qint64 payload = header + body;
    qint64 local = payload;
    qint64 overflowPages = 0;
    if (payload > maxLocal) {
        // The rest goes to overflow pages, usable - 4 bytes each.
        local = minLocal + (payload - minLocal) % (usable - 4);
        if (local > maxLocal)
            local = minLocal;
        overflowPages = (payload - local + usable - 5) / (usable - 4);
    }
    // The cell: the payload's size, the rowid, what stays local (and the first overflow page's
    // number), and its 2-byte pointer; as many such cells as fit whole go on a leaf page, past its
    // 8-byte header.
    const qint64 cell = VarintBytes(quint64(payload)) + numberBytes + local + (overflowPages ? 4 : 0) + 2;
    const qint64 cellsOnPage = std::max<qint64>(1, (usable - 8) / cell);
    // A leaf page takes a cell of about 9 bytes in an interior page of the table: under 1/64 more.
    const qint64 leafShare = (pageSize * 65 + cellsOnPage * 64 - 1) / (cellsOnPage * 64);
    return leafShare + overflowPages * pageSize;
}

} // namespace rz
