#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "units/unit_hand_over.h"

using namespace rz;

namespace {

// A unit whose every slot names its slot: "<tag>-1" .. "<tag>-15".
HandedUnit unit(const QString &number, const QString &tag)
{
    HandedUnit u;
    u.number = number;
    for (int k = 0; k < CounterpartySlots::kSlotCount; ++k)
        u.values[size_t(k)] = QStringLiteral("%1-%2").arg(tag).arg(k + 1);
    return u;
}

// Temp's rows as "id|1|2|...|15", in id order.
QStringList tempRows(const QString &path)
{
    auto conn = SqlConnection::open(path);
    QString sql = QStringLiteral("SELECT id");
    for (int k = 1; k <= 15; ++k)
        sql += QStringLiteral(", \"%1\"").arg(k);
    SqlStatement st(*conn, sql + QStringLiteral(" FROM Temp ORDER BY id"));
    QStringList rows;
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i <= 15; ++i)
            cells << st.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString expectedRow(qint64 id, const HandedUnit &u)
{
    QStringList cells{QString::number(id)};
    for (const QString &v : u.values)
        cells << v;
    return cells.join(QLatin1Char('|'));
}

void putOldTempRows(const QString &path, int count)
{
    auto conn = SqlConnection::open(path);
    for (int i = 1; i <= count; ++i)
        conn->execute(QStringLiteral("INSERT INTO Temp (id, \"1\") VALUES (?, ?)"), {i, QStringLiteral("old")});
}

} // namespace

class TestUnitHandOver : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        handOver_ = PrintingHandOver{};
    }
    void cleanup() { folder_.reset(); }

    void slotColumnsInSystemOrder()
    {
        const auto &c = SlotColumns();
        QCOMPARE(c[9], QStringLiteral("KHYH"));
        QCOMPARE(c[13], QStringLiteral("FAX"));
        QCOMPARE(c[14], QStringLiteral("BZ"));
        QCOMPARE(c[0], QStringLiteral("DWMC"));
    }

    void oneUnit_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("numberBefore");
        QTest::addColumn<QString>("numberAfter");
        const int dbl = int(HandOverSource::ListDoubleClick);
        const int editor = int(HandOverSource::UnitEditor);
        QTest::newRow("double click") << dbl << "S00001" << "S00007";
        QTest::newRow("double click keeps a request's -1") << dbl << "-1" << "-1";
        QTest::newRow("editor") << editor << "S00001" << "S00007";
        QTest::newRow("editor overwrites -1") << editor << "-1" << "S00007";
        // clang-format on
    }

    void oneUnit()
    {
        QFETCH(int, source);
        QFETCH(QString, numberBefore);
        QFETCH(QString, numberAfter);
        handOver_.customerNumber = numberBefore;
        handOver_.printCount = 12;
        handOver_.counterparty.texts.fill(QStringLiteral("stale"));
        HandedUnit u;
        u.number = QStringLiteral("S00007");
        u.values[0] = QStringLiteral("岚木贸易有限公司");
        u.values[9] = QStringLiteral("工商银行");   // bank
        u.values[13] = QStringLiteral("0571-1234"); // fax
        u.values[14] = QStringLiteral("老客户");    // remark
        HandOverUnit(u, HandOverSource(source), handOver_);
        QCOMPARE(handOver_.printCount, 1);
        QCOMPARE(handOver_.customerNumber, numberAfter);
        QCOMPARE(handOver_.counterparty.slot(1), QStringLiteral("岚木贸易有限公司"));
        QCOMPARE(handOver_.counterparty.slot(10), QStringLiteral("工商银行"));
        QCOMPARE(handOver_.counterparty.slot(14), QStringLiteral("0571-1234"));
        QCOMPARE(handOver_.counterparty.slot(15), QStringLiteral("老客户"));
        // Re-created empty: nothing of the earlier unit stays.
        QCOMPARE(handOver_.counterparty.slot(2), QString());
        QCOMPARE(tempRows(TempDatabasePath()), QStringList());
    }

    void batchWritesTempInListOrder()
    {
        putOldTempRows(TempDatabasePath(), 5);
        handOver_.customerNumber = QStringLiteral("-1");
        const QList<HandedUnit> units{unit(QStringLiteral("S00003"), QStringLiteral("丙")),
                                      unit(QStringLiteral("S00001"), QStringLiteral("甲")),
                                      unit(QStringLiteral("S00002"), QStringLiteral("乙"))};
        const BatchHandOverResult r = HandOverBatch(units, TempDatabasePath(), handOver_);
        QCOMPARE(r.unitCount, 3);
        QCOMPARE(tempRows(TempDatabasePath()),
                 (QStringList{expectedRow(1, units[0]), expectedRow(2, units[1]), expectedRow(3, units[2])}));
        QCOMPARE(handOver_.printCount, 3);
        // The first unit fills the slots and the number, also over a request's -1.
        QCOMPARE(handOver_.customerNumber, QStringLiteral("S00003"));
        QCOMPARE(handOver_.counterparty.texts, units[0].values);
    }

    void batchKeepsEmptyValuesAsEmptyTexts()
    {
        HandedUnit u = unit(QStringLiteral("S00009"), QStringLiteral("丁"));
        u.values[4] = QString();
        HandOverBatch({u}, TempDatabasePath(), handOver_);
        auto conn = SqlConnection::open(TempDatabasePath());
        SqlStatement st(*conn, QStringLiteral("SELECT \"5\" IS NULL, \"5\" FROM Temp"));
        QVERIFY(st.step());
        QCOMPARE(st.value(0).toInt(), 0);
        QCOMPARE(st.value(1).toString(), QString());
    }

    void emptyBatchEmptiesEverything()
    {
        putOldTempRows(TempDatabasePath(), 2);
        handOver_.customerNumber = QStringLiteral("S00004");
        handOver_.printCount = 4;
        handOver_.counterparty.texts.fill(QStringLiteral("stale"));
        const BatchHandOverResult r = HandOverBatch({}, TempDatabasePath(), handOver_);
        QCOMPARE(r.unitCount, 0);
        QCOMPARE(tempRows(TempDatabasePath()), QStringList());
        QCOMPARE(handOver_.printCount, 0);
        QCOMPARE(handOver_.counterparty.slot(1), QString());
        QCOMPARE(handOver_.counterparty.slot(15), QString());
    }

    // A failure on the way rolls the whole batch back: Temp keeps its rows, the hand-over its unit.
    void failurePartWayChangesNothing()
    {
        putOldTempRows(TempDatabasePath(), 2);
        {
            auto conn = SqlConnection::open(TempDatabasePath());
            conn->execute(QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON Temp WHEN NEW.id = 3 "
                                         "BEGIN SELECT RAISE(ABORT, 'full'); END"));
        }
        handOver_.customerNumber = QStringLiteral("S00004");
        handOver_.printCount = 1;
        handOver_.counterparty.slot(1) = QStringLiteral("earlier");
        const QList<HandedUnit> units{unit(QStringLiteral("S1"), QStringLiteral("a")),
                                      unit(QStringLiteral("S2"), QStringLiteral("b")),
                                      unit(QStringLiteral("S3"), QStringLiteral("c"))};
        QVERIFY_THROWS_EXCEPTION(DbError, HandOverBatch(units, TempDatabasePath(), handOver_));
        QCOMPARE(tempRows(TempDatabasePath()).size(), 2);
        QVERIFY(tempRows(TempDatabasePath()).first().startsWith(QStringLiteral("1|old|")));
        QCOMPARE(handOver_.customerNumber, QStringLiteral("S00004"));
        QCOMPARE(handOver_.printCount, 1);
        QCOMPARE(handOver_.counterparty.slot(1), QStringLiteral("earlier"));
    }

    void missingTempFileFails()
    {
        QFile::remove(TempDatabasePath());
        handOver_.printCount = 1;
        QVERIFY_THROWS_EXCEPTION(
            DbError, HandOverBatch({unit(QStringLiteral("S1"), QStringLiteral("a"))}, TempDatabasePath(), handOver_));
        QCOMPARE(handOver_.printCount, 1);
        QVERIFY(!QFile::exists(TempDatabasePath()));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    PrintingHandOver handOver_;
};

RZ_TEST_MAIN(TestUnitHandOver)
#include "tst_unit_hand_over.moc"
