/*
 * Checks how picked units reach printing. HandOverUnit passes a single unit straight into a
 * PrintingSession and leaves the Temp table empty. HandOverBatch writes several units as rows of
 * Temp in the temp database and returns a PrintingHandOver whose first unit fills the counterparty
 * slots and the customer number. init gives each test a fresh TempProgramFolder and a default
 * handOver_. The helpers read Temp back as pipe-joined text so that whole rows can be compared
 * with expectedRow.
 */
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "printing/printing_session.h"
#include "units/unit_hand_over.h"

using namespace rz;

namespace {

// A unit whose every slot names its slot: "<tag>-1" .. "<tag>-15".
HandedUnit unit(const QString &number, const QString &tag)
{
    // Each value names its tag and slot, such as tag 甲 in slot 3 giving "甲-3", so a value in the
    // wrong column or row shows in the comparison.
    HandedUnit u;
    u.number = number;
    for (const UnitDetail detail : kUnitDetails)
        u.details[detail] = QStringLiteral("%1-%2").arg(tag).arg(SlotNumber(detail));
    return u;
}

// Temp's rows as "id|1|2|...|15", in id order.
QStringList tempRows(const QString &path)
{
    auto conn = SqlConnection::open(path);
    // The slot columns are named "1".."15" and need quoting; reading indices 0..15 gives id plus
    // 15 cells.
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
    // Lists values in kUnitDetails order, which matches tempRows' "1".."15" only when that order
    // is slot order; batchWritesTempInListOrder depends on it.
    QStringList cells{QString::number(id)};
    for (const UnitDetail detail : kUnitDetails)
        cells << u.details[detail];
    return cells.join(QLatin1Char('|'));
}

void putOldTempRows(const QString &path, int count)
{
    // Fills only id and column "1" with "old": rows that a batch has to remove.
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
        // Reset so the number, count and slots one test sets never reach the next.
        handOver_ = PrintingHandOver{};
    }
    void cleanup() { folder_.reset(); }

    void slotColumnsInSystemOrder()
    {
        // Each slot maps to its column name in khxx.
        QCOMPARE(UnitDetailColumn(UnitDetail::Bank), QStringLiteral("KHYH"));
        QCOMPARE(UnitDetailColumn(UnitDetail::Fax), QStringLiteral("FAX"));
        QCOMPARE(UnitDetailColumn(UnitDetail::Remark), QStringLiteral("BZ"));
        QCOMPARE(UnitDetailColumn(UnitDetail::Name), QStringLiteral("DWMC"));
    }

    void oneUnit_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("source");
        // "-1" marks a session opened by a request, which oneUnit builds through RequestHandOver
        // instead of setting the number.
        QTest::addColumn<QString>("numberBefore"); // "-1": a session another program's request opened
        QTest::addColumn<QString>("numberAfter");  // the unit whose usual document is stored
        QTest::addColumn<bool>("request");         // the session stays the request's
        const int dbl = int(HandOverSource::ListDoubleClick);
        const int editor = int(HandOverSource::UnitEditor);
        // A double click leaves a request's session as the request's, with no usual customer; the
        // editor takes it over with the unit's number.
        QTest::newRow("double click") << dbl << "S00001" << "S00007" << false;
        QTest::newRow("double click keeps a request's -1") << dbl << "-1" << "" << true;
        QTest::newRow("editor") << editor << "S00001" << "S00007" << false;
        QTest::newRow("editor overwrites -1") << editor << "-1" << "S00007" << false;
        // clang-format on
    }

    void oneUnit()
    {
        QFETCH(int, source);
        QFETCH(QString, numberBefore);
        QFETCH(QString, numberAfter);
        QFETCH(bool, request);
        if (numberBefore == u"-1")
            handOver_ = RequestHandOver({});
        else
            handOver_.customerNumber = numberBefore;
        PrintingSession session(handOver_);
        // The count of 12 and the "stale" slots show that taking one unit resets the count to 1
        // and replaces every slot.
        session.handOver().printCount = 12;
        for (const UnitDetail detail : kUnitDetails)
            session.handOver().counterparty[detail] = QStringLiteral("stale");
        HandedUnit u;
        u.number = QStringLiteral("S00007");
        u.details.name = QStringLiteral("岚木贸易有限公司");
        u.details.bank = QStringLiteral("工商银行");
        u.details.fax = QStringLiteral("0571-1234");
        u.details.remark = QStringLiteral("老客户");
        session.takeHandOver(HandOverUnit(u, HandOverSource(source)), HandOverFill::KeepFields, QString());
        const PrintingHandOver &h = session.handOver();
        QCOMPARE(h.printCount, 1);
        QCOMPARE(session.usualDocumentCustomer(), numberAfter);
        QCOMPARE(session.openedByRequest(), request);
        QCOMPARE(h.counterparty.name, QStringLiteral("岚木贸易有限公司"));
        QCOMPARE(h.counterparty.bank, QStringLiteral("工商银行"));
        QCOMPARE(h.counterparty.fax, QStringLiteral("0571-1234"));
        QCOMPARE(h.counterparty.remark, QStringLiteral("老客户"));
        // Re-created empty: nothing of the earlier unit stays.
        QCOMPARE(h.counterparty.shortName, QString());
        // A single unit goes straight into the session, and Temp stays empty.
        QCOMPARE(tempRows(TempDatabasePath()), QStringList());
    }

    void batchWritesTempInListOrder()
    {
        // Five old rows that the batch must replace; three units follow.
        putOldTempRows(TempDatabasePath(), 5);
        PrintingSession session(RequestHandOver({}));
        const QList<HandedUnit> units{unit(QStringLiteral("S00003"), QStringLiteral("丙")),
                                      unit(QStringLiteral("S00001"), QStringLiteral("甲")),
                                      unit(QStringLiteral("S00002"), QStringLiteral("乙"))};
        handOver_ = HandOverBatch(units, TempDatabasePath());
        QCOMPARE(handOver_.printCount, 3);
        // Ids run 1..3 in list order, not in number order: S00003 comes first.
        QCOMPARE(tempRows(TempDatabasePath()),
                 (QStringList{expectedRow(1, units[0]), expectedRow(2, units[1]), expectedRow(3, units[2])}));
        // The first unit fills the slots and the number, also over a request's -1.
        QCOMPARE(handOver_.customerNumber, QStringLiteral("S00003"));
        QCOMPARE(handOver_.counterparty, units[0].details);
        // Refill takes the batch's first unit as the usual customer and ends the request's hold on
        // the session.
        session.takeHandOver(handOver_, HandOverFill::Refill, QString());
        QCOMPARE(session.usualDocumentCustomer(), QStringLiteral("S00003"));
        QVERIFY(!session.openedByRequest());
    }

    // The hand-over holds the series it staged: a batch another program stages afterwards takes
    // temp.mdb's place, and this batch's rows are still there to print.
    void batchHoldsItsSeries()
    {
        const QList<HandedUnit> units{unit(QStringLiteral("S00001"), QStringLiteral("甲")),
                                      unit(QStringLiteral("S00002"), QStringLiteral("乙"))};
        handOver_ = HandOverBatch(units, TempDatabasePath());
        // This second batch replaces the database file, but the earlier hand-over's series still
        // reads its own rows.
        HandOverBatch({unit(QStringLiteral("S00009"), QStringLiteral("远"))}, TempDatabasePath());
        QVERIFY(handOver_.series);
        for (qint64 id : {1, 2}) {
            const TempRow row = handOver_.series->row(id);
            QVERIFY(row);
            // Column "1" holds the name slot.
            QCOMPARE(row->value(QStringLiteral("1")), units.at(id - 1).details.name);
        }
        // The series holds exactly the two rows it staged; id 3 is absent.
        QVERIFY(!handOver_.series->row(3));
    }

    void batchKeepsEmptyValuesAsEmptyTexts()
    {
        HandedUnit u = unit(QStringLiteral("S00009"), QStringLiteral("丁"));
        u.details.contact = QString();
        HandOverBatch({u}, TempDatabasePath());
        auto conn = SqlConnection::open(TempDatabasePath());
        // Column "5" is the contact slot: an empty contact is stored as empty text, not as NULL.
        SqlStatement st(*conn, QStringLiteral("SELECT \"5\" IS NULL, \"5\" FROM Temp"));
        QVERIFY(st.step());
        QCOMPARE(st.value(0).toInt(), 0);
        QCOMPARE(st.value(1).toString(), QString());
    }

    void emptyBatchEmptiesEverything()
    {
        putOldTempRows(TempDatabasePath(), 2);
        // An empty batch still clears Temp and leaves count 0 with empty slots.
        handOver_ = HandOverBatch({}, TempDatabasePath());
        QCOMPARE(tempRows(TempDatabasePath()), QStringList());
        QCOMPARE(handOver_.printCount, 0);
        QCOMPARE(handOver_.counterparty.name, QString());
        QCOMPARE(handOver_.counterparty.remark, QString());
        // A session takes it as no documents to print; the unit it kept stays its unit.
        PrintingHandOver earlier;
        earlier.customerNumber = QStringLiteral("S00004");
        PrintingSession session(earlier);
        session.takeHandOver(handOver_, HandOverFill::KeepFields, QString());
        QCOMPARE(session.handOver().printCount, 0);
        // With nothing to print, the session keeps the customer it already had.
        QCOMPARE(session.usualDocumentCustomer(), QStringLiteral("S00004"));
    }

    // The batch keeps to the units' columns: Temp has them alone afterwards, whatever columns an
    // imported sheet added before. Before, those stayed, and every unit's row held them.
    void batchKeepsToTheUnitColumns()
    {
        {
            auto conn = SqlConnection::open(TempDatabasePath());
            // Extra columns added before the batch are dropped, so Temp ends with id and "1".."15"
            // only.
            for (const QString &column : {QStringLiteral("0"), QStringLiteral("16"), QStringLiteral("400")})
                conn->addColumn(QStringLiteral("Temp"), column, sqltype::Memo);
        }
        putOldTempRows(TempDatabasePath(), 2);
        const QList<HandedUnit> units{unit(QStringLiteral("S1"), QStringLiteral("甲")),
                                      unit(QStringLiteral("S2"), QStringLiteral("乙"))};
        HandOverBatch(units, TempDatabasePath());
        QCOMPARE(tempRows(TempDatabasePath()), (QStringList{expectedRow(1, units[0]), expectedRow(2, units[1])}));
        const QStringList columns = SqlConnection::open(TempDatabasePath())->columnNames(QStringLiteral("Temp"));
        QStringList shipped{QStringLiteral("id")};
        for (int k = 1; k <= 15; ++k)
            shipped << QString::number(k);
        QCOMPARE(columns, shipped);
    }

    // A failure on the way rolls the whole batch back: Temp keeps its rows, the hand-over its unit.
    void failurePartWayChangesNothing()
    {
        putOldTempRows(TempDatabasePath(), 2);
        {
            auto conn = SqlConnection::open(TempDatabasePath());
            // The trigger aborts the third insert after two rows already went in, to check that
            // those two are rolled back as well.
            conn->execute(QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON Temp WHEN NEW.id = 3 "
                                         "BEGIN SELECT RAISE(ABORT, 'full'); END"));
        }
        handOver_.customerNumber = QStringLiteral("S00004");
        handOver_.printCount = 1;
        handOver_.counterparty.name = QStringLiteral("earlier");
        const QList<HandedUnit> units{unit(QStringLiteral("S1"), QStringLiteral("a")),
                                      unit(QStringLiteral("S2"), QStringLiteral("b")),
                                      unit(QStringLiteral("S3"), QStringLiteral("c"))};
        // The throw comes before the assignment, so handOver_ keeps its earlier number, count and
        // name.
        QVERIFY_THROWS_EXCEPTION(DbError, handOver_ = HandOverBatch(units, TempDatabasePath()));
        QCOMPARE(tempRows(TempDatabasePath()).size(), 2);
        QVERIFY(tempRows(TempDatabasePath()).first().startsWith(QStringLiteral("1|old|")));
        QCOMPARE(handOver_.customerNumber, QStringLiteral("S00004"));
        QCOMPARE(handOver_.printCount, 1);
        QCOMPARE(handOver_.counterparty.name, QStringLiteral("earlier"));
    }

    void missingTempFileFails()
    {
        // Without the file the batch throws DbError and does not create a new database file.
        QFile::remove(TempDatabasePath());
        handOver_.printCount = 1;
        QVERIFY_THROWS_EXCEPTION(
            DbError, handOver_ = HandOverBatch({unit(QStringLiteral("S1"), QStringLiteral("a"))}, TempDatabasePath()));
        QCOMPARE(handOver_.printCount, 1);
        QVERIFY(!QFile::exists(TempDatabasePath()));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    // Filled by the tests through HandOverBatch or directly, and reset in init.
    PrintingHandOver handOver_;
};

RZ_TEST_MAIN(TestUnitHandOver)
#include "tst_unit_hand_over.moc"
