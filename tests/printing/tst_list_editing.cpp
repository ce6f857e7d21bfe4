// The lists behind the printing window's small editors, without windows: the own units with
// the rename that follows the unit into the unit rows and users, the purposes and list items
// with their scope and order, and the frequently used documents with the template folder.
#include "rz_test.h"
#include "printing_fixture.h"

#include "platform/db_error.h"
#include "platform/program_folder.h"
#include "printing/document_list.h"
#include "printing/item_lists.h"
#include "printing/own_unit_list.h"
#include "shared/document_list_table.h"
#include "shared/own_unit_table.h"
#include "printing/printing_data.h"
#include "shared/ini_settings.h"

#include <QDir>
#include <QTest>

using namespace rz;
using namespace rz::test;

namespace {

// Runs the query on the given database file and returns the first column of every row as text, in
// the order the query yields them. The tests use it to read tables directly, without going through
// the editing classes.
QStringList column(const QString &db, const QString &sql)
{
    QStringList out;
    auto conn = SqlConnection::open(db);
    SqlStatement st(*conn, sql);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

// Empties ZJDW and then inserts one row per name in list order, so each test starts from a known
// own-unit table. An empty list leaves the table empty, which is the state the "into an empty
// table" and "none at all" rows need.
void putOwnUnits(const QStringList &names)
{
    execOn(dataMdb(), QStringLiteral("delete from ZJDW"));
    for (const QString &n : names)
        execOn(dataMdb(), QStringLiteral("insert into ZJDW (DWJC) values (?)"), {n});
}

// Does for the purposes table ytlb in the data database what putOwnUnits does for ZJDW: it clears
// the table and inserts the texts in list order.
void putPurposes(const QStringList &texts)
{
    execOn(dataMdb(), QStringLiteral("delete from ytlb"));
    for (const QString &t : texts)
        execOn(dataMdb(), QStringLiteral("insert into ytlb (YT) values (?)"), {t});
}

// Own units 本公司 and 分部; the unit rows 本公司 (its details) and 远方 (a customer); the users
// admin of 本公司 and 小王 of 分部, admin logged in.
void seedOwnUnits()
{
    // The own-unit table, the unit rows and the users all name 本公司 and 分部 by the same short names.
    // A rename therefore has rows to follow in all three tables, and a short name that is already
    // taken by a customer (远方) to collide with.
    putOwnUnits({QStringLiteral("本公司"), QStringLiteral("分部")});
    execOn(dataMdb(), QStringLiteral("insert into khxx (BH, DWMC, DWJC) values ('S00000', '岚木科技', '本公司')"));
    execOn(dataMdb(), QStringLiteral("insert into khxx (BH, DWMC, DWJC) values ('S00001', '远方贸易', '远方')"));
    execOn(dataMdb(), QStringLiteral("delete from xtyh"));
    execOn(dataMdb(),
           QStringLiteral("insert into xtyh (yid, name, czdj, DYDW) values ('Y01', 'admin', '管理员', '本公司')"));
    execOn(dataMdb(),
           QStringLiteral("insert into xtyh (yid, name, czdj, DYDW) values ('Y02', '小王', '业务员', '分部')"));
    // The logged-in user and the session's star-separated own-unit list are set to match the
    // tables, so the rename tests can check that both follow a rename.
    Session().user = CurrentUser{QStringLiteral("admin"), kAdministratorCategory, QStringLiteral("本公司")};
    Session().ownUnitList = QStringLiteral("*本公司*分部*");
}

// The rows are ordered by BH, so after seedOwnUnits the first entry is the own unit's row S00000
// and the second is the customer's row S00001.
QStringList unitShortNames() { return column(dataMdb(), QStringLiteral("SELECT DWJC FROM khxx ORDER BY BH")); }
// The rows are ordered by yid, so the first entry is the own unit of Y01, the user that
// seedOwnUnits logs in.
QStringList userOwnUnits() { return column(dataMdb(), QStringLiteral("SELECT DYDW FROM xtyh ORDER BY yid")); }

// An absent notice becomes an empty string. This lets the data tables write QString() for "no
// notice" and compare with a single QCOMPARE.
QString noticeText(const std::optional<Notice> &n) { return n ? n->text : QString(); }

// A template whose field 5 holds 甲 and 乙 and field 6 holds 丙.
QString itemsTemplate()
{
    TemplateDocument doc;
    addKind(doc, 5, QStringLiteral("选择列表"));
    addKind(doc, 6, QStringLiteral("选择列表"));
    // The template file is written first, so that its items can be added to it by path. Fields 5
    // and 6 both have the choice-list kind, and field 7 is left without items for the scope test.
    const QString path = writeTemplate(QStringLiteral("收据"), doc);
    addListItem(path, 5, QStringLiteral("甲"));
    addListItem(path, 5, QStringLiteral("乙"));
    addListItem(path, 6, QStringLiteral("丙"));
    return path;
}

// Opening for writing creates the file, or empties an existing one. Only the file's existence and
// name matter to the callers. If the file cannot be opened, the whole run stops instead of the
// test failing later for an unclear reason.
void touch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// k20 has 20 characters and k25 has 25. The add rows use them to show that names of these lengths
// are stored as typed, even though the prompts mention limits of 10 and 20 characters.
const QString k20 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
const QString k25 = k20 + QStringLiteral("甲乙丙丁戊");

} // namespace

class TestListEditing : public QObject {
    Q_OBJECT
private slots:
    // Each slot gets a fresh temporary program folder, and cleanup drops it. No table row,
    // template or setting written by one test can reach the next one.
    void init() { folder_ = std::make_unique<TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    void ownUnitAdd_data();
    void ownUnitAdd();
    void ownUnitRename_data();
    void ownUnitRename();
    void ownUnitRenameIsAllOrNothing();
    void ownUnitDelete_data();
    void ownUnitDelete();
    void ownUnitDeleteCountsTheTable();
    void ownUnitReturn_data();
    void ownUnitReturn();

    void itemScope();
    void itemAdd_data();
    void itemAdd();
    void itemRenameAndDelete();
    void itemOrder_data();
    void itemOrder();
    void templateWithoutItemsTable();

    void availableTemplates();
    void documentListOpening();
    void documentListStored();
    void failedDocumentListStoreKeepsTheList();

private:
    std::unique_ptr<TempProgramFolder> folder_;
};

// Each row gives the table before the add, the input box's answer (nullopt when cancelled), the
// list expected afterwards in both the editor and the table, and the expected notice. The
// duplicate check ignores letter case, so "ABC" is refused because "Abc" is listed, and the notice
// repeats the name as it was typed.
void TestListEditing::ownUnitAdd_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("notice");
    const QStringList two{QStringLiteral("本公司"), QStringLiteral("Abc")};
    QTest::newRow("new name") << two << std::optional<QString>(QStringLiteral("分公司"))
                              << QStringList{"本公司", "Abc", "分公司"} << QString();
    QTest::newRow("name listed") << two << std::optional<QString>(QStringLiteral("本公司")) << two
                                 << QStringLiteral("自己单位(简称) 本公司 已经存在!");
    QTest::newRow("listed in other letter case") << two << std::optional<QString>(QStringLiteral("ABC")) << two
                                                 << QStringLiteral("自己单位(简称) ABC 已经存在!");
    QTest::newRow("20 characters") << two << std::optional<QString>(k20) << (two + QStringList{k20}) << QString();
    QTest::newRow("empty answer") << two << std::optional<QString>(QString()) << two << QString();
    QTest::newRow("cancelled") << two << std::optional<QString>() << two << QString();
    QTest::newRow("into an empty table") << QStringList() << std::optional<QString>(QStringLiteral("本公司"))
                                         << QStringList{"本公司"} << QString();
}

void TestListEditing::ownUnitAdd()
{
    QFETCH(QStringList, before);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, after);
    QFETCH(QString, notice);
    putOwnUnits(before);
    // The box text is empty because add does not depend on what the printing window's box showed.
    OwnUnitListEditing editing(QString{});
    // reload reads the table into the editor. Without this call, names() would not reflect the
    // rows that putOwnUnits just wrote.
    editing.reload();
    const std::optional<Notice> n = editing.add(answer);
    QCOMPARE(noticeText(n), notice);
    // Every refusal comes with the same title and exclamation icon, so only the text differs from
    // row to row.
    if (n) {
        QCOMPARE(n->title, QStringLiteral("提示"));
        QCOMPARE(n->icon, MsgIcon::Exclamation);
    }
    QCOMPARE(editing.names(), after);
    QCOMPARE(ReadOwnUnitNames(), after);
}

// In these rows, units are the khxx short names ordered by BH and users are the xtyh own units
// ordered by yid. Renaming to another own unit's name and renaming to a customer's short name give
// different notices. Renaming to its own name, selecting nothing (-1), an empty answer and a
// cancel all leave every table unchanged without a notice.
void TestListEditing::ownUnitRename_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("ownUnits");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("boxText"); // the caller's box showed 本公司
    const QStringList ownUnits{"本公司", "分部"}, units{"本公司", "远方"}, users{"本公司", "分部"};
    QTest::newRow("the box's unit") << 0 << std::optional<QString>(QStringLiteral("总公司")) << QString()
                                    << QStringList{"总公司", "分部"} << QStringList{"总公司", "远方"}
                                    << QStringList{"总公司", "分部"} << QStringLiteral("总公司");
    QTest::newRow("another unit") << 1 << std::optional<QString>(QStringLiteral("二部")) << QString()
                                  << QStringList{"本公司", "二部"} << units << QStringList{"本公司", "二部"}
                                  << QStringLiteral("本公司");
    QTest::newRow("to another own unit's name")
        << 0 << std::optional<QString>(QStringLiteral("分部")) << QStringLiteral("自己单位(简称) 分部 已经存在!")
        << ownUnits << units << users << QStringLiteral("本公司");
    QTest::newRow("to a customer's short name")
        << 0 << std::optional<QString>(QStringLiteral("远方")) << QStringLiteral("单位简称 远方 已经存在!") << ownUnits
        << units << users << QStringLiteral("本公司");
    QTest::newRow("to its own name") << 0 << std::optional<QString>(QStringLiteral("本公司")) << QString() << ownUnits
                                     << units << users << QStringLiteral("本公司");
    QTest::newRow("nothing selected") << -1 << std::optional<QString>(QStringLiteral("总公司")) << QString() << ownUnits
                                      << units << users << QStringLiteral("本公司");
    QTest::newRow("empty answer") << 0 << std::optional<QString>(QString()) << QString() << ownUnits << units << users
                                  << QStringLiteral("本公司");
    QTest::newRow("cancelled") << 0 << std::optional<QString>() << QString() << ownUnits << units << users
                               << QStringLiteral("本公司");
}

void TestListEditing::ownUnitRename()
{
    QFETCH(int, row);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, notice);
    QFETCH(QStringList, ownUnits);
    QFETCH(QStringList, units);
    QFETCH(QStringList, users);
    QFETCH(QString, boxText);
    seedOwnUnits();
    // The editor is told that the caller's box showed 本公司. This is the text that finish() must
    // carry across a rename of row 0.
    OwnUnitListEditing editing(QStringLiteral("本公司"));
    editing.reload();
    QCOMPARE(noticeText(editing.rename(row, answer)), notice);
    QCOMPARE(editing.names(), ownUnits);
    QCOMPARE(unitShortNames(), units);
    QCOMPARE(userOwnUnits(), users);
    // users.first() is the own unit of Y01, the logged-in user. The session's copy therefore has
    // to follow a rename of 本公司 and stay put otherwise.
    QCOMPARE(Session().user.ownUnit, users.first()); // admin is logged in
    // The session list is the names wrapped in stars. For example, {"总公司","分部"} must give
    // "*总公司*分部*".
    QCOMPARE(Session().ownUnitList, QLatin1Char('*') + ownUnits.join(QLatin1Char('*')) + QLatin1Char('*'));
    // The printing window finds the renamed unit's details under its new name.
    QVERIFY(ReadOwnUnitRecord(boxText).has_value());
    // finish() hands back the box text. It becomes the new name only when the renamed row was the
    // box's unit ("the box's unit" row gives 总公司). Renaming 分部 leaves 本公司.
    QCOMPARE(editing.finish().text, boxText);
}

void TestListEditing::ownUnitRenameIsAllOrNothing()
{
    seedOwnUnits();
    // The users table refuses the change, after the own unit and the unit rows took it.
    execOn(dataMdb(), QStringLiteral("create trigger refuse before update on xtyh begin select raise(abort, "
                                     "'locked'); end"));
    // RenameOwnUnit is called directly and must let the trigger's DbError through. The three
    // checks that follow show that the updates already made to ZJDW and khxx were undone together
    // with the refused one.
    QVERIFY_THROWS_EXCEPTION(DbError, RenameOwnUnit(QStringLiteral("本公司"), QStringLiteral("总公司")));
    QCOMPARE(ReadOwnUnitNames(), (QStringList{"本公司", "分部"}));
    QCOMPARE(unitShortNames(), (QStringList{"本公司", "远方"}));
    QCOMPARE(userOwnUnits(), (QStringList{"本公司", "分部"}));
}

// Row -1 means nothing is selected. With two or more names, nothing happens and no notice is
// given. With one name or none, the refusal notice is shown even when nothing is selected. For
// 甲,乙,甲, deleting row 2 takes away only one of the equal rows, not every row with that text.
void TestListEditing::ownUnitDelete_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("notice");
    QTest::newRow("selected") << QStringList{"甲", "乙", "丙"} << 1 << QStringList{"甲", "丙"} << QString();
    QTest::newRow("two names, none selected") << QStringList{"甲", "乙"} << -1 << QStringList{"甲", "乙"} << QString();
    QTest::newRow("the last one") << QStringList{"甲"} << 0 << QStringList{"甲"} << QStringLiteral("不能删除全部!");
    QTest::newRow("one left, none selected")
        << QStringList{"甲"} << -1 << QStringList{"甲"} << QStringLiteral("不能删除全部!");
    QTest::newRow("none at all") << QStringList() << -1 << QStringList() << QStringLiteral("不能删除全部!");
    QTest::newRow("equal names go one at a time")
        << QStringList{"甲", "乙", "甲"} << 2 << QStringList{"乙", "甲"} << QString();
}

void TestListEditing::ownUnitDelete()
{
    QFETCH(QStringList, before);
    QFETCH(int, row);
    QFETCH(QStringList, after);
    QFETCH(QString, notice);
    putOwnUnits(before);
    OwnUnitListEditing editing(QString{});
    editing.reload();
    // remove returns no notice on success. Both the editor's list and the table must then lack
    // exactly one row.
    QCOMPARE(noticeText(editing.remove(row)), notice);
    QCOMPARE(editing.names(), after);
    QCOMPARE(ReadOwnUnitNames(), after);
}

void TestListEditing::ownUnitDeleteCountsTheTable()
{
    // Two editors show the same two names; one deletes a name, the other may not delete the last.
    putOwnUnits({QStringLiteral("甲"), QStringLiteral("乙")});
    OwnUnitListEditing first(QString{}), second(QString{});
    first.reload();
    second.reload();
    // The second editor deletes 乙 without a notice. The first editor still shows two names, but
    // its remove(0) is refused. The last-name check therefore counts the table's rows rather than
    // the editor's own list.
    QVERIFY(!second.remove(1));
    QCOMPARE(noticeText(first.remove(0)), QStringLiteral("不能删除全部!"));
    QCOMPARE(ReadOwnUnitNames(), QStringList{"甲"});
}

// The session list is rebuilt from the table's names in table order. An empty table gives a single
// star.
void TestListEditing::ownUnitReturn_data()
{
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("ownUnitList");
    QTest::newRow("names in table order") << QStringList{"乙", "甲", "丙"} << QStringLiteral("*乙*甲*丙*");
    QTest::newRow("empty table") << QStringList() << QStringLiteral("*");
}

void TestListEditing::ownUnitReturn()
{
    QFETCH(QStringList, table);
    QFETCH(QString, ownUnitList);
    // The editor reloads while the table holds only 旧, and then the table is replaced. finish()
    // must read the table again rather than hand back the list it loaded at reload.
    putOwnUnits({QStringLiteral("旧")});
    OwnUnitListEditing editing(QStringLiteral("已删除的单位"));
    editing.reload();
    putOwnUnits(table);
    const OwnUnitBoxContents box = editing.finish();
    QCOMPARE(box.names, table);
    QCOMPARE(box.text, QStringLiteral("已删除的单位")); // a deleted name stays shown
    // finish() also writes the session's own-unit list, built from the table as it is at finish
    // time.
    QCOMPARE(Session().ownUnitList, ownUnitList);
}

// Purposes come from ytlb in the data database, and field items come from the template file, one
// list per field id. A field without items gives an empty list. Each scope has its own prompt,
// which states a different length limit.
void TestListEditing::itemScope()
{
    const QString path = itemsTemplate();
    ItemListEditing purposes(PurposeListScope());
    // The purposes are inserted after the editor is built but before open(), so the entries must
    // be read at open() and not in the constructor.
    putPurposes({QStringLiteral("货款"), QStringLiteral("运费")});
    purposes.open();
    QCOMPARE(purposes.entries(), (QStringList{"货款", "运费"}));
    QCOMPARE(purposes.prompt(), QStringLiteral("请输入款项用途(10字以内)"));
    ItemListEditing items(FieldItemsScope(path, 5));
    items.open();
    QCOMPARE(items.entries(), (QStringList{"甲", "乙"}));
    QCOMPARE(items.prompt(), QStringLiteral("请输入列表项(20字以内)"));
    ItemListEditing other(FieldItemsScope(path, 6));
    other.open();
    QCOMPARE(other.entries(), QStringList{"丙"});
    ItemListEditing none(FieldItemsScope(path, 7));
    none.open();
    QVERIFY(none.entries().isEmpty());
}

// With purposes true, the field id is unused (0). Duplicates are checked only within the editor's
// own scope: 甲 is accepted for field 6 although field 5 holds it, and a purpose's text is accepted
// as an item of field 5.
void TestListEditing::itemAdd_data()
{
    QTest::addColumn<bool>("purposes");
    QTest::addColumn<int>("fieldId");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("notice");
    QTest::newRow("purpose listed") << true << 0 << QStringLiteral("货款") << QStringLiteral("款项用途 货款 已经存在!");
    QTest::newRow("new purpose") << true << 0 << QStringLiteral("税款") << QString();
    QTest::newRow("purpose of 25 characters") << true << 0 << k25 << QString();
    QTest::newRow("item of the same field")
        << false << 5 << QStringLiteral("甲") << QStringLiteral("列表项 甲 已经存在!");
    QTest::newRow("item of another field") << false << 6 << QStringLiteral("甲") << QString();
    QTest::newRow("item of 25 characters") << false << 5 << k25 << QString();
    QTest::newRow("a purpose's text as an item") << false << 5 << QStringLiteral("货款") << QString();
}

void TestListEditing::itemAdd()
{
    QFETCH(bool, purposes);
    QFETCH(int, fieldId);
    QFETCH(QString, answer);
    QFETCH(QString, notice);
    const QString path = itemsTemplate();
    putPurposes({QStringLiteral("货款"), QStringLiteral("运费")});
    ItemListEditing editing(purposes ? PurposeListScope() : FieldItemsScope(path, fieldId));
    editing.open();
    const QStringList before = editing.entries();
    // The row uses one of fields 5 and 6, and this is the other one. Its items are read before the
    // add and must be unchanged afterwards.
    const int otherField = fieldId == 5 ? 6 : 5;
    const QStringList otherBefore = ReadChoiceListItems(path, otherField, false);
    const QStringList purposesBefore = ReadPurposeItems(false);
    QCOMPARE(noticeText(editing.add(answer)), notice);
    // An accepted add appends the answer at the end. A refused add leaves the list as it was.
    const QStringList after = notice.isEmpty() ? before + QStringList{answer} : before;
    QCOMPARE(editing.entries(), after);
    QCOMPARE(purposes ? ReadPurposeItems(false) : ReadChoiceListItems(path, fieldId, false), after);
    if (!purposes) { // the row belongs to its field alone
        QCOMPARE(ReadChoiceListItems(path, otherField, false), otherBefore);
        QCOMPARE(ReadPurposeItems(false), purposesBefore);
    }
}

void TestListEditing::itemRenameAndDelete()
{
    const QString path = itemsTemplate();
    ItemListEditing editing(FieldItemsScope(path, 5));
    editing.open();
    // An invalid row or a cancelled answer must leave the entries unchanged.
    editing.rename(-1, QStringLiteral("丁")); // nothing selected
    editing.rename(1, std::nullopt);          // cancelled
    QCOMPARE(editing.entries(), (QStringList{"甲", "乙"}));
    editing.rename(1, QStringLiteral("甲")); // equal entries may result
    QCOMPARE(editing.entries(), (QStringList{"甲", "甲"}));
    // The rename of field 5's row must not reach field 6's item 丙, which lives in the same
    // template file.
    QCOMPARE(ReadChoiceListItems(path, 6, false), QStringList{"丙"});
    // Deleting while two entries exist gives no notice. The second 甲 goes and the first stays.
    QVERIFY(!editing.remove(1));
    QCOMPARE(editing.entries(), QStringList{"甲"});
    QCOMPARE(noticeText(editing.remove(0)), QStringLiteral("不能删除全部!"));
    QCOMPARE(ReadChoiceListItems(path, 5, false), QStringList{"甲"});
    // Field 6 has one item too: its own count decides, not the file's.
    ItemListEditing other(FieldItemsScope(path, 6));
    other.open();
    QCOMPARE(noticeText(other.remove(0)), QStringLiteral("不能删除全部!"));
}

void TestListEditing::itemOrder_data()
{
    // Each row gives the stored ytpx value before opening, whether text order is expected, and the
    // value expected after open(). A missing value stays missing, and a stored 2 is read as text
    // order and written back as 1.
    QTest::addColumn<QString>("stored"); // ytpx before the opening; "-" for none
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QString>("written");
    QTest::newRow("missing") << QStringLiteral("-") << false << QString();
    QTest::newRow("0") << QStringLiteral("0") << false << QStringLiteral("0");
    QTest::newRow("1") << QStringLiteral("1") << true << QStringLiteral("1");
    QTest::newRow("2 reads as text order and is written 1") << QStringLiteral("2") << true << QStringLiteral("1");
}

void TestListEditing::itemOrder()
{
    QFETCH(QString, stored);
    QFETCH(bool, byText);
    QFETCH(QString, written);
    // The setting is read again at each call, so the checks see what open() and setByText() have
    // just written.
    const auto ytpx = [] { return ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx")); };
    if (stored != QStringLiteral("-"))
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"), stored);
    // Pinyin order differs from the order of the character codes (租 comes before 货 and 运 there).
    putPurposes({QStringLiteral("运费"), QStringLiteral("租金"), QStringLiteral("货款")});
    // entryOrder is the insertion order. pinyinOrder is the order that text sorting must give for
    // these three purposes.
    const QStringList entryOrder{"运费", "租金", "货款"}, pinyinOrder{"货款", "运费", "租金"};
    ItemListEditing editing(PurposeListScope());
    editing.open();
    QCOMPARE(editing.byText(), byText);
    QCOMPARE(ytpx(), written);
    QCOMPARE(editing.entries(), byText ? pinyinOrder : entryOrder);

    // Switching the order writes ytpx at once, 0 for entry order and 1 for text order, and
    // re-sorts the shown entries without a reopen.
    editing.setByText(!byText);
    QCOMPARE(ytpx(), byText ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(editing.entries(), byText ? entryOrder : pinyinOrder);
    // The printing window reads in the order the editor shows.
    QCOMPARE(ReadPurposeItems(ListItemsByText()), editing.entries());
}

void TestListEditing::templateWithoutItemsTable()
{
    const QString path = itemsTemplate();
    // The items table is dropped from the template file only, while the data database keeps its
    // own ytlb.
    execOn(path, QStringLiteral("drop table ytlb"));
    ItemListEditing editing(FieldItemsScope(path, 5));
    // open() must throw DbError rather than show an empty list when the template has no items
    // table.
    QVERIFY_THROWS_EXCEPTION(DbError, editing.open());
}

// Only regular files ending in lower-case ".vqx" with a non-empty base name count. Upper or
// mixed-case extensions, ".vqx.bak", other extensions, the bare ".vqx" and directories (even one
// named folder.vqx) are left out. The names come back without their extension and in pinyin order,
// not character-code order: 支 has a lower code than 收 but comes last.
void TestListEditing::availableTemplates()
{
    QTemporaryDir dir;
    for (const char *file : {"支票.vqx", "快递单.vqx", "收据.vqx", "安装单.vqx", "UPPER.VQX", "mixed.Vqx",
                             "note.vqx.bak", "readme.txt", ".vqx"})
        touch(dir.filePath(QString::fromUtf8(file)));
    QDir(dir.path()).mkdir(QStringLiteral("initialize"));
    QDir(dir.path()).mkdir(QStringLiteral("folder.vqx"));
    QCOMPARE(ListAvailableTemplates(dir.path()), (QStringList{"安装单", "快递单", "收据", "支票"}));
    // A folder that does not exist gives an empty list rather than an error.
    QVERIFY(ListAvailableTemplates(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

void TestListEditing::documentListOpening()
{
    // The template files are created under the temporary program folder's template path, where
    // OpenDocumentListChoice looks for them.
    for (const char *name : {"支票", "快递单", "收据"})
        touch(TemplatePathFor(QString::fromUtf8(name)));
    TwoListChoice c = OpenDocumentListChoice();
    // Left holds the templates that are not on the right, sorted as in ListAvailableTemplates.
    QCOMPARE(c.left, (QStringList{"快递单", "收据", "支票"})); // empty list: every template
    QVERIFY(c.right.isEmpty());

    // Only 支票 of these rows has a template file. 已删除的单据 has none and gets ID 0, so it must come
    // first on the right.
    execOn(dataMdb(), QStringLiteral("insert into djlb (ID, MC) values (1, '支票')"));
    execOn(dataMdb(), QStringLiteral("insert into djlb (ID, MC) values (0, '已删除的单据')"));
    c = OpenDocumentListChoice();
    QCOMPARE(c.right, (QStringList{"已删除的单据", "支票"})); // by ID; a missing template stays listed
    QCOMPARE(c.left, (QStringList{"快递单", "收据"}));
}

// The store replaces djlb's contents. The 快递单 row inserted beforehand is not duplicated, and the
// IDs are renumbered 0, 1, 2 in list order. Storing an empty list leaves nothing to read.
void TestListEditing::documentListStored()
{
    execOn(dataMdb(), QStringLiteral("insert into djlb (ID, MC) values (0, '快递单')"));
    StoreFrequentDocuments({QStringLiteral("支票"), QStringLiteral("收据"), QStringLiteral("快递单")});
    QCOMPARE(ReadFrequentDocuments(), (QStringList{"支票", "收据", "快递单"}));
    QCOMPARE(ReadDocumentList(), (QStringList{"支票", "收据", "快递单"})); // the printing window's order
    QCOMPARE(column(dataMdb(), QStringLiteral("SELECT ID FROM djlb ORDER BY BH")), (QStringList{"0", "1", "2"}));
    StoreFrequentDocuments({});
    QVERIFY(ReadDocumentList().isEmpty());
}

void TestListEditing::failedDocumentListStoreKeepsTheList()
{
    StoreFrequentDocuments({QStringLiteral("快递单"), QStringLiteral("支票")});
    // The trigger refuses only the row 坏, which comes second in the next store. 收据 has already
    // been inserted when the store fails.
    execOn(dataMdb(), QStringLiteral("create trigger refuse before insert on djlb when new.MC = '坏' begin "
                                     "select raise(abort, 'refused'); end"));
    QVERIFY_THROWS_EXCEPTION(
        DbError, StoreFrequentDocuments({QStringLiteral("收据"), QStringLiteral("坏"), QStringLiteral("支票")}));
    // The store is all or nothing: after the DbError, the earlier list 快递单, 支票 is still stored, in
    // its order and without 收据.
    QCOMPARE(ReadFrequentDocuments(), (QStringList{"快递单", "支票"}));
    QCOMPARE(ReadDocumentList(), (QStringList{"快递单", "支票"}));
}

RZ_TEST_MAIN(TestListEditing)
#include "tst_list_editing.moc"
