// The unit list's searches and orders answered from the texts kept beside the unit table give
// the units, and the order, that the list's statement gives the database: on a table of odd
// units (NULL and empty texts, letters in both cases, wildcards, characters outside the basic
// plane, texts the collation ignores), after changes made through the unit table and by others,
// and for the texts the database's LIKE cannot take (a NUL, a very long text).
#include "rz_test.h"
#include "unit_list_statement.h"

#include "platform/app_error.h"
#include "platform/chinese_collation.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/unit_list_columns.h"
#include "shared/search_pattern.h"
#include "shared/unit_list_source.h"
#include "shared/unit_table.h"
#include "shared/unit_table_store.h"

#include <QCollator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <future>

using namespace rz;

namespace {

const QVariant Null;

// BH, DWMC, DWJC, LXDZ, LXR, SF, DS, BZ, KH, GYS, PYM, Mail; the other columns stay NULL.
const QList<QVariantList> kUnits{
    {"S01", "中国银行", "中行", "北京市西城区", "王五", "北京", "北京", "打50%折", "是", "否", "ZGYH", "b@x.cn"},
    {"S02", "北京饭店", "北京饭店", "北京市东城区", "李四", "北京", "北京", "50%以上x", "否", "是", "BJFD", "c@x.cn"},
    {"S03", "O'Brien Ltd", "obrien", "", "O'Neil", "", "", "", "是", "是", "OBL", Null},
    {"S04", "\"引号\"公司", "丁", "上海", "", "上海", "上海", "a_c", "否", "否", "YHGS", ""},
    {"S05", "abc商行", "ABC", "", "张三", "", "", "abc", "是", "否", "ABCSH", "a@x.cn"},
    {"S06", "ABC商行", "abc", "", "章三", "", "", "ABC", "否", "是", "abcsh", "A@x.cn"},
    {"S07", "中国工商银行", "中行", "", "王五", "", "", "", "是", "否", "ZGGSYH", "b@x.cn"},
    {"S08", "无简称", Null, Null, Null, Null, Null, Null, Null, Null, Null, Null},
    {"S09", "空简称", "", "", "", "", "", "", "", "", "", ""},
    {"S10", "\u0001", "\u0001", "", "", "", "", "\u0001", "是", "否", "", ""},
    {"S11", "𠀀汉字", "𠀀", "x𠀀y", "", "", "", "x𠀀y", "否", "否", "HZ", ""},
    {"S12", "Ｆｕｌｌ公司", "Ｆｕｌｌ", "", "", "", "", "ｆｕｌｌ", "否", "否", "GS", ""},
    {"S13", "École", "école", "", "", "", "", "É", "是", "是", "EC", "é"},
    {"S14", "长城宽带", "长城", "长城路", "张三", "河北", "张家口", "50", "否", "否", "CCKD", "z@x.cn"},
    {"S15", "中国银行", "中行", "北京", "王五", "北京", "北京", "", "是", "否", "ZGYH", "b@x.cn"},
};

void addUnits(const QString &db, const QList<QVariantList> &units)
{
    auto conn = SqlConnection::open(db);
    for (const QVariantList &u : units)
        conn->execute(QStringLiteral("INSERT INTO khxx (BH, DWMC, DWJC, LXDZ, LXR, SF, DS, BZ, KH, GYS, PYM, "
                                     "Mail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      u);
}

// The numbers the list's statement lists, in its order: the list as it was before.
QStringList numbersBySql(const QString &db, const CustomerListQuery &query)
{
    static std::unique_ptr<SqlConnection> conn;
    if (!conn || conn->path() != db || !QFile::exists(db))
        conn = SqlConnection::open(db);
    const BoundSql q = CustomerListSql(query);
    SqlStatement st(*conn, q.sql);
    st.bind(q.params);
    QStringList numbers;
    while (st.step())
        numbers << st.value(0).toString();
    return numbers;
}

// Another connection's change: the next search reads every unit's texts again.
void touchTable(const QString &db)
{
    auto conn = SqlConnection::open(db);
    conn->execute("UPDATE khxx SET BH = BH WHERE rowid = 1");
}

QStringList numbersFound(const QString &db, const CustomerListQuery &query)
{
    const FoundUnits found = UnitListSource().find(db, query);
    QStringList numbers;
    for (UnitTexts::Slot s : found.units)
        numbers << found.texts->text(s, 1).toString();
    return numbers;
}

// Every searchable column, the pinyin initials included.
const QList<int> kSearchedColumns{2, 3, 4, 6, 10, 11, 13, 14, 15, PinyinColumn};

// Set in the child that ends while every unit's texts are read: its program folder.
constexpr const char *kEndingChildFolder = "RZ_UNIT_LIST_ENDING_CHILD";

// Held by the child's reading thread until the child's end has begun (kept to the end).
std::promise<void> *endingChildHold = nullptr;

// The child: main() returns while the reading thread waits inside its read, and the thread goes
// on once the program's end has begun (released by an exit handler registered after the store
// was made, so the store's end, which waits for the thread, comes after it). Whatever the
// thread uses then must still be there.
int endWhileTextsAreRead(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProgramFolder::setOverride(qEnvironmentVariable(kEndingChildFolder));
    endingChildHold = new std::promise<void>;
    UnitTableStore::setPauseWhileReadingAll([held = endingChildHold->get_future().share()](qsizetype) { held.wait(); });
    try {
        SqlConnection::open(MainDatabasePath()); // as the login reads its users first
        UnitTableStore::of(MainDatabasePath());
        std::atexit([] { endingChildHold->set_value(); });
        if (!UnitListSource().findAtOnce(MainDatabasePath(), CustomerListQuery::everything(), 2).allTexts)
            return 2;
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 3;
    }
    return 0;
}

// `count` more units, N0001 on, in one transaction: a table read in several parts.
void addNumberedUnits(const QString &db, int count)
{
    auto conn = SqlConnection::open(db);
    conn->beginTransaction();
    {
        SqlStatement st(*conn, "INSERT INTO khxx (BH, DWMC, DWJC, PYM) VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= count; ++i) {
            st.bind({QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("编号单位%1").arg(i),
                     QStringLiteral("编号%1").arg(i), "BHDW"});
            st.step();
        }
    }
    conn->commit();
}

// Holds the reading of every unit's texts, on its own thread, once it has read `at` units,
// until released; then lets it finish.
class HeldRead {
public:
    explicit HeldRead(qsizetype at)
    {
        UnitTableStore::setPauseWhileReadingAll(
            [at, reached = &reached_, released = releasing_.get_future().share()](qsizetype unitsRead) {
                if (unitsRead != at)
                    return;
                reached->set_value();
                released.wait();
            });
    }
    ~HeldRead()
    {
        release();
        UnitTableStore::close(); // waits for the reading thread
        UnitTableStore::setPauseWhileReadingAll({});
    }
    HeldRead(const HeldRead &) = delete;
    HeldRead &operator=(const HeldRead &) = delete;
    void waitUntilHeld() { reached_.get_future().wait(); }
    void release()
    {
        if (!released_)
            releasing_.set_value();
        released_ = true;
    }

private:
    std::promise<void> reached_;
    std::promise<void> releasing_;
    bool released_ = false;
};

} // namespace

class TestUnitListSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;
    QString db_;

private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        db_ = MainDatabasePath();
        addUnits(db_, kUnits);
    }
    void cleanup() { folder_.reset(); }

    void searchesAsTheStatement_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::newRow("empty: every value that is not NULL") << "";
        QTest::newRow("Chinese") << "北京";
        QTest::newRow("percent is a wildcard") << "50%";
        QTest::newRow("percent alone") << "%";
        QTest::newRow("underscore is a wildcard") << "a_c";
        QTest::newRow("underscore alone: one character") << "_";
        QTest::newRow("underscore takes a character outside the basic plane") << "x_y";
        QTest::newRow("character outside the basic plane") << "𠀀";
        QTest::newRow("wildcards together") << "%_%";
        QTest::newRow("letters in another case") << "abc";
        QTest::newRow("upper-case letters") << "OBRIEN";
        QTest::newRow("apostrophe") << "o'n";
        QTest::newRow("double quote") << "\"";
        QTest::newRow("full-width letters keep their case") << "ｆｕｌｌ";
        QTest::newRow("accented letters keep their case") << "é";
        QTest::newRow("blank counts") << " ";
        QTest::newRow("customer flag") << "是";
        QTest::newRow("supplier flag") << "否";
        QTest::newRow("pinyin, upper case") << "ZG";
        QTest::newRow("pinyin, lower case") << "zg";
        QTest::newRow("pinyin box question mark") << "?";
        QTest::newRow("ignored by the collation") << "\u0001";
        QTest::newRow("nothing found") << "没有这个";
        QTest::newRow("statement text") << "'; DELETE FROM khxx; --";
        // clang-format on
    }
    void searchesAsTheStatement()
    {
        QFETCH(QString, text);
        for (int column : kSearchedColumns) {
            const CustomerListQuery query = CustomerListQuery::containing(column, text);
            QCOMPARE(numbersFound(db_, query), numbersBySql(db_, query));
        }
    }

    // Every column, both ways: NULL first ascending and last descending, "" before a text the
    // collation ignores, equal texts in the order they were added.
    void ordersAsTheStatement()
    {
        for (int column = 0; column <= UnitColumnCount + 2; ++column) // 0 and 22, 23: unknown
            for (bool descending : {false, true}) {
                const CustomerListQuery query = CustomerListQuery::everything(column, descending);
                QCOMPARE(numbersFound(db_, query), numbersBySql(db_, query));
            }
    }

    void filterColumnsOutsideTheTableListEverything()
    {
        for (int column : {0, 1, 21, 23, -1}) {
            const CustomerListQuery query = CustomerListQuery::containing(column, "中行");
            QCOMPARE(numbersFound(db_, query), numbersBySql(db_, query));
        }
    }

    // Listed at once, before every unit's texts are read: the units the statement gives, in its
    // order, every column of the first ones found and the query's columns of the rest as every
    // unit's texts hold them; those come later, the same units known by the same rowids.
    void listedAtOnceAsTheStatement()
    {
        QList<CustomerListQuery> queries;
        for (int column = 0; column <= UnitColumnCount; ++column)
            queries << CustomerListQuery::everything(column, column % 2 == 1);
        for (int column : kSearchedColumns)
            for (const char *text : {"中", "是", "", "_"})
                queries << CustomerListQuery::containing(column, text);
        for (const CustomerListQuery &query : queries) {
            touchTable(db_);
            const FoundUnits found = UnitListSource().findAtOnce(db_, query, 3);
            QVERIFY(found.allTexts);
            const std::shared_ptr<const UnitTexts> all = found.allTexts();
            QStringList numbers;
            for (size_t i = 0; i < found.units.size(); ++i) {
                const UnitTexts::Slot s = found.units[i];
                const std::optional<UnitTexts::Slot> whole = all->slotOfRowId(found.texts->rowId(s));
                QVERIFY(whole);
                numbers << all->text(*whole, 1).toString();
                for (int k = 1; k <= UnitTexts::kColumnCount; ++k) {
                    if (i >= 3 && k != query.orderColumn && k != query.filterColumn)
                        continue;
                    QCOMPARE(found.texts->text(s, k), all->text(*whole, k));
                    QCOMPARE(found.texts->isNull(s, k), all->isNull(*whole, k));
                }
            }
            QCOMPARE(numbers, numbersBySql(db_, query));
        }
        // Once read, they are there at once.
        QVERIFY(!UnitListSource().findAtOnce(db_, CustomerListQuery::everything(), 3).allTexts);
    }

    // A search made while every unit's texts are still being read finds what it finds afterwards,
    // in the same order: it waits for them.
    void searchWhileTextsAreRead()
    {
        std::promise<void> searched;
        const std::shared_future<void> searchStarted = searched.get_future().share();
        UnitTableStore::setPauseWhileReadingAll([searchStarted](qsizetype) { searchStarted.wait(); });
        const auto noPause = qScopeGuard([] { UnitTableStore::setPauseWhileReadingAll({}); });
        QVERIFY(UnitListSource().findAtOnce(db_, CustomerListQuery::everything(), 2).allTexts);
        const CustomerListQuery search = CustomerListQuery::containing(PinyinColumn, "ZG");
        searched.set_value();
        const QStringList during = numbersFound(db_, search);
        QCOMPARE(during, (QStringList{"S01", "S07", "S15"}));
        QCOMPARE(during, numbersFound(db_, search));
        QCOMPARE(during, numbersBySql(db_, search));
    }

    // A unit saved through the unit table while every unit's texts are being read (from a view
    // of the table before it) is in them once they are read.
    void savedWhileTextsAreRead()
    {
        std::promise<void> saving;
        const std::shared_future<void> saveStarted = saving.get_future().share();
        UnitTableStore::setPauseWhileReadingAll([saveStarted](qsizetype) { saveStarted.wait(); });
        const auto noPause = qScopeGuard([] { UnitTableStore::setPauseWhileReadingAll({}); });
        QVERIFY(UnitListSource().findAtOnce(db_, CustomerListQuery::everything(), 2).allTexts);
        UnitRecord added;
        added.name = "中关村科技";
        added.shortName = "中关村";
        added.pinyinCode = "ZGCKJ";
        saving.set_value();
        const UnitSaveOutcome saved = SaveUnit(added, UnitEditTarget::newUnit());
        QVERIFY(saved.saved);
        QVERIFY(numbersFound(db_, CustomerListQuery::containing(PinyinColumn, "ZGC")).contains(saved.number));
        QCOMPARE(numbersFound(db_, CustomerListQuery::everything()),
                 numbersBySql(db_, CustomerListQuery::everything()));
    }

    // A save or a deletion through the unit table while every unit's texts are read commits at
    // once, wherever the reading stands (a commit waits for every reader of the file), and the
    // texts show it once read: whether the unit was read before it or not.
    void writesWhileTextsAreReadCommitAtOnce_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<int>("heldAt"); // units read when the reading is held
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("number"); // the unit written, "" for a new one
        QTest::newRow("new unit, before the first part") << 0 << "save" << "";
        QTest::newRow("new unit, between parts") << 1000 << "save" << "";
        QTest::newRow("unit read already, changed") << 1000 << "save" << "S02";
        QTest::newRow("unit not read yet, changed") << 1000 << "save" << "N2000";
        QTest::newRow("unit read already, deleted") << 1000 << "delete" << "S02";
        QTest::newRow("unit not read yet, deleted") << 1000 << "delete" << "N2000";
        // clang-format on
    }
    void writesWhileTextsAreReadCommitAtOnce()
    {
        QFETCH(int, heldAt);
        QFETCH(QString, write);
        QFETCH(QString, number);
        addNumberedUnits(db_, 2500);
        HeldRead held(heldAt);
        QVERIFY(UnitListSource().findAtOnce(db_, CustomerListQuery::everything(), 2).allTexts);
        held.waitUntilHeld();
        UnitTableStore::of(db_).connection().setBusyTimeout(0); // fails at once where the file is held
        QString written = number;
        if (write == u"delete") {
            QCOMPARE(DeleteUnits({number}), qint64(1));
        } else {
            UnitEditTarget target = UnitEditTarget::newUnit();
            if (!number.isEmpty()) {
                const std::optional<UnitRecord> stored = LoadUnit(number);
                QVERIFY(stored);
                target = UnitEditTarget::unit(*stored);
            }
            UnitRecord unit = target.stored;
            unit.shortName = "阿写入";
            const UnitSaveOutcome saved = SaveUnit(unit, target);
            QVERIFY2(saved.saved, qPrintable(saved.reason));
            written = saved.number;
        }
        held.release();
        const QStringList all = numbersFound(db_, CustomerListQuery::everything());
        QCOMPARE(all, numbersBySql(db_, CustomerListQuery::everything()));
        QCOMPARE(all.contains(written), write == u"save");
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(3, "阿写入")),
                 write == u"save" ? QStringList{written} : QStringList{});
    }

    // Another program holds the file past the busy wait between two parts of the reading of every
    // unit's texts: that failure is no failure of the list, which reads them again when it next
    // needs them and lists every unit.
    void busyFileWhileTextsAreRead()
    {
        addNumberedUnits(db_, 2500);
        HeldRead held(1000);
        QVERIFY(UnitListSource().findAtOnce(db_, CustomerListQuery::everything(), 2).allTexts);
        held.waitUntilHeld();
        const QFuture<void> read = UnitListSource().allTextsRead(db_);
        auto other = SqlConnection::open(db_);
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 60000); // the reading's busy wait ran out
        other->rollback();
        QStringList all;
        try {
            all = numbersFound(db_, CustomerListQuery::everything());
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(all.size(), kUnits.size() + 2500);
        QCOMPARE(all, numbersBySql(db_, CustomerListQuery::everything()));
    }

    // The program ends while every unit's texts are read: it ends cleanly (a use of something
    // already destroyed shows under the sanitizers).
    void endsWhileTextsAreRead()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kEndingChildFolder), folder_->path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // The header click sorts as the list did with sort keys of the texts: stable, NULL as "".
    void headerSortByRanks()
    {
        const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        const FoundUnits found = UnitListSource().find(db_, CustomerListQuery::everything());
        for (int column = 1; column <= UnitColumnCount; ++column) {
            const UnitTexts::Ranks &ranks = found.texts->ranks(column);
            for (UnitTexts::Slot a : found.units)
                for (UnitTexts::Slot b : found.units) {
                    const int byKey = collator.sortKey(found.texts->text(a, column).toString())
                                          .compare(collator.sortKey(found.texts->text(b, column).toString()));
                    const int byRank = ranks.ofSlot[a] < ranks.ofSlot[b] ? -1 : ranks.ofSlot[a] > ranks.ofSlot[b];
                    QCOMPARE(byRank, (byKey > 0) - (byKey < 0));
                }
        }
    }

    void sortKeysOrderAsTheCollation()
    {
        const QStringList texts{"",  "\u0001",  "a",  "A", "ab", "中", "中国", "中國", "阿",       "啊", "Ｆ", "F",
                                "é", "e\u0301", "𠀀", "1", "10", "9",  " ",    "北京", "北京饭店", "长", "張", "张"};
        const ChineseCollation &collation = ChineseCollation::instance();
        for (const QString &a : texts)
            for (const QString &b : texts) {
                std::string ka, kb;
                collation.appendSortKey(a, ka);
                collation.appendSortKey(b, kb);
                const int byKey = std::strcmp(ka.c_str(), kb.c_str());
                int byCompare = collation.compare(a, b);
                // The one difference: "" against a text of ignored characters only.
                if ((a.isEmpty() || b.isEmpty()) && byKey == 0)
                    byCompare = 0;
                QCOMPARE((byKey > 0) - (byKey < 0), (byCompare > 0) - (byCompare < 0));
            }
    }

    // The searches and the database's LIKE agree on single values too.
    void patternAsTheDatabase()
    {
        const QStringList values{"",         "abc",      "ABC",      "a_c",      "a%c",  "abbc",       "x𠀀y",     "xy",
                                 "x\u00e9y", "X\u00c9Y", "ｆｕｌｌ", "中国银行", "中国", "aaaaaaaaab", "aaaaaaaaa"};
        const QStringList texts{"",       "a",    "B",  "_",   "__", "%",       "a%c",   "a_c", "x_y",
                                "\u00e9", "ＦＵ", "中", "国_", "%%", "a%a%a%b", "_%_%_", "%b%", "ba"};
        auto conn = SqlConnection::open(db_);
        SqlStatement st(*conn, "SELECT ? LIKE '%' || ? || '%'");
        for (const QString &text : texts) {
            const SearchPattern pattern(text);
            for (const QString &value : values) {
                sqlite3_reset(st.get());
                st.bind({value, text});
                QVERIFY(st.step());
                QVERIFY2(pattern.foundIn(value) == st.value(0).toBool(), qPrintable(value + " / " + text));
            }
        }
    }

    // A NUL is part of the text: no cut after it that would list units without the rest.
    void nulInTheTextIsTakenWhole()
    {
        addUnits(db_, {{"S20", "甲乙", "甲乙", "", "", "", "", QString("x") + QChar(0) + "y", "否", "否", "JY", ""}});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(2, QString("甲") + QChar(0) + "乙")), QStringList{});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(13, QString("x") + QChar(0))), QStringList{"S20"});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(13, QString(QChar(0)) + "y")), QStringList{"S20"});
    }

    // Far beyond what the database's LIKE takes ("LIKE or GLOB pattern too complex").
    void veryLongTextsSearch()
    {
        const QString longAscii(60000, QLatin1Char('a'));
        const QString longChinese(20000, QChar(u'中'));
        addUnits(db_, {{"S21", "长", "长", "", "", "", "", longAscii + "!", "否", "否", "C", ""}});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(13, longAscii)), QStringList{"S21"});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(13, longChinese)), QStringList{});
        QCOMPARE(numbersFound(db_, CustomerListQuery::containing(13, longAscii + "%!")), QStringList{"S21"});
    }

    // Texts are ordered by their first 1,000 characters (the columns were made for 255): two that
    // agree that far are equal to a sort, in rowid order, so that a text of a million characters
    // costs a sort no more than that.
    void longTextsOrderedByTheirStart()
    {
        const QString start(1000, u'中');
        addUnits(db_, {{"S40", start + "b" + QString(1000000, u'x'), "长", "", "", "", "", "", "否", "否", "C", ""},
                       {"S41", start + "a", "长", "", "", "", "", "", "否", "否", "C", ""},
                       {"S42", start.chopped(1) + "啊", "长", "", "", "", "", "", "否", "否", "C", ""}});
        const FoundUnits found = UnitListSource().find(db_, CustomerListQuery::everything(2));
        QStringList numbers;
        for (UnitTexts::Slot s : found.units)
            if (found.texts->text(s, 1).startsWith(u"S4"))
                numbers << found.texts->text(s, 1).toString();
        QCOMPARE(numbers, (QStringList{"S42", "S40", "S41"}));
    }

    // Units saved, changed or deleted through the unit table, or by anyone else, show in or leave
    // the next search, which still agrees with the statement.
    void followsChanges()
    {
        const auto agrees = [this] {
            for (const CustomerListQuery &q :
                 {CustomerListQuery::everything(), CustomerListQuery::everything(2, true),
                  CustomerListQuery::containing(PinyinColumn, "ZG"), CustomerListQuery::containing(3, "中")})
                if (numbersFound(db_, q) != numbersBySql(db_, q))
                    return false;
            return true;
        };
        QVERIFY(agrees());
        const FoundUnits before = UnitListSource().find(db_, CustomerListQuery::everything());

        UnitRecord added;
        added.name = "中关村科技";
        added.shortName = "中关村";
        added.pinyinCode = "ZGCKJ";
        const UnitSaveOutcome saved = SaveUnit(added, UnitEditTarget::newUnit());
        QVERIFY(saved.saved);
        QVERIFY(numbersFound(db_, CustomerListQuery::containing(PinyinColumn, "ZGC")).contains(saved.number));
        QVERIFY(agrees());

        UnitRecord renamed = saved.stored;
        renamed.shortName = "阿中关村"; // to the top
        QVERIFY(SaveUnit(renamed, UnitEditTarget::unit(saved.stored)).saved);
        const QStringList all = numbersFound(db_, CustomerListQuery::everything());
        QVERIFY(all.indexOf(saved.number) < all.indexOf("S14")); // 阿 before 长
        QVERIFY(agrees());

        QCOMPARE(DeleteUnits({"S01", "S14", "S99"}), qint64(2));
        QVERIFY(!numbersFound(db_, CustomerListQuery::everything()).contains("S01"));
        QVERIFY(agrees());

        // Another connection's changes.
        {
            auto conn = SqlConnection::open(db_);
            conn->execute("UPDATE khxx SET DWJC = '啊' WHERE BH = 'S05'");
            conn->execute("INSERT INTO khxx (BH, DWMC, DWJC, PYM) VALUES ('S30', '中山', '中山', 'ZS')");
            conn->execute("DELETE FROM khxx WHERE BH = 'S02'");
        }
        const QStringList now = numbersFound(db_, CustomerListQuery::everything());
        QVERIFY(now.contains("S30") && !now.contains("S02"));
        QVERIFY(agrees());

        // A file put in the data file's place.
        const QString copy = folder_->file("data/copy.mdb");
        QVERIFY(QFile::copy(db_, copy));
        {
            auto conn = SqlConnection::open(copy);
            conn->execute("DELETE FROM khxx WHERE BH <> 'S30'");
        }
        QVERIFY(QFile::remove(db_));
        QVERIFY(QFile::rename(copy, db_));
        QCOMPARE(numbersFound(db_, CustomerListQuery::everything()), QStringList{"S30"});

        // What a list found before all this stays readable.
        QCOMPARE(before.texts->text(before.units.front(), 1).isEmpty(), false);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kEndingChildFolder))
        return endWhileTextsAreRead(argc, argv);
    rz::test::prepareEnvironment();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::installScriptedUi();
    TestUnitListSearch tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return rz::test::runTests(tc, argc, argv);
}
#include "tst_unit_list_search.moc"
