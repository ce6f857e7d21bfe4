/*
 * Fills the khxx table for tests and builds deterministic unit rows to fill it with. insertUnits
 * prepares one INSERT over the 21 named columns plus PYM and rebinds it row by row. The PYM value
 * is worked out from each row's second field. madeUpUnits draws from a generator with a fixed
 * seed, so the same count and seed always give the same rows.
 */
#pragma once
// Units for the list tests and benchmarks, written straight into khxx of a program folder's
// data/data.mdb in one transaction.
#include "platform/sql_connection.h"
#include "shared/pinyin_initials.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace rz::test {

// A unit by the list's first 21 columns (BH .. AddDate); missing trailing columns stay NULL.
using UnitFields = QStringList;

inline void insertUnits(const QString &dbPath, const QList<UnitFields> &units)
{
    auto conn = SqlConnection::open(dbPath);
    static const QStringList names{"BH",  "DWMC", "DWJC", "LXDZ", "YZBM", "LXR", "YHSJ", "YHDH", "FAX",  "SF",     "DS",
                                   "WEB", "BZ",   "KH",   "GYS",  "KHYH", "ZH",  "GJ",   "QZ",   "Mail", "AddDate"};
    // With 21 names this yields 21 placeholders followed by one more for PYM, 22 in all.
    const QString sql = QStringLiteral("INSERT INTO khxx (%1, PYM) VALUES (%2?)")
                            .arg(names.join(u','), QStringLiteral("?,").repeated(names.size()));
    // One transaction around all rows, so a large batch commits once.
    conn->beginTransaction();
    {
        SqlStatement st(*conn, sql);
        for (const UnitFields &unit : units) {
            QVariantList values;
            for (qsizetype i = 0; i < names.size(); ++i)
                values << (i < unit.size() ? QVariant(unit[i]) : QVariant());
            // value(1) gives an empty QString when the row has fewer than two fields, instead of
            // indexing out of range.
            values << QVariant(GetPinyinInitials(unit.value(1)));
            st.bind(values);
            st.step();
            // Resetting lets the same prepared statement run for the next row, and clearing leaves
            // no value from the previous row bound.
            sqlite3_reset(st.get());
            sqlite3_clear_bindings(st.get());
        }
    }
    conn->commit();
}

// `count` units with made-up Chinese names (same seed, same units).
inline QList<UnitFields> madeUpUnits(int count, quint32 seed = 7)
{
    static const QString places =
        QStringLiteral("北京上海广州深圳天津重庆成都武汉南京杭州苏州西安长沙郑州济南青岛沈阳大连厦门福州");
    static const QString middles =
        QStringLiteral("华中国建设工商农业科技电子机械化工材料服务实业发展物流贸易信息网络软件医药食品纺织");
    static const QString ends[] = {QStringLiteral("有限公司"), QStringLiteral("股份有限公司"), QStringLiteral("集团"),
                                   QStringLiteral("商行"), QStringLiteral("经营部")};
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    QRandomGenerator rng(seed);
    QList<UnitFields> units;
    units.reserve(count);
    for (int i = 0; i < count; ++i) {
        // places holds two-character names back to back. Drawing an index below half the length
        // and taking 2 characters at twice that index yields a whole name; index 1 gives
        // characters 2 and 3.
        const QString place = places.mid(static_cast<qsizetype>(rng.bounded(places.size() / 2)) * 2, 2);
        QString middle;
        // The bound is drawn again each time the loop condition is tested, and the middle part
        // ends up 2 to 4 characters long.
        for (int c = 0; c < 2 + static_cast<int>(rng.bounded(3)); ++c)
            middle += middles.at(static_cast<qsizetype>(rng.bounded(middles.size())));
        const QString name = place + middle + ends[rng.bounded(5)];
        const QString contact =
            surnames.at(static_cast<qsizetype>(rng.bounded(surnames.size()))) + QStringLiteral("先生");
        const bool customer = rng.bounded(2) == 0;
        // Fifteen fields, BH through GYS; the rest stay null. For i = 0, BH is S00001 and the
        // phone is 13800000000. The phone repeats every 10000 units, and KH and GYS always hold
        // opposite answers.
        units << UnitFields{QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                            name,
                            place + middle,
                            place + QStringLiteral("市某路%1号").arg(i),
                            QStringLiteral("100000"),
                            contact,
                            QStringLiteral("1380000%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                            QString(),
                            QString(),
                            QString(),
                            place,
                            QString(),
                            QString(),
                            customer ? QStringLiteral("是") : QStringLiteral("否"),
                            customer ? QStringLiteral("否") : QStringLiteral("是")};
    }
    return units;
}

} // namespace rz::test
