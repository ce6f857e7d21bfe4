#include "rz_test.h"
#include "sheet_texts.h"

#include "platform/sheet_reader.h"
#include "platform/sheet_writer.h"
#include "platform/sql_connection.h"
#include "shared/pinyin_initials.h"
#include "shared/unit_table.h"
#include "units/unit_sheets.h"
#include "unit_table_fixture.h"

#include <QFile>

using namespace rz;

namespace {

QString dataPath() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

using Rows = QList<QStringList>;

// Rows of khxx as "BH|DWMC|…" texts in table order, for the given columns.
QStringList unitRows(const QString &columns = QStringLiteral("BH, DWMC"))
{
    auto conn = SqlConnection::open(dataPath());
    SqlStatement st(*conn, QStringLiteral("SELECT %1 FROM khxx ORDER BY rowid").arg(columns));
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// A sheet row with the given texts in B (name), C (short name), D (address) and F (contact).
QStringList sheetRow(const QString &b, const QString &c, const QString &d, const QString &f)
{
    return {QString(), b, c, d, QString(), f};
}

const QList<test::UnitFields> kUnits{
    {"S00001",
     "北京华科有限公司",
     "华科",
     "北京市海淀路1号",
     "100080",
     "王先生",
     "13800000001",
     "010-6000",
     "",
     "北京",
     "北京",
     "",
     "老客户",
     "是",
     "否",
     "工商银行",
     "6222000011112222",
     "中国",
     "海淀",
     "a@b.cn",
     "2024-01-05"},
    {"S00002", "上海东方商行", "东方", "上海市南京路2号", "0000", "李女士", "-5", "", "", "上海", "上海", "", "=1+1",
     "否", "是"},
    {"S00003", "广州白云集团", "白云", "广州市白云路3号", "510000", "张先生"},
};

} // namespace

class TstUnitSheets : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        test::insertUnits(dataPath(), kUnits);
    }
    void cleanup() { folder_.reset(); }

    void exportSelection_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("numbers");
        // Ordered by short name in the Chinese collation: 白云 (bai), 东方 (dong), 华科 (hua).
        const QStringList all{"S00003", "S00002", "S00001"};
        QTest::newRow("no search text") << "联系地址"
                                        << "" << all;
        QTest::newRow("no category") << ""
                                     << "路" << all;
        QTest::newRow("address contains") << "联系地址"
                                          << "南京路" << QStringList{"S00002"};
        QTest::newRow("contact contains") << "联系人"
                                          << "先生" << QStringList{"S00003", "S00001"};
        QTest::newRow("customers") << "客户"
                                   << "是" << QStringList{"S00001"};
        QTest::newRow("unknown category lists all") << "拼音码"
                                                    << "x" << all;
        QTest::newRow("nothing found") << "备注"
                                       << "没有这样的备注" << QStringList{};
    }
    void exportSelection()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, numbers);
        const UnitSelection selection = UnitExportSelection(category, search);
        QCOMPARE(CountUnitsToExport(selection, dataPath()), numbers.size());
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        QCOMPARE(ExportUnitsToSheet(selection, dataPath(), path), numbers.size());
        QStringList exported;
        for (const QStringList &row : test::SheetTexts(path).mid(2))
            exported << row.value(0);
        QCOMPARE(exported, numbers);
    }

    void exportLayout()
    {
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        QList<int> steps;
        ExportUnitsToSheet({}, dataPath(), path, [&steps](int percent) { steps << percent; });
        QCOMPARE(steps, (QList<int>{33, 67, 100}));
        const Rows rows = test::SheetTexts(path);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], QStringList{"岚木打印助手V4.48"});
        QCOMPARE(rows[1], UnitSheetHeadings());
        QCOMPARE(rows[1].size(), 20);
        QCOMPARE(rows[1].at(17), QStringLiteral("拼音码"));
        // 白云 first; the table's columns past 区镇 follow without a heading.
        QCOMPARE(rows[2].mid(0, 6),
                 (QStringList{"S00003", "广州白云集团", "白云", "广州市白云路3号", "510000", "张先生"}));
        const QStringList huake = rows[4];
        QCOMPARE(huake.value(17), GetPinyinInitials(QStringLiteral("北京华科有限公司")));
        QCOMPARE(huake.mid(18), (QStringList{"中国", "海淀", "a@b.cn", "2024-01-05"}));
        // "0000" and "-5" become numbers as typing them would; "=1+1" stays a text.
        const QStringList dongfang = rows[3];
        QCOMPARE(dongfang.value(4), QStringLiteral("0"));
        QCOMPARE(dongfang.value(6), QStringLiteral("-5"));
        QCOMPARE(dongfang.value(12), QStringLiteral("=1+1"));
        QCOMPARE(huake.value(16), QStringLiteral("6222000011112222"));
    }

    // A sheet made by the export comes back as new units: new numbers, recomputed pinyin codes,
    // empty Mail, AddDate and cydj; columns A and R play no part.
    void exportedSheetImportsAgain()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            conn->execute(QStringLiteral("ALTER TABLE khxx ADD COLUMN cydj LONGTEXT"));
            conn->execute(QStringLiteral("UPDATE khxx SET cydj='运单', PYM='XXXX'"));
        }
        const QString path = folder_->file(QStringLiteral("units.xlsx"));
        ExportUnitsToSheet({}, dataPath(), path);
        const QList<UnitRecord> read = ReadUnitSheet(path);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read[0].name, QStringLiteral("广州白云集团"));
        QVERIFY(read[0].number.isEmpty() && read[0].pinyinCode.isEmpty());
        QCOMPARE(read[2].account, QStringLiteral("6222000011112222"));
        QCOMPARE(read[2].district, QStringLiteral("海淀"));
        QCOMPARE(read[1].postCode, QStringLiteral("0"));

        QList<int> steps;
        const QStringList numbers = SaveImportedUnits(read, dataPath(), [&steps](int p) { steps << p; });
        QCOMPARE(numbers, (QStringList{"S00004", "S00005", "S00006"}));
        QCOMPARE(steps.last(), 100);
        const QStringList added = unitRows(QStringLiteral("BH, DWMC, PYM, GJ, QZ, Mail, AddDate, cydj")).mid(3);
        QCOMPARE(added, (QStringList{"S00004|广州白云集团|" + GetPinyinInitials(QStringLiteral("广州白云集团"))
                                         + "|||<null>|<null>|<null>",
                                     "S00005|上海东方商行|" + GetPinyinInitials(QStringLiteral("上海东方商行"))
                                         + "|||<null>|<null>|<null>",
                                     "S00006|北京华科有限公司|" + GetPinyinInitials(QStringLiteral("北京华科有限公司"))
                                         + "|中国|海淀|<null>|<null>|<null>"}));
    }

    void stopRule_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("names");
        const Rows head{{"岚木打印助手V4.48"}, UnitSheetHeadings()};
        QTest::newRow("no data rows") << head + Rows{} << QStringList{};
        QTest::newRow("row 3 empty ends at once") << head + Rows{{}, sheetRow("甲", "", "", "")} << QStringList{};
        QTest::newRow("only C filled ends the import")
            << head + Rows{sheetRow("甲", "", "", ""), sheetRow("", "乙", "", ""), sheetRow("丙", "", "", "")}
            << QStringList{"甲"};
        QTest::newRow("B empty, D filled is taken")
            << head + Rows{sheetRow("", "", "某路", ""), sheetRow("", "", "", "某人")} << QStringList{"", ""};
        QTest::newRow("a blank counts as filled") << head + Rows{sheetRow(" ", "", "", "")} << QStringList{" "};
        QTest::newRow("rows 1 and 2 are not read")
            << Rows{sheetRow("标题", "", "", ""), sheetRow("单位名称", "", "", ""), sheetRow("甲", "", "", "")}
            << QStringList{"甲"};
    }
    void stopRule()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, names);
        const QString path = folder_->file(QStringLiteral("import.xlsx"));
        test::WriteTextSheet(path, rows);
        QStringList read;
        for (const UnitRecord &u : ReadUnitSheet(path))
            read << u.name;
        QCOMPARE(read, names);
    }

    // The columns B..T land in their unit members; R (the pinyin code) is dropped.
    void importColumns()
    {
        QStringList row{"S09999"};
        for (int c = 2; c <= 20; ++c)
            row << QStringLiteral("c%1").arg(c);
        const QString path = folder_->file(QStringLiteral("import.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("title\nheadings\n" + row.join(u',').toUtf8() + "\n");
        f.close();
        const QList<UnitRecord> read = ReadUnitSheet(path);
        QCOMPARE(read.size(), 1);
        const UnitRecord &u = read[0];
        QCOMPARE((QStringList{u.name, u.shortName, u.address, u.postCode, u.contact, u.mobile, u.telephone, u.fax,
                              u.province, u.city, u.web, u.remark, u.customerFlag, u.supplierFlag, u.bank, u.account,
                              u.country, u.district}),
                 (QStringList{"c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13", "c14", "c15",
                              "c16", "c17", "c19", "c20"}));
        QVERIFY(u.number.isEmpty() && u.pinyinCode.isEmpty());
    }

    // Outside data never breaks numbering: numbers that are not "S" and digits alone, a NUL
    // inside one among them, are passed over.
    void numbersAfterOddOnes()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            conn->execute(QStringLiteral("INSERT INTO khxx (BH, DWMC) VALUES ('S00003'||char(0)||'7', '怪'),"
                                         "('S00099A', '字母'), ('S00009 ', '空格')"));
        }
        QCOMPARE(ProposeNumberNow(), QStringLiteral("S00004"));
        UnitRecord unit;
        unit.name = QStringLiteral("新单位");
        QCOMPARE(SaveImportedUnits({unit, unit}, dataPath()), (QStringList{"S00004", "S00005"}));
    }

    // The import is not capped at the 32,767 rows of a 16-bit counter.
    void longSheetImportsWhole()
    {
        const QString path = folder_->file(QStringLiteral("long.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("t\nh\n");
        for (int i = 0; i < 40000; ++i)
            f.write(QStringLiteral(",单位%1,,地址\n").arg(i).toUtf8());
        f.close();
        const QList<UnitRecord> read = ReadUnitSheet(path);
        QCOMPARE(read.size(), 40000);
        const QStringList numbers = SaveImportedUnits(read, dataPath());
        QCOMPARE(numbers.constLast(), QStringLiteral("S40003"));
        QCOMPARE(unitRows().size(), 40003);
    }

    // A failure part way adds none of the units.
    void failedSaveAddsNothing()
    {
        {
            auto conn = SqlConnection::open(dataPath());
            conn->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON khxx WHEN NEW.DWMC = '坏' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        UnitRecord good, bad;
        good.name = QStringLiteral("好");
        bad.name = QStringLiteral("坏");
        const QStringList before = unitRows();
        QVERIFY_THROWS_EXCEPTION(AppError, SaveImportedUnits({good, good, bad, good}, dataPath()));
        QCOMPARE(unitRows(), before);
    }

    void unreadableSheet()
    {
        const QString path = folder_->file(QStringLiteral("bad.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
        f.close();
        QVERIFY_THROWS_EXCEPTION(SheetError, ReadUnitSheet(path));
    }

private:
    static QString ProposeNumberNow() { return ProposeCustomerNumber(); }

    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TstUnitSheets)
#include "tst_unit_sheets.moc"
