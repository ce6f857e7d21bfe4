// The template store's guards: a new template appears only when complete, names that pass the
// check save, files are checked on every use, and numbers from a file stay in range.
#include "rz_test.h"
#include "store_view_stand_in.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "document/document_name.h"
#include "designer/position_tuning.h"
#include "document/template_file.h"
#include "designer/template_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace rz;

namespace {

using FakeView = test::StoreViewStandIn;

// Runs one statement straight on a template file, outside the store, to give it content the
// designer would not write.
void exec(const QString &path, const QString &sql)
{
    auto conn = SqlConnection::open(path);
    conn->execute(sql);
}

// A template saved by the designer, then changed behind its back.
QString savedTemplate(const test::TempProgramFolder &folder, const QString &name)
{
    FakeView v;
    test::SaveTemplateAs(v, name);
    // The returned path follows the Template/<name>.vqx layout that TemplatePathFor is also
    // expected to give.
    return folder.file(QStringLiteral("Template/") + name + QStringLiteral(".vqx"));
}

} // namespace

class TestTemplateFileChecks : public QObject {
    Q_OBJECT
private slots:
    void newTemplateAppearsOnlyWhenComplete();
    void namesThatPassTheCheckSave_data();
    void namesThatPassTheCheckSave();
    void filesAreCheckedOnEveryUse_data();
    void filesAreCheckedOnEveryUse();
    void loadedFieldsStayWithinPaperLimit_data();
    void loadedFieldsStayWithinPaperLimit();
    void printerOrientationOutOfRange_data();
    void printerOrientationOutOfRange();
    void tuningKeepsSizesWithinPaperLimit_data();
    void tuningKeepsSizesWithinPaperLimit();
};

// While the first save runs, nothing is listed under the new name: a kill at that moment leaves
// no empty template behind, only a hidden staging file.
void TestTemplateFileChecks::newTemplateAppearsOnlyWhenComplete()
{
    test::TempProgramFolder folder;
    FakeView v;
    const QString templates = folder.file(QStringLiteral("Template"));
    // Starts as a non-empty marker, so a hook that never runs fails the comparison below instead
    // of passing with an empty list.
    QStringList listedDuringSave{QStringLiteral("not called")};
    // whileSaving runs in the middle of the save, and the listing taken there must not show the
    // new name yet.
    v.whileSaving = [&] { listedDuringSave = ListTemplateNames(templates); };
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("新单据")));
    QCOMPARE(listedDuringSave, QStringList());
    QCOMPARE(ListTemplateNames(templates), QStringList{v.name});
    // No staging file is left over.
    QCOMPARE(QDir(templates).entryList(QDir::Files | QDir::Hidden), QStringList{v.name + QStringLiteral(".vqx")});
    // The file holds the single field that the blank template starts with.
    QCOMPARE(ReadTemplateFile(folder.file(QStringLiteral("Template/新单据.vqx"))).fields.size(), 1);
}

void TestTemplateFileChecks::namesThatPassTheCheckSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // "<name>.vqx-journal" is the longest file SQLite makes beside a template.
    QTest::newRow("243 bytes") << QString(243, u'a') << true;
    QTest::newRow("244 bytes") << QString(244, u'a') << false;
    // 251 bytes would still fit as '<name>.vqx' (255 bytes) but not with the journal suffix, so
    // this name is refused too.
    QTest::newRow("251 bytes") << QString(251, u'a') << false;
    // Each of these characters takes 3 bytes in UTF-8: 81 of them make 243 bytes, and 82 make 246.
    QTest::newRow("81 Chinese") << QString(81, u'票') << true;
    QTest::newRow("82 Chinese") << QString(82, u'票') << false;
    // A lone surrogate is no character: such names once shared one file.
    QTest::newRow("lone high surrogate") << QStringLiteral("单据") + QChar(0xD800) << false;
    QTest::newRow("lone low surrogate") << QChar(0xDC00) + QStringLiteral("单据") << false;
    // A low unit before a high one is no pair, so both halves count as lone surrogates.
    QTest::newRow("reversed pair") << QString(QChar(0xDE00)) + QChar(0xD83D) << false;
    QTest::newRow("paired surrogates") << QStringLiteral("单据\U0001F600") << true;
    // Each of these emoji takes 4 bytes in UTF-8: 60 make 240 bytes and 61 make 244. So the limit
    // counts bytes, not characters or UTF-16 units.
    QTest::newRow("60 paired surrogates") << QString::fromUcs4(std::u32string(60, U'\U0001F600').c_str()) << true;
    QTest::newRow("61 paired surrogates") << QString::fromUcs4(std::u32string(61, U'\U0001F600').c_str()) << false;
    // Direction controls make a name show in the lists as another one.
    QTest::newRow("right-to-left override") << QStringLiteral("发票\u202Exqv.exe") << false;
    QTest::newRow("left-to-right mark") << QStringLiteral("\u200E单据") << false;
    QTest::newRow("right-to-left isolate") << QStringLiteral("单据\u2067a\u2069") << false;
    QTest::newRow("arabic letter mark") << QStringLiteral("单据\u061C") << false;
    // A joiner between two pictographs is part of the emoji sequence and is accepted; the same
    // joiner between letters is refused below.
    QTest::newRow("zero width joiner in an emoji") << QStringLiteral("单据\U0001F468\u200D\U0001F469") << true;
    QTest::newRow("zero width joiner after a variation selector")
        << QStringLiteral("单据\u2764\uFE0F\u200D\U0001F525") << true;
    // Invisible characters make a name look exactly like another one.
    QTest::newRow("zero width space") << QStringLiteral("运\u200B单") << false;
    QTest::newRow("zero width joiner between letters") << QStringLiteral("运\u200D单") << false;
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFF运单") << false;
    QTest::newRow("soft hyphen") << QStringLiteral("运\u00AD单") << false;
    QTest::newRow("interlinear annotation anchor") << QStringLiteral("运单\uFFF9") << false;
    QTest::newRow("tag character beyond the first plane") << QStringLiteral("运单\U000E0041") << false;
    // Default-ignorable code points of other categories draw nothing either.
    QTest::newRow("combining grapheme joiner") << QStringLiteral("运\u034F单") << false;
    QTest::newRow("hangul choseong filler") << QStringLiteral("运\u115F单") << false;
    QTest::newRow("hangul jungseong filler") << QStringLiteral("运\u1160单") << false;
    QTest::newRow("hangul filler") << QStringLiteral("运单\u3164") << false;
    QTest::newRow("halfwidth hangul filler") << QStringLiteral("\uFFA0运单") << false;
    QTest::newRow("khmer inherent vowel") << QStringLiteral("运\u17B4单") << false;
    QTest::newRow("mongolian variation selector") << QStringLiteral("运\u180B单") << false;
    QTest::newRow("variation selector after a letter") << QStringLiteral("运\uFE00单") << false;
    QTest::newRow("ideographic variation selector") << QStringLiteral("运\U000E0100单") << false;
    // FE0F after a lone pictograph at the end of the name is refused, while around a joined emoji
    // sequence (further down) it is accepted.
    QTest::newRow("emoji variation selector of a lone pictograph") << QStringLiteral("单据\U0001F600\uFE0F") << false;
    QTest::newRow("emoji variation selector after a letter") << QStringLiteral("运\uFE0F\u200D\U0001F525") << false;
    QTest::newRow("blank braille pattern") << QStringLiteral("运\u2800单") << false;
    QTest::newRow("unassigned") << QStringLiteral("运\u0378单") << false;
    // U+2065 is both unassigned and default-ignorable; either reason alone refuses it.
    QTest::newRow("unassigned and default-ignorable") << QStringLiteral("运\u2065单") << false;
    QTest::newRow("noncharacter") << QStringLiteral("运单\uFDD0") << false;
    QTest::newRow("unassigned beyond the first plane") << QStringLiteral("运单\U00050000") << false;
    // What shows stays accepted.
    QTest::newRow("hangul syllables") << QStringLiteral("운송장") << true;
    // A braille pattern with a dot is accepted, unlike the blank pattern U+2800 refused above.
    QTest::newRow("braille dots") << QStringLiteral("单据\u2801") << true;
    QTest::newRow("emoji variation selectors around a joiner")
        << QStringLiteral("单据\U0001F441\uFE0F\u200D\U0001F5E8\uFE0F") << true;
    QTest::newRow("flag joined with a rainbow") << QStringLiteral("\U0001F3F3\uFE0F\u200D\U0001F308单据") << true;
    QTest::newRow("skin tone") << QStringLiteral("单据\U0001F44D\U0001F3FD") << true;
    // Private characters look as the font at hand draws them.
    QTest::newRow("private use") << QStringLiteral("运单\uE000") << false;
    QTest::newRow("private use beyond the first plane") << QStringLiteral("运单\U000F0000") << false;
}

// Each name goes through IsPlainDocumentName and through a real save, so the check and the store
// must agree on every row.
void TestTemplateFileChecks::namesThatPassTheCheckSave()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    test::TempProgramFolder folder;
    QCOMPARE(IsPlainDocumentName(name), accepted);
    FakeView v;
    v.name = name;
    // The copy of field 0 under id 1 gives two fields, so a load that finds 2 read this save and
    // not the blank template.
    v.doc.fields.insert(1, v.doc.fields.value(0));
    v.doc.fields[1].id = 1;
    // Saving under a new name needs no overwrite answer, so the first notice is either the success
    // or the bad-name refusal.
    const StoreOutcome first = SaveDesignerTemplate(v);
    if (accepted) {
        QCOMPARE(first.notices.value(0).text, QStringLiteral("保存成功！"));
        // A save over the file (which writes a journal) works too.
        QVERIFY(test::SaveTemplateAs(v, name));
        FakeView w;
        QVERIFY(LoadTemplateIntoDesigner(w, name).value);
        QCOMPARE(w.doc.fields.size(), 2);
    } else {
        QCOMPARE(first.notices.value(0).text, BadDocumentNameMessage);
        // A refused name leaves nothing listed under Template/.
        QCOMPARE(ListTemplateNames(folder.file(QStringLiteral("Template"))), QStringList());
    }
}

void TestTemplateFileChecks::filesAreCheckedOnEveryUse_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    // Each statement adds one object that a template file does not have, and 'named' is how the
    // refusal must quote that object.
    QTest::newRow("endless trigger") << "create trigger loop after update on TT begin update TT set xh=xh; end"
                                     << "trigger loop";
    QTest::newRow("view") << "create view v as select * from List" << "view v";
    QTest::newRow("other table") << "create table extra (a)" << "extra";
    // A table name of 100000 characters is quoted by its first 40 characters and an ellipsis,
    // which keeps the message short.
    QTest::newRow("table of a long name") << "create table " + QString(100000, u'x') + " (a)" << QString(40, u'x') + "…";
    // clang-format on
}

// A file put straight into Template/ gets the import's check before the load's upgrade runs,
// and so does the reading the printing window uses.
void TestTemplateFileChecks::filesAreCheckedOnEveryUse()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    test::TempProgramFolder folder;
    const QString path = savedTemplate(folder, QStringLiteral("placed"));
    // The object is added after a normal save, so the file is sound apart from it.
    exec(path, sql);

    FakeView v;
    // The load must refuse, name the object and end with the load failure, and the view must keep
    // no name.
    const Outcome<bool> loaded = LoadTemplateIntoDesigner(v, QStringLiteral("placed"));
    QVERIFY(!loaded.value);
    // value_or gives an empty notice when there is no refusal, so the checks below then fail and
    // print the message.
    const QString message = loaded.refusal.value_or(Notice()).text;
    QVERIFY2(message.contains(QStringLiteral("模板文件不可用")), qPrintable(message));
    QVERIFY2(message.contains(named), qPrintable(message));
    QVERIFY(message.endsWith(QStringLiteral("模板加载失败！")));
    QCOMPARE(v.name, QString());

    // The reading used for printing throws DbError with the not-a-database number instead of
    // returning a document.
    try {
        ReadTemplateFile(path);
        QFAIL("read a file with a foreign object");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), int(DbErrorNumber::NotADatabase));
        QVERIFY(e.description().contains(named));
    }
    // Writing into such a file is refused the same way.
    QVERIFY_THROWS_EXCEPTION(DbError, WriteTemplateFile(path, TemplateDocument::blank()));
}

void TestTemplateFileChecks::loadedFieldsStayWithinPaperLimit_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("loaded");
    // The limit is 1000 mm in twips, and values past it in either direction are clamped to it.
    const double limit = 1000 * TwipsPerMm;
    // 1134000000 is 20000000 mm at 56.7 twips per mm, far past the limit.
    QTest::newRow("huge width") << "WH" << "1134000000" << limit;
    QTest::newRow("huge height") << "HT" << "1e300" << limit;
    // SQLite reads 9e999 as an infinite real, and the expected value is the new-field default, not
    // the limit.
    QTest::newRow("infinite width") << "WH" << "9e999" << NewFieldWidth.value();
    // A negative HT reads as 0, while negative PX values keep their sign down to minus the limit.
    QTest::newRow("negative height") << "HT" << "-5" << 0.0;
    QTest::newRow("far left") << "PX" << "-1e12" << -limit;
    QTest::newRow("far down") << "PY" << "1e12" << limit;
    QTest::newRow("plain width") << "WH" << "2000" << 2000.0;
    QTest::newRow("plain left") << "PX" << "-300" << -300.0;
    // clang-format on
}

void TestTemplateFileChecks::loadedFieldsStayWithinPaperLimit()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(double, loaded);
    test::TempProgramFolder folder;
    const QString path = savedTemplate(folder, QStringLiteral("big"));
    // Changes one column in field 0's row of List and nothing else.
    exec(path, QStringLiteral("update List set %1=%2 where Id='0'").arg(column, stored));
    const TemplateField f = ReadTemplateFile(path).fields.value(0);
    // Picks the member for the column under test; any column other than WH, HT and PX is taken as
    // PY.
    const double value = column == u"WH"   ? f.WH.value()
                         : column == u"HT" ? f.HT.value()
                         : column == u"PX" ? f.PX.value()
                                           : f.PY.value();
    QCOMPARE(value, loaded);
}

void TestTemplateFileChecks::printerOrientationOutOfRange_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<int>>("loaded");
    // Values that fit an int are kept as they are, down to -32768.
    QTest::newRow("landscape") << "2" << std::optional<int>(2);
    QTest::newRow("16-bit edge") << "-32768" << std::optional<int>(-32768);
    // 1e10 is past the largest 32-bit int. It, its negative, an infinite value and NULL all load
    // as no value.
    QTest::newRow("1e10") << "1e10" << std::optional<int>();
    QTest::newRow("-1e10") << "-1e10" << std::optional<int>();
    QTest::newRow("infinite") << "9e999" << std::optional<int>();
    QTest::newRow("null") << "null" << std::optional<int>();
    // clang-format on
}

void TestTemplateFileChecks::printerOrientationOutOfRange()
{
    QFETCH(QString, stored);
    QFETCH(std::optional<int>, loaded);
    test::TempProgramFolder folder;
    const QString path = savedTemplate(folder, QStringLiteral("otn"));
    // The text goes into the SQL as it stands, so 'null' stores SQL NULL and 9e999 stores an
    // infinite real.
    exec(path, QStringLiteral("update TT set PRTotn=%1").arg(stored));
    QCOMPARE(ReadTemplateFile(path).header.PRTotn, loaded);
}

void TestTemplateFileChecks::tuningKeepsSizesWithinPaperLimit_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("WH");
    QTest::addColumn<double>("HT");
    // Typed sizes are millimetres turned into twips at about 56.7 per mm and clamped to the 1000
    // mm limit. For example, 10 mm gives 567, 30 mm gives 1701, and 8 mm gives about 453.6,
    // rounded to 454.
    const double limit = 1000 * TwipsPerMm;
    QTest::newRow("20000000 mm wide") << "20000000" << "10" << limit << 567.0;
    QTest::newRow("1e300 mm high") << "10" << "1e300" << 567.0 << limit;
    // Exactly 1000 mm is kept at the limit and not refused.
    QTest::newRow("exactly the limit") << "1000" << "1000" << limit << limit;
    QTest::newRow("ordinary") << "30" << "8" << 1701.0 << 454.0;
    // clang-format on
}

void TestTemplateFileChecks::tuningKeepsSizesWithinPaperLimit()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, WH);
    QFETCH(double, HT);
    // Only PX and PY are set, and their shown boxes are passed back unchanged, so only the typed
    // sizes differ between rows.
    TemplateField f;
    f.PX = Twips(100);
    f.PY = Twips(100);
    const PositionBoxes shown = PositionBoxesOf(f);
    // The paper passed in is 1000 mm square, the same as the limit.
    const PositionOutcome out = ApplyPositionBoxes({shown.left, shown.top, width, height}, f,
                                                   TwipsSize{ToTwips(Millimetres(1000)), ToTwips(Millimetres(1000))});
    // An empty geometry means the entry was refused, and the refusal text is printed.
    QVERIFY2(out.geometry, qPrintable(out.refusal));
    QCOMPARE(out.geometry->WH.value(), WH);
    QCOMPARE(out.geometry->HT.value(), HT);
}

RZ_TEST_MAIN(TestTemplateFileChecks)
#include "tst_template_file_checks.moc"
