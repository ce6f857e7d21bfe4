// The unit list's rules without windows: settings, the query, the collation shared by SQL and
// the list's sort, the model, the pinyin key filter and the two column editors' logic.
#include "rz_test.h"
#include "unit_list_statement.h"
#include "unit_table_fixture.h"

#include "platform/chinese_collation.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "shared/unit_list_columns.h"
#include "shared/ini_settings.h"
#include "shared/unit_list_source.h"
#include "shared/key_filters.h"
#include "units/search_categories.h"
#include "shared/two_list_choice.h"
#include "units/unit_columns.h"
#include "units/unit_list_model.h"
#include "units/unit_list_settings.h"
#include "units/visible_columns.h"

#include <QFile>

using namespace rz;

// Each private slot is one Qt Test function, and a slot ending in _data fills a table that the
// slot of the same name runs once per row. Tests that touch the settings file or the database
// first create a test::TempProgramFolder and keep it for the whole test.
class TestUnitListLogic : public QObject {
    Q_OBJECT

    static void writeGbk(const QString &path, const QString &text)
    {
        // Writes the text through ToGbk after truncating any earlier file, so the settings file
        // holds exactly this text and nothing left from a previous write. A failed QVERIFY here
        // only leaves this helper; the calling test goes on to its own checks.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ToGbk(text));
    }

private slots:
    // Each row pairs the stored Sort and SortMode texts with the ListSort that ListSortOfTexts
    // must give. Blanks around the number are trimmed and "21.0" counts as 21. A zero, negative,
    // fractional, non-numeric or over-21 Sort falls back to column 3, and any numeric mode other
    // than 0 means descending.
    void sortRestore_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::newRow("Mail descending") << "20" << "1" << 20 << true;
        QTest::newRow("column 5 ascending") << "5" << "0" << 5 << false;
        QTest::newRow("blanks around") << " 7 " << "0" << 7 << false;
        QTest::newRow("whole number written as fraction") << "21.0" << "1" << 21 << true;
        // The column and the mode are judged separately: a rejected column becomes 3, but mode "1"
        // still makes it descending.
        QTest::newRow("zero") << "0" << "1" << 3 << true;
        QTest::newRow("beyond the columns") << "22" << "0" << 3 << false;
        QTest::newRow("fraction") << "5.5" << "1" << 3 << true;
        QTest::newRow("no number") << "abc" << "0" << 3 << false;
        QTest::newRow("negative") << "-4" << "0" << 3 << false;
        // Absent keys read as empty texts and get the same default as any unreadable pair: column
        // 3, ascending.
        QTest::newRow("missing keys") << "" << "" << 3 << false;
        QTest::newRow("mode other than 0 is descending") << "2" << "7" << 2 << true;
        QTest::newRow("mode without a number is ascending") << "2" << "x" << 2 << false;
        // clang-format on
    }
    void sortRestore()
    {
        QFETCH(QString, sort);
        QFETCH(QString, mode);
        QFETCH(int, column);
        QFETCH(bool, descending);
        QCOMPARE(ListSortOfTexts(sort, mode), (ListSort{column, descending}));
    }

    // The sort is stored as two plain keys in the unnamed section: Sort holds the column number
    // and SortMode holds 1 for descending. Reading them back through ReadListSort must give the
    // same pair, which ties the writer to the parser tested above.
    void sortIsWrittenAndReadBack()
    {
        test::TempProgramFolder folder;
        WriteListSort(DataIniPath(), ListSort{20, true});
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Sort")), QStringLiteral("20"));
        QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("SortMode")), QStringLiteral("1"));
        QCOMPARE(ReadListSort(DataIniPath()), (ListSort{20, true}));
    }

    // The settings file is written in GBK with CRLF line ends. The caption table is indexed by
    // settings key, 1 to 21. A key that is missing or holds only blanks gets a built-in caption,
    // and a stored value is trimmed.
    void captionsFromGbkSettings()
    {
        test::TempProgramFolder folder;
        writeGbk(DataIniPath(), QStringLiteral("[Listitems]\r\n4=   \r\n5=邮编\r\n6= 联络人 \r\n12=主页\r\n14=客\r\n"
                                               "19=乡镇\r\n20=电邮\r\n"));
        const ColumnCaptionTable captions = ReadColumnCaptions(DataIniPath());
        // Entries 1 and 3 have no built-in caption: with no key written they stay empty, unlike 15
        // and 21 below.
        QVERIFY(captions.at(1).isEmpty());
        QVERIFY(captions.at(3).isEmpty());
        QCOMPARE(captions.at(4), QStringLiteral("联系地址")); // blanks only: the default
        QCOMPARE(captions.at(5), QStringLiteral("邮编"));
        QCOMPARE(captions.at(6), QStringLiteral("联络人")); // settings values come without blanks around
        QCOMPARE(captions.at(12), QStringLiteral("网址"));  // key 12 ignored
        QCOMPARE(captions.at(14), QStringLiteral("是否客户"));
        QCOMPARE(captions.at(15), QStringLiteral("是否供应商"));
        QCOMPARE(captions.at(19), QStringLiteral("乡镇"));
        QCOMPARE(captions.at(20), QStringLiteral("邮箱")); // key 20 ignored
        QCOMPARE(captions.at(21), QStringLiteral("添加日期"));
        // The header text can differ from the stored caption: for key 14 the header reads 客户 while
        // the table holds 是否客户, and 12 and 5 pass through unchanged.
        QCOMPARE(ListHeaderCaption(12, captions), QStringLiteral("网址"));
        QCOMPARE(ListHeaderCaption(14, captions), QStringLiteral("客户"));
        QCOMPARE(ListHeaderCaption(5, captions), QStringLiteral("邮编"));
    }

    // Widths come from the ListView section, with key k landing in w[k-1]. A fraction is rounded
    // (1200.6 gives 1201), and a number followed by text keeps the number (" 75 twips" gives 75).
    // Non-numbers, negatives and missing keys become 0, which hides the column.
    void widthsFromSettings()
    {
        test::TempProgramFolder folder;
        writeGbk(DataIniPath(),
                 QStringLiteral("[ListView]\r\n1=900\r\n2=abc\r\n3=-15\r\n4=1200.6\r\n5=0\r\n6= 75 twips\r\n"));
        const ColumnWidths w = ReadColumnWidths(DataIniPath());
        QCOMPARE(w[0], 900);
        QCOMPARE(w[1], 0);
        QCOMPARE(w[2], 0);
        QCOMPARE(w[3], 1201);
        QCOMPARE(w[4], 0);
        QCOMPARE(w[5], 75);
        QCOMPARE(w[20], 0); // missing key: hidden
        // No ListView section at all: every column hidden.
        writeGbk(DataIniPath(), QStringLiteral("[Listitems]\r\n4=地址\r\n"));
        // Because writeGbk truncates, the file now holds only the Listitems section, so no width
        // key exists at all.
        const ColumnWidths none = ReadColumnWidths(DataIniPath());
        QVERIFY(std::all_of(none.begin(), none.end(), [](int x) { return x == 0; }));
    }

    // CustomerListSql returns SQL text plus bound values. Column names in the text come only from
    // a fixed mapping of category names or column numbers to fields, and what the user typed goes
    // only into params. everything(20, true) orders by Mail descending under the ZHCN collation,
    // with rowid as the tie-break, and binds nothing.
    void queryTakesColumnsOnlyFromTheTable()
    {
        BoundSql all = CustomerListSql(CustomerListQuery::everything(20, true));
        QVERIFY(all.sql.endsWith(QStringLiteral("ORDER BY \"Mail\" COLLATE ZHCN DESC, rowid")));
        QVERIFY(all.params.isEmpty());
        // This text carries a quote and a comment marker. It must appear nowhere in the statement,
        // only as the single LIKE parameter, wrapped in % on both sides so that the search matches
        // it anywhere in the field.
        const QString hostile = QStringLiteral("x' OR 1=1 --");
        BoundSql search =
            CustomerListSql(CustomerListQuery::containing(CategoryColumn(QStringLiteral("联系人")), hostile));
        QVERIFY(search.sql.contains(QStringLiteral("WHERE \"LXR\" LIKE ?")));
        QVERIFY(!search.sql.contains(hostile));
        QCOMPARE(search.params, QVariantList{QStringLiteral("%") + hostile + QStringLiteral("%")});
        // PinyinColumn maps to PYM, so the pinyin box uses the same bound LIKE form against the
        // stored code.
        QVERIFY(CustomerListSql(CustomerListQuery::containing(PinyinColumn, "ZG")).sql.contains("\"PYM\" LIKE ?"));
        // A category that is none of the nine gives no filter; a bad order column orders by 单位简称.
        BoundSql unknown = CustomerListSql(CustomerListQuery::containing(CategoryColumn(QStringLiteral("DWMC")), "x"));
        // DWMC is a field name, not a category name, so CategoryColumn cannot map it. The
        // statement then drops its WHERE clause and lists every unit; it does not match nothing.
        QVERIFY(!unknown.sql.contains(QStringLiteral("WHERE")));
        // 99 lies past the 21 columns, so ordering falls back to DWJC, the same column
        // ListSortOfTexts falls back to.
        QVERIFY(CustomerListSql(CustomerListQuery::everything(99)).sql.contains("ORDER BY \"DWJC\" COLLATE"));
    }

    // The i-th shipped category must map through CategoryColumn and UnitColumnField to the i-th
    // field listed here. Reordering either list without the other fails this test.
    void categoryColumns()
    {
        QCOMPARE(SearchCategories().size(), 9);
        const QStringList fields{"DWJC", "LXR", "DWMC", "LXDZ", "SF", "DS", "KH", "GYS", "BZ"};
        for (qsizetype i = 0; i < 9; ++i)
            QCOMPARE(UnitColumnField(CategoryColumn(SearchCategories()[i])), fields[i]);
    }

    // The list sorted by SQL and the list sorted by the model agree, in pinyin order.
    void oneCollationForSqlAndList()
    {
        test::TempProgramFolder folder;
        // The names mix Chinese that sorts by pinyin, upper- and lower-case Latin, a prefix pair
        // (北京 and 北京饭店), near neighbours (张三, 章丘铁锅) and an empty name. Each name is stored as both
        // DWMC and DWJC.
        const QStringList names{"中国银行", "阿里巴巴", "北京饭店", "长城宽带", "ABC商行", "abc商行",  "重庆火锅",
                                "安徽茶叶", "银河证券", "",         "北京",     "张三",    "章丘铁锅", "Zeta"};
        QList<test::UnitFields> units;
        for (qsizetype i = 0; i < names.size(); ++i)
            units << test::UnitFields{QStringLiteral("S%1").arg(i), names[i], names[i]};
        test::insertUnits(folder.file("data/data.mdb"), units);

        UnitListSource source;
        std::vector<UnitRow> bySql = source.load(folder.file("data/data.mdb"), CustomerListQuery::everything(2));
        QStringList sqlOrder;
        for (const UnitRow &r : bySql)
            sqlOrder << r[1];
        // Only relative places are pinned: 阿 before 北 by pinyin, a prefix before its longer form,
        // 张 (zhang) before 中 (zhong). The empty name sorts first.
        QCOMPARE(sqlOrder.indexOf("阿里巴巴") < sqlOrder.indexOf("北京饭店"), true);
        QCOMPARE(sqlOrder.indexOf("北京") < sqlOrder.indexOf("北京饭店"), true);
        QCOMPARE(sqlOrder.indexOf("北京饭店") < sqlOrder.indexOf("长城宽带"), true);
        QCOMPARE(sqlOrder.indexOf("张三") < sqlOrder.indexOf("中国银行"), true);
        QCOMPARE(sqlOrder.first(), QString());

        UnitListModel model;
        // The rows are loaded in number order, column 1, so the model's own sort does all the
        // reordering. Model section 1 is list column 2, because textAt counts list columns from 1.
        model.appendRows(source.load(folder.file("data/data.mdb"), CustomerListQuery::everything(1)));
        model.sort(1, Qt::AscendingOrder);
        QStringList modelOrder;
        for (int r = 0; r < model.rowCount(); ++r)
            modelOrder << model.textAt(r, 2);
        QCOMPARE(modelOrder, sqlOrder);

        // The descending check uses a fresh descending load instead of reversing sqlOrder. The
        // descending statement still breaks ties by rowid ascending, so a reversed list could
        // differ wherever two names collate equal.
        std::vector<UnitRow> descending =
            source.load(folder.file("data/data.mdb"), CustomerListQuery::everything(2, true));
        model.sort(1, Qt::DescendingOrder);
        for (int r = 0; r < model.rowCount(); ++r)
            QCOMPARE(model.textAt(r, 2), descending[static_cast<size_t>(r)][1]);
    }

    // Each row runs one contains-search and lists the unit numbers it must find. % and _ typed by
    // the user are not escaped, so they keep their LIKE meaning. "50%" matches both remarks that
    // contain 50, and "a_c" matches abc as well as a_c.
    void searchesTakeTextsAsValues_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("apostrophe") << "单位名称" << "O'Brien" << QStringList{"S3"};
        QTest::newRow("double quote") << "单位名称" << "\"引号\"" << QStringList{"S4"};
        QTest::newRow("percent is a wildcard") << "备注" << "50%" << QStringList{"S1", "S2"};
        QTest::newRow("underscore is a wildcard") << "备注" << "a_c" << QStringList{"S5", "S6"};
        // 客户 and 供应商 search the KH and GYS flag fields for 是, the text the window puts in the box
        // when those categories are picked.
        QTest::newRow("customers") << "客户" << "是" << QStringList{"S1", "S3"};
        QTest::newRow("suppliers") << "供应商" << "是" << QStringList{"S2"};
        QTest::newRow("nothing found") << "联系人" << "没有这个人" << QStringList{};
        // The typed text is not trimmed: " 王" needs a blank before 王, and 王五 has none.
        QTest::newRow("text as typed, blanks count") << "联系人" << " 王" << QStringList{};
        // This text is shaped like a statement. It finds nothing, and the count of six at the end
        // shows it deleted nothing.
        QTest::newRow("statement text") << "联系人" << "'; DELETE FROM khxx; --" << QStringList{};
        // clang-format on
    }
    void searchesTakeTextsAsValues()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        test::TempProgramFolder folder;
        const QString db = folder.file("data/data.mdb");
        // BH DWMC DWJC LXDZ YZBM LXR YHSJ YHDH FAX SF DS WEB BZ KH GYS
        test::insertUnits(db, {{"S1", "甲公司", "甲", "", "", "王五", "", "", "", "", "", "", "打50%折", "是", "否"},
                               {"S2", "乙公司", "乙", "", "", "李四", "", "", "", "", "", "", "50%以上x", "否", "是"},
                               {"S3", "O'Brien Ltd", "丙", "", "", "", "", "", "", "", "", "", "", "是", "否"},
                               {"S4", "\"引号\"公司", "丁", "", "", "", "", "", "", "", "", "", "", "否", "否"},
                               {"S5", "戊", "戊", "", "", "", "", "", "", "", "", "", "abc", "否", "否"},
                               {"S6", "己", "己", "", "", "", "", "", "", "", "", "", "a_c", "否", "否"}});
        UnitListSource source;
        const std::vector<UnitRow> rows =
            source.load(db, CustomerListQuery::containing(CategoryColumn(category), text));
        QStringList numbers;
        for (const UnitRow &r : rows)
            numbers << r[0];
        // The numbers are sorted so that only which units match is compared, not the order the
        // query returned them in.
        numbers.sort();
        QCOMPARE(numbers, found);
        // This runs after every row: the table must still hold all six units, whatever was
        // searched.
        QCOMPARE(source.load(db, CustomerListQuery::everything()).size(), size_t(6));
    }

    void pinyinSearch()
    {
        test::TempProgramFolder folder;
        const QString db = folder.file("data/data.mdb");
        test::insertUnits(db, {{"S1", "中国银行", "中行"}, {"S2", "中国工商银行", "工行"}, {"S3", "北京饭店", "北京"}});
        // A unit whose pinyin code was never computed.
        auto conn = SqlConnection::open(db);
        conn->execute("INSERT INTO khxx (BH, DWMC, DWJC) VALUES ('S4', '无码', '无码')");
        conn.reset();
        UnitListSource source;
        // ZG finds the two units whose names start with 中国, and BJFD finds only 北京饭店. S4 never
        // matches because it has no code.
        QCOMPARE(source.load(db, CustomerListQuery::containing(PinyinColumn, "ZG")).size(), size_t(2));
        QCOMPARE(source.load(db, CustomerListQuery::containing(PinyinColumn, "BJFD")).size(), size_t(1));
        // Lower-case zg finds the same two units, so the pinyin match ignores letter case.
        QCOMPARE(source.load(db, CustomerListQuery::containing(PinyinColumn, "zg")).size(), size_t(2));
        // The empty box matches every unit that has a code.
        QCOMPARE(source.load(db, CustomerListQuery::containing(PinyinColumn, "")).size(), size_t(3));
    }

    // One UnitListSource is kept while the file at the same path is replaced: first an empty
    // table, then a copy holding one unit renamed into place, then no file at all. Each load must
    // read the current file. Once the file is gone, load must throw DbError instead of returning
    // rows it read before.
    void sourceFollowsAReplacedFile()
    {
        test::TempProgramFolder folder;
        const QString db = folder.file("data/data.mdb");
        UnitListSource source;
        // The fixture's database starts with no units.
        QCOMPARE(source.load(db, CustomerListQuery::everything()).size(), size_t(0));
        const QString copy = folder.file("data/copy.mdb");
        QVERIFY(QFile::copy(db, copy));
        test::insertUnits(copy, {{"S1", "甲", "甲"}});
        QVERIFY(QFile::remove(db));
        QVERIFY(QFile::rename(copy, db));
        QCOMPARE(source.load(db, CustomerListQuery::everything()).size(), size_t(1));
        QVERIFY(QFile::remove(db));
        QVERIFY_THROWS_EXCEPTION(DbError, source.load(db, CustomerListQuery::everything()));
    }

    // A tick stays with its row through a sort. After the first sort the model stays sorted, so
    // rows appended later are placed by the current order, not at the end.
    void modelKeepsTicksAndSortsRefills()
    {
        UnitListModel model;
        auto row = [](const QString &bh, const QString &name) {
            UnitRow r;
            r[0] = bh;
            r[1] = name;
            return r;
        };
        model.appendRows({row("S1", "中国"), row("S2", "阿里"), row("S3", "北京")});
        QVERIFY(!model.sortingOn());
        QCOMPARE(model.textAt(0, 1), QStringLiteral("S1")); // the query's order until a click
        model.setTicked(0, true);
        model.sort(1, Qt::AscendingOrder);
        QCOMPARE(model.textAt(0, 2), QStringLiteral("阿里"));
        QCOMPARE(model.tickedRows(), QList<int>{2}); // the tick went with 中国
        QCOMPARE(model.data(model.index(2, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // Later refills come in sorted, and ticks are gone with the old rows.
        model.clear();
        model.appendRows({row("S9", "张"), row("S8", "安")});
        QCOMPARE(model.textAt(0, 2), QStringLiteral("安"));
        QVERIFY(model.tickedRows().isEmpty());
        // 白 (bai) lands between 安 (an) and 张 (zhang), at row 1, even though it was appended last.
        model.appendRows({row("S7", "白")});
        QCOMPARE(model.textAt(1, 2), QStringLiteral("白"));
    }

    // A text longer than any column shows (stored before such texts were refused) reaches the
    // views cut and marked; whoever takes the unit (editor, printing) gets it whole.
    void longTextsReachTheViewsCut_data()
    {
        // This character is a surrogate pair, two UTF-16 units. Placed at 999, it sits where the
        // 1000-unit cut would split it, and the expectation drops the whole pair and the b,
        // keeping 999 units before the ellipsis.
        const QString pair = QStringLiteral("𠀀");
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Texts up to 1000 UTF-16 units pass whole. From 1001 on, the view gets the first 1000
        // plus …, so a 1001-unit text still shows as 1001 units.
        QTest::newRow("1,000 characters") << QString(1000, u'中') << QString(1000, u'中');
        QTest::newRow("1,001 characters") << QString(1001, u'中') << QString(1000, u'中') + u'…';
        QTest::newRow("a million") << QString(1000000, u'a') << QString(1000, u'a') + u'…';
        QTest::newRow("a pair across the cut") << QString(999, u'a') + pair + "b" << QString(999, u'a') + u'…';
        // clang-format on
    }
    // DisplayRole and ToolTipRole both carry the cut text, while textAt returns the whole stored
    // text, which is what the editor and printing take.
    void longTextsReachTheViewsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        UnitListModel model;
        UnitRow row;
        row[0] = "S1";
        row[1] = text;
        model.appendRows({row});
        for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
            QCOMPARE(model.data(model.index(0, 1), role).toString(), shown);
        QCOMPARE(model.textAt(0, 2), text);
    }

    // unitCount is a qint64 and FoundRowsText prints it as given, so 40000 rows, past the 16-bit
    // signed limit, read as 40000. The rows themselves are empty default UnitRows.
    void foundRowsCountPast32767()
    {
        UnitListModel model;
        model.appendRows(std::vector<UnitRow>(40000));
        QCOMPARE(model.unitCount(), qint64(40000));
        QCOMPARE(FoundRowsText(model.unitCount()), QStringLiteral(" 共有 40000 条记录被找到！"));
        QCOMPARE(FoundRowsText(0), QStringLiteral(" 共有 0 条记录被找到！"));
    }

    // FilterPinyinKey returns the character to insert, or nothing to refuse the key. ASCII letters
    // come back upper-case. ?, backspace and delete pass unchanged.
    void pinyinKeyFilter_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QString>("taken"); // "" refused
        QTest::newRow("lower case") << QChar('a') << "A";
        QTest::newRow("z") << QChar('z') << "Z";
        QTest::newRow("upper case") << QChar('Q') << "Q";
        QTest::newRow("question mark") << QChar('?') << "?";
        QTest::newRow("backspace") << QChar('\b') << "\b";
        QTest::newRow("delete") << QChar(u'\x7f') << "\x7f";
        QTest::newRow("digit") << QChar('1') << "";
        QTest::newRow("blank") << QChar(' ') << "";
        QTest::newRow("percent") << QChar('%') << "";
        QTest::newRow("Chinese") << QChar(u'中') << "";
        // A full-width ａ is refused, so the filter takes only ASCII letters, not every character
        // that counts as a letter.
        QTest::newRow("full-width letter") << QChar(u'ａ') << "";
        QTest::newRow("enter") << QChar('\r') << "";
        // clang-format on
    }
    void pinyinKeyFilter()
    {
        QFETCH(QChar, typed);
        QFETCH(QString, taken);
        // A refused key yields no value and compares as an empty text, which is how the table
        // marks refusal.
        const std::optional<QChar> got = FilterPinyinKey(typed);
        QCOMPARE(got ? QString(*got) : QString(), taken);
    }

    // TwoListChoice::of puts the chosen names on the right in their given order, even names the
    // full list lacks, such as 未知. The left keeps the full list's order minus the chosen names.
    // moveAllRight appends the left items after those already on the right.
    void twoListChoice()
    {
        TwoListChoice c = TwoListChoice::of(SearchCategories(), {});
        QCOMPARE(c.left, SearchCategories());
        c.moveRight(); // nothing selected
        QVERIFY(c.right.isEmpty());
        c.moveAllRight();
        QCOMPARE(c.right, SearchCategories());
        QVERIFY(c.left.isEmpty());

        // With three chosen names, and only two of them among the nine, the left keeps seven
        // names, 单位简称 first.
        c = TwoListChoice::of(SearchCategories(), {"客户", "备注", "未知"});
        QCOMPARE(c.left.size(), 7);
        QCOMPARE(c.left.first(), QStringLiteral("单位简称"));
        c.moveAllRight();
        QCOMPARE(c.right.mid(0, 4), (QStringList{"客户", "备注", "未知", "单位简称"}));
        c.rightSelected = 0;
        c.moveUp(); // first stays first
        QCOMPARE(c.right.first(), QStringLiteral("客户"));
        c.moveDown();
        QCOMPARE(c.right.mid(0, 2), (QStringList{"备注", "客户"}));
        QCOMPARE(c.rightSelected, 1);
        c.rightSelected = static_cast<int>(c.right.size()) - 1;
        const QStringList before = c.right;
        c.moveDown(); // last stays last
        QCOMPARE(c.right, before);
        c.rightSelected = 0;
        c.moveLeft();
        // The left was empty after moveAllRight, so the one item moved back is all it holds.
        QCOMPARE(c.left, QStringList{"备注"});
        QCOMPARE(c.rightSelected, -1);
        c.moveAllLeft();
        QVERIFY(c.right.isEmpty());
    }

    // With nothing stored, ReadSearchCategories gives the shipped nine. Once StoreSearchCategories
    // writes a list, that list wins, even an empty one, so an empty choice stays empty instead of
    // falling back.
    void searchCategoriesStored()
    {
        test::TempProgramFolder folder;
        QCOMPARE(ReadSearchCategories(), SearchCategories()); // as shipped
        StoreSearchCategories({"客户", "单位名称"});
        QCOMPARE(ReadSearchCategories(), (QStringList{"客户", "单位名称"}));
        StoreSearchCategories({});
        QVERIFY(ReadSearchCategories().isEmpty());
    }

    // OpenVisibleColumns builds the column editor's form, zero-based, with form index k-1 for key
    // k. A column is ticked when its width is nonzero. A blank key 7 falls back to 手机, and key 12
    // keeps 网址 whatever is stored. Key 20 shows the stored 电邮, though its box cannot be edited.
    void visibleColumnsRules()
    {
        test::TempProgramFolder folder;
        writeGbk(DataIniPath(), QStringLiteral("[Listitems]\r\n4=地址\r\n7=  \r\n12=主页\r\n20=电邮\r\n"));
        ColumnWidths widths{};
        widths.fill(900);
        widths[6] = 0; // 手机 hidden
        VisibleColumnsForm form = OpenVisibleColumns(widths, DataIniPath());
        QVERIFY(!form.ticked[6]);
        QVERIFY(form.ticked[0]);
        QCOMPARE(form.captions[3], QStringLiteral("地址"));
        QCOMPARE(form.captions[6], QStringLiteral("手机"));
        QCOMPARE(form.captions[11], QStringLiteral("网址")); // fixed
        QCOMPARE(form.captions[13], QStringLiteral("是否客户"));
        QCOMPARE(form.captions[19], QStringLiteral("电邮")); // shown, not editable
        QVERIFY(CaptionBoxEditable(4) && !CaptionBoxEditable(20) && !CaptionBoxEditable(12));

        // ReadColumnCaptions still gives 邮箱 for key 20, as the caption test showed.
        ColumnCaptionTable shown = ReadColumnCaptions(DataIniPath());
        // shown mirrors what the list displays and is compared with the form's captions. With
        // entry 20 set to the stored 电邮, the first apply changes no caption and asks for no
        // restart.
        shown.at(20) = QStringLiteral("电邮");
        // Tick 手机 again, untick 编号: 手机 comes back at 1000 twips, 编号 goes.
        form.ticked[6] = true;
        form.ticked[0] = false;
        // ApplyVisibleColumns turns ticks into widths. An unticked column goes to 0, a hidden
        // column ticked again goes to ShownAgainWidthTwips, and one ticked before keeps its width.
        VisibleColumnsResult r = ApplyVisibleColumns(form, widths, shown, DataIniPath());
        QCOMPARE(r.widths[6], ShownAgainWidthTwips);
        QCOMPARE(r.widths[0], 0);
        QCOMPARE(r.widths[1], 900);
        QVERIFY(!r.askRestart);
        // Every key from 1 to 21 is written to Listitems as the form holds it, fixed keys such as
        // 12 included.
        for (int k = 1; k <= 21; ++k)
            QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", QString::number(k)),
                     form.captions[static_cast<size_t>(k - 1)]);

        form.captions[3] = QString(); // an emptied box is stored empty and asks for the restart
        r = ApplyVisibleColumns(form, r.widths, shown, DataIniPath());
        QVERIFY(r.askRestart);
        QCOMPARE(ReadIniValue(DataIniPath(), "Listitems", "4"), QString());
        // The stored empty value reads back as the default 联系地址, the same as a value of blanks
        // only in the caption test.
        QCOMPARE(ReadColumnCaptions(DataIniPath()).at(4), QStringLiteral("联系地址"));

        // The defaults tick every column and use built-in captions, whatever the settings file
        // holds.
        const VisibleColumnsForm defaults = DefaultVisibleColumns();
        QVERIFY(std::all_of(defaults.ticked.begin(), defaults.ticked.end(), [](bool t) { return t; }));
        QCOMPARE(defaults.captions[3], QStringLiteral("联系地址"));
    }

    // The note is built from the web address and contact number passed in, with CRLF line breaks.
    // Only its start, one paragraph join and its end are pinned.
    void visibleColumnsNote()
    {
        const QString note = VisibleColumnsNote("www.example.cn", "12345");
        QVERIFY(note.startsWith(QStringLiteral("说明：\r\n\r\n1、")));
        QVERIFY(note.contains(QStringLiteral("即可。\r\n\r\n\r\n如果有什么建议")));
        QVERIFY(note.endsWith(QStringLiteral("www.example.cn 或者QQ：12345留言。")));
    }
};

RZ_TEST_MAIN(TestUnitListLogic)
#include "tst_unit_list_logic.moc"
