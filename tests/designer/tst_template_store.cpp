// Save, load, new, import, export, delete, list and registration of template files, driven
// through a small stand-in for the designer window. The store shows nothing: each test reads the
// boxes it hands back, and that the scripted message services stayed untouched.
#include "old_template_file.h"
#include "rz_test.h"
#include "store_view_stand_in.h"

#include "platform/sql_connection.h"
#include "platform/text_excerpt.h"
#include "shared/document_list_table.h"
#include "shared/ini_settings.h"
#include "document/document_name.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "document/template_file.h"
#include "designer/template_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace rz;

namespace {

using FakeView = test::StoreViewStandIn;

// The success notice a save returns, compared whole: text, title and icon.
const Notice kSaved{QStringLiteral("保存成功！"), QStringLiteral("提示"), MsgIcon::Exclamation};

// A buffer of the given size whose first ten bytes are replaced by a JFIF header, so it starts
// like a JPEG; the rest is filler.
QByteArray fakeJpeg(int size)
{
    QByteArray b(size, 'x');
    b.replace(0, 10, QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    return b;
}

// Reads every row of a query into maps keyed by column name, so whole rows can be compared before
// and after a save.
QList<QVariantMap> rows(const QString &path, const QString &sql)
{
    auto conn = SqlConnection::open(path);
    SqlStatement st(*conn, sql);
    QList<QVariantMap> out;
    while (st.step()) {
        QVariantMap m;
        for (int i = 0; i < st.columnCount(); ++i)
            m.insert(st.columnName(i), st.value(i));
        out << m;
    }
    return out;
}

// Runs one statement, with optional bound parameters, directly on a database file.
void exec(const QString &path, const QString &sql, const QVariantList &params = {})
{
    auto conn = SqlConnection::open(path);
    conn->execute(sql, params);
}

// Builds a field whose values differ by id, with PY at 100 + id and a Formula only for id 2, so a
// lost or mixed-up row shows in a comparison.
TemplateField field(int id, const QString &kind, double px)
{
    TemplateField f;
    f.id = id;
    f.LB = kind;
    f.PX = Twips(px);
    f.PY = Twips(100 + id);
    f.WH = Twips(1500);
    f.HT = Twips(400);
    f.JJ = QStringLiteral("0");
    f.font.name = QStringLiteral("黑体");
    f.font.size = 12;
    f.font.bold = true;
    f.font.underline = true;
    f.Formula = id == 2 ? QStringLiteral("T7X+1") : QString();
    f.props.Prefix = QStringLiteral("￥");
    f.props.AlignLR = QStringLiteral("3");
    f.props.MarginD = QStringLiteral("1.5");
    return f;
}

} // namespace

class TestTemplateStore : public QObject {
    Q_OBJECT
private slots:
    void newTemplateSavesHeaderAndFieldZero();
    void idsWithGapsRoundTrip();
    void oldFileWithoutNewerColumnsLoads();
    void resaveKeepsPrinterColumnsAndClearsRemembered();
    void resaveKeepsTheNumberTheFileHoldsNow();
    void saveRefusesBadInput_data();
    void saveRefusesBadInput();
    void saveWithoutBlankTemplate();
    void overwriteCancelLeavesFile();
    void failedSaveLeavesOldFile();
    void successOnlyWhenRegistered();
    void picturesGoThroughScratchFolder();
    void failedLoadLeavesBlankUnnamedDocument();
    void fieldZeroMissingKeepsBlankState();
    void exportBeforeSaveAndAfter();
    void deleteRemovesFileAndListRow();
    void importAsksBeforeOverwrite();
    void importOntoItselfChangesNothing();
    void importRefusesForeignFiles();
    void importNames_data();
    void importNames();
    void listShowsLowerCaseVqxOnly();
    void registrationIds();
    void resetAndBackgroundStayInScratch();
};

void TestTemplateStore::newTemplateSavesHeaderAndFieldZero()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    FakeView v;
    QVERIFY(!ResetDesignerDocument(v));
    v.name = QStringLiteral("快递单");
    const StoreOutcome out = SaveDesignerTemplate(v);
    QCOMPARE(out.notices, QList<Notice>{kSaved});
    // A new name needs no overwrite question.
    QVERIFY(!out.overwriteQuestion);
    QVERIFY(u.prompts.isEmpty());

    const QString path = folder.file(QStringLiteral("Template/快递单.vqx"));
    const auto tt = rows(path, QStringLiteral("select * from TT"));
    QCOMPARE(tt.size(), 1);
    QCOMPARE(tt[0].value(QStringLiteral("Name")).toString(), QStringLiteral("快递单"));
    // The header row takes WH 230 and HT 127 from the blank document; 230 is also what the width
    // box holds after a reset.
    QCOMPARE(tt[0].value(QStringLiteral("WH")).toString(), QStringLiteral("230"));
    QCOMPARE(tt[0].value(QStringLiteral("HT")).toString(), QStringLiteral("127"));
    QVERIFY(tt[0].value(QStringLiteral("Pic")).isNull());

    const auto list = rows(path, QStringLiteral("select * from List"));
    QCOMPARE(list.size(), 1);
    const QVariantMap &r = list[0];
    QCOMPARE(r.value(QStringLiteral("Id")).toString(), QStringLiteral("0"));
    QCOMPARE(r.value(QStringLiteral("LB")).toString(), QStringLiteral("作者网址"));
    // On the blank document's 230 mm paper (230 × 56.7 = 13041 twips), (13041 − 1215) / 2 gives
    // this 5913.
    QCOMPARE(r.value(QStringLiteral("PX")).toDouble(), 5913.0);
    QVERIFY(qAbs(r.value(QStringLiteral("PY")).toDouble() - 2389.065) < 0.01);
    QCOMPARE(r.value(QStringLiteral("WH")).toDouble(), 1215.0);
    QCOMPARE(r.value(QStringLiteral("HT")).toDouble(), 375.0);
    QCOMPARE(r.value(QStringLiteral("Font")).toString(), QStringLiteral("宋体"));
    QCOMPARE(r.value(QStringLiteral("FontSize")).toDouble(), 10.5);
    QCOMPARE(r.value(QStringLiteral("NoPrint")).toString(), QStringLiteral("0"));
    QCOMPARE(r.value(QStringLiteral("Prefix")).toString(), QString());
    // A new file keeps no remembered content, so initialize is NULL.
    QVERIFY(r.value(QStringLiteral("initialize")).isNull());

    // The save also registers the name in data.mdb, and the first entry in an empty table gets ID
    // 0.
    const auto djlb = rows(folder.file(QStringLiteral("data/data.mdb")), QStringLiteral("select * from djlb"));
    QCOMPARE(djlb.size(), 1);
    QCOMPARE(djlb[0].value(QStringLiteral("MC")).toString(), QStringLiteral("快递单"));
    QCOMPARE(djlb[0].value(QStringLiteral("ID")).toInt(), 0);
    // The view's list is refreshed and shows the new name.
    QCOMPARE(v.list, QStringList{QStringLiteral("快递单")});
}

void TestTemplateStore::idsWithGapsRoundTrip()
{
    test::TempProgramFolder folder;
    FakeView v;
    // Field ids 2 and 7 leave gaps after 0, and the load must keep those ids rather than renumber
    // them.
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("gaps"),
                                 {field(2, QStringLiteral("输入框"), 300), field(7, QStringLiteral("横线"), 700)}));

    FakeView w;
    QVERIFY(LoadTemplateIntoDesigner(w, QStringLiteral("gaps")).value);
    QCOMPARE(w.doc.fields.keys(), QList<int>({0, 2, 7}));
    for (int id : {0, 2, 7}) {
        TemplateField expected = v.doc.fields.value(id);
        // Each field must compare equal, as a whole, to what was saved.
        QCOMPARE(w.doc.fields.value(id), expected);
    }
    QCOMPARE(w.name, QStringLiteral("gaps"));
    // Saved again, the rows are the same.
    const QString path = folder.file(QStringLiteral("Template/gaps.vqx"));
    // Rows before and after a second save of the loaded document are compared whole, so a plain
    // resave changes nothing.
    const auto before = rows(path, QStringLiteral("select * from List order by Id"));
    QVERIFY(test::SaveTemplateAs(w, QStringLiteral("gaps")));
    QCOMPARE(rows(path, QStringLiteral("select * from List order by Id")), before);
}

void TestTemplateStore::oldFileWithoutNewerColumnsLoads()
{
    test::TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Template/old.vqx"));
    // An old-format file without the newer columns, which the load upgrades in place.
    test::writeOldTemplateFile(path);
    exec(path, QStringLiteral("update TT set Name='old', WH='100', HT='50'"));
    exec(path, QStringLiteral("insert into List (Id, LB, diminish, PX, PY, WH, HT, Font, FontSize, JJ, initialize) "
                              "values ('3', '输入框', '1', 10, 20, 900, 300, '楷体', 9, '2', 'remembered')"));
    FakeView v;
    QVERIFY(LoadTemplateIntoDesigner(v, QStringLiteral("old")).value);
    QCOMPARE(v.doc.fields.keys(), QList<int>({0, 3}));
    const TemplateField f = v.doc.fields.value(3);
    QCOMPARE(f.LB.text(), QStringLiteral("输入框"));
    QCOMPARE(f.diminish.text(), QStringLiteral("1"));
    QCOMPARE(f.JJ.text(), QStringLiteral("2"));
    QCOMPARE(f.font.name, QStringLiteral("楷体"));
    // Columns that the old file lacks load as false flags and empty texts.
    QVERIFY(!f.font.bold && !f.font.underline);
    QCOMPARE(f.props.NoPrint.text(), QString());
    QCOMPARE(f.props.MarginD.text(), QString());
    QCOMPARE(v.width, QStringLiteral("100"));
    // paperW is 100 mm at 56.7 twips per mm.
    QCOMPARE(v.paperW, 100 * 56.7);
    // The upgrade gave the file the newer columns, with SameJE set.
    const auto tt = rows(path, QStringLiteral("select SameJE, PRTname from TT"));
    // The select also names PRTname, so it fails unless the upgrade added that column too.
    QCOMPARE(tt[0].value(QStringLiteral("SameJE")).toInt(), 1);
}

void TestTemplateStore::resaveKeepsPrinterColumnsAndClearsRemembered()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("prt"), {field(1, QStringLiteral("输入框"), 10)}));
    const QString path = folder.file(QStringLiteral("Template/prt.vqx"));
    // Printer settings and SameJE=0 are written straight into the file; the resave must carry them
    // through the header it loaded.
    exec(path, QStringLiteral("update TT set PRTname='HP', PRTPaperSize='A4', PRTmod='高', PRThpx=1.5, PRThpy=2, "
                              "PRTzpx=3, PRTzpy=4, PRTotn=2, SameJE=0"));
    // Every row gets remembered content, so the check below shows that the resave clears it.
    exec(path, QStringLiteral("update List set initialize='typed'"));
    // A ytlb row, which the save must leave in place.
    exec(path, QStringLiteral("insert into ytlb (id, YT) values ('1', '顺丰')"));

    FakeView w;
    QVERIFY(LoadTemplateIntoDesigner(w, QStringLiteral("prt")).value);
    QCOMPARE(w.doc.header.PRTotn, std::optional<int>(2));
    QCOMPARE(w.doc.header.SameJE, std::optional<bool>(false));
    QVERIFY(test::SaveTemplateAs(w, QStringLiteral("prt")));
    const auto tt = rows(path, QStringLiteral("select * from TT"));
    QCOMPARE(tt[0].value(QStringLiteral("PRTname")).toString(), QStringLiteral("HP"));
    QCOMPARE(tt[0].value(QStringLiteral("PRTmod")).toString(), QStringLiteral("高"));
    QCOMPARE(tt[0].value(QStringLiteral("PRTzpy")).toDouble(), 4.0);
    QCOMPARE(tt[0].value(QStringLiteral("PRTotn")).toInt(), 2);
    QCOMPARE(tt[0].value(QStringLiteral("SameJE")).toInt(), 0);
    // After the resave, every List row has a NULL initialize.
    for (const QVariantMap &r : rows(path, QStringLiteral("select initialize from List")))
        QVERIFY(r.value(QStringLiteral("initialize")).isNull());
    // The list items of the choice fields are not the designer's: they stay.
    QCOMPARE(rows(path, QStringLiteral("select YT from ytlb")).size(), 1);
    // The whole file reads back through the model with its printer settings.
    const TemplateDocument read = ReadTemplateFile(path);
    QCOMPARE(read.header.PRTname, std::optional<QString>(QStringLiteral("HP")));
    QCOMPARE(read.header.PRThpx, std::optional<Millimetres>(Millimetres(1.5)));
}

// Prints move a template's serial numbers on while the designer has it open. Saving it again keeps,
// for each field that is a serial number in the file and in the designer, the number the file
// holds at the save, not the one the designer loaded; every other remembered content goes as
// before, and so does the number of a field that stops being a serial number.
void TestTemplateStore::resaveKeepsTheNumberTheFileHoldsNow()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("运单"),
                                 {field(1, QStringLiteral("输入框"), 10), field(2, QStringLiteral("连续编号"), 20),
                                  field(3, QStringLiteral("连续编号"), 30), field(4, QStringLiteral("输入框"), 40)}));
    const QString path = folder.file(QStringLiteral("Template/运单.vqx"));
    // Sets the remembered content of one List row by id, through bound parameters.
    const auto remember = [&path](int id, const QString &text) {
        exec(path, QStringLiteral("update List set initialize = ? where Id = ?"), {text, QString::number(id)});
    };
    remember(1, QStringLiteral("typed"));
    // Fields 2 and 3 are of the serial-number kind in the file.
    remember(2, QStringLiteral("0009"));
    remember(3, QStringLiteral("A100"));
    remember(4, QStringLiteral("0777"));

    FakeView w;
    QVERIFY(LoadTemplateIntoDesigner(w, QStringLiteral("运单")).value);
    // Prints since the load; the designer makes field 3 a typed box and field 4 a serial number.
    remember(2, QStringLiteral("0042"));
    w.doc.fields[3].LB = QStringLiteral("输入框");
    w.doc.fields[4].LB = QStringLiteral("连续编号");
    QVERIFY(test::SaveTemplateAs(w, QStringLiteral("运单")));

    QHash<int, QVariant> stored;
    for (const QVariantMap &r : rows(path, QStringLiteral("select Id, initialize from List")))
        stored.insert(r.value(QStringLiteral("Id")).toInt(), r.value(QStringLiteral("initialize")));
    // The file has five rows: field 0 and fields 1 to 4.
    QCOMPARE(stored.keys().size(), 5);
    // Only field 2 is a serial number both in the file and in the designer. It keeps 0042, which
    // the file holds now, not the 0009 the designer loaded.
    QCOMPARE(stored.value(2).toString(), QStringLiteral("0042"));
    // Field 3 stopped being a serial number and field 4 only became one in the designer, so both
    // are cleared along with fields 0 and 1.
    for (const int id : {0, 1, 3, 4})
        QVERIFY2(stored.value(id).isNull(), qPrintable(QString::number(id)));
    // The same save again keeps it still.
    QVERIFY(test::SaveTemplateAs(w, QStringLiteral("运单")));
    // The second save takes 0042 from the file again, so the number does not fall back.
    QCOMPARE(ReadTemplateFile(path).fields.value(2).initialize, std::optional<QString>(QStringLiteral("0042")));
}

void TestTemplateStore::saveRefusesBadInput_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each refusal comes with the box the view must focus: name, width or height.
    QTest::newRow("blank name") << "   " << "230" << "127" << "单据名称不能为空！" << "focusName";
    QTest::newRow("empty width") << "a" << "" << "127" << "单据宽不能为空！" << "focusWidth";
    QTest::newRow("empty height") << "a" << "230" << "" << "单据高不能为空！" << "focusHeight";
    // Slashes, backslashes, line breaks and '..' all get the one bad-name message.
    QTest::newRow("slash") << "../x" << "230" << "127" << BadDocumentNameMessage << "focusName";
    QTest::newRow("backslash") << "a\\b" << "230" << "127" << BadDocumentNameMessage << "focusName";
    QTest::newRow("line break") << "a\nb" << "230" << "127" << BadDocumentNameMessage << "focusName";
    QTest::newRow("dot dot") << "a..b" << "230" << "127" << BadDocumentNameMessage << "focusName";
    // clang-format on
}

void TestTemplateStore::saveRefusesBadInput()
{
    QFETCH(QString, name);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    test::TempProgramFolder folder;
    FakeView v;
    v.name = name;
    v.width = width;
    v.height = height;
    const Notice refusal{message, QStringLiteral("错误提示"), MsgIcon::Exclamation};
    // CheckSaveBoxes returns the refusal and focuses one box, and both are checked.
    QCOMPARE(CheckSaveBoxes(v), std::optional(refusal));
    QCOMPARE(v.calls, QStringList{focus});
    // The save itself checks again, so no caller can skip the checks.
    v.calls.clear();
    // Even with true as the second argument, the save repeats the checks and refuses the same way.
    const StoreOutcome out = SaveDesignerTemplate(v, true);
    QCOMPARE(out.notices, QList<Notice>{refusal});
    QCOMPARE(v.calls, QStringList{focus});
    QCOMPARE(ListTemplateNames(folder.file(QStringLiteral("Template"))), QStringList());
    // '../x' would put x.vqx beside Template/, so that spot is checked as well.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("x.vqx"))));
}

void TestTemplateStore::saveWithoutBlankTemplate()
{
    test::TempProgramFolder folder;
    // Without the blank template no new file can be started: two notices come back with different
    // titles, and no file appears.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("Template/initialize/initialize.vqx"))));
    FakeView v;
    v.name = QStringLiteral("n");
    const StoreOutcome out = SaveDesignerTemplate(v);
    QCOMPARE(out.notices,
             QList<Notice>({{QStringLiteral("初始模板文件丢失！"), QStringLiteral("错误提示"), MsgIcon::Exclamation},
                            {QStringLiteral("错误0:\n操作失败！"), QStringLiteral("提示"), MsgIcon::Exclamation}}));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/n.vqx"))));
}

void TestTemplateStore::overwriteCancelLeavesFile()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("keep")));
    const QString path = folder.file(QStringLiteral("Template/keep.vqx"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // Without the user's OK the save stops at the question: the file stays as it was.
    v.doc.fields.insert(1, field(1, QStringLiteral("输入框"), 0));
    const StoreOutcome out = SaveDesignerTemplate(v);
    // Without confirmation the save returns only the question and no notice; asking it is left to
    // the caller.
    QCOMPARE(out.overwriteQuestion, std::optional(QStringLiteral("该单据信息已经存在。覆盖原有数据吗？")));
    QVERIFY(out.notices.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestTemplateStore::failedSaveLeavesOldFile()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("broken"), {field(4, QStringLiteral("输入框"), 0)}));
    const QString path = folder.file(QStringLiteral("Template/broken.vqx"));
    // Without its header row the save cannot complete: the List rows must stay as they were.
    exec(path, QStringLiteral("update TT set xh='0002'"));
    v.doc.fields.remove(4);
    // SaveOverwriting saves over the existing file, and its single notice ends with the operation
    // failure.
    const StoreOutcome out = test::SaveOverwriting(v);
    QCOMPARE(out.notices.size(), 1);
    QVERIFY(out.notices[0].text.endsWith(QStringLiteral("\n操作失败！")));
    QCOMPARE(out.notices[0].icon, MsgIcon::Exclamation);
    // Field 4 was removed from the document, yet the file still has rows 0 and 4, so the failed
    // save changed none of them.
    QCOMPARE(rows(path, QStringLiteral("select Id from List")).size(), 2);

    // A failed save of a new name leaves no half-made file behind.
    QFile::remove(folder.file(QStringLiteral("Template/initialize/initialize.vqx")));
    QFile junk(folder.file(QStringLiteral("Template/initialize/initialize.vqx")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    QVERIFY(!test::SaveTemplateAs(v, QStringLiteral("fresh")));
    // No fresh.vqx is left behind.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/fresh.vqx"))));
}

void TestTemplateStore::successOnlyWhenRegistered()
{
    test::TempProgramFolder folder;
    // Without data.mdb the template file is written but cannot be registered.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("data/data.mdb"))));
    FakeView v;
    v.name = QStringLiteral("unlisted");
    const StoreOutcome out = SaveDesignerTemplate(v);
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Template/unlisted.vqx"))));
    QCOMPARE(out.notices.size(), 1); // the failure instead of the success
    QVERIFY(out.notices[0].text.endsWith(QStringLiteral("\n增加单据到常用单据列表失败！")));
}

void TestTemplateStore::picturesGoThroughScratchFolder()
{
    test::TempProgramFolder folder;
    // The scratch folder holds the background copy and one picture file per field id.
    ScratchPictures &scratch = DesignerScratch();
    QVERIFY(scratch.ensureFolder());
    const QByteArray bg = fakeJpeg(5000), pic = fakeJpeg(3000);
    QFile b(scratch.copyPathFor(QStringLiteral("form.jpg")));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(bg);
    b.close();
    // The background setting points at the scratch copy, and the save reads the background from
    // there.
    SetDesignerBackgroundSetting(b.fileName());
    QFile p(scratch.fieldPicturePath(5));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(pic);
    p.close();

    FakeView v;
    // Field 6 has no scratch file: Null.
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("pics"),
                                 {field(5, QStringLiteral("图片"), 0), field(6, QStringLiteral("图片"), 0)}));
    const QString path = folder.file(QStringLiteral("Template/pics.vqx"));
    // TT.Pic holds the background bytes exactly as written.
    QCOMPARE(rows(path, QStringLiteral("select Pic from TT"))[0].value(QStringLiteral("Pic")).toByteArray(), bg);
    const auto list = rows(path, QStringLiteral("select Id, Pic from List order by Id"));
    // Ordered by Id, the rows are 0, 5 and 6: index 1 is field 5 with its picture, and index 2 is
    // field 6 with NULL.
    QCOMPARE(list[1].value(QStringLiteral("Pic")).toByteArray(), pic);
    QVERIFY(list[2].value(QStringLiteral("Pic")).isNull());

    // Loading puts the pictures back into the designer's own scratch folder only.
    QFile::remove(scratch.fieldPicturePath(5));
    FakeView w;
    QVERIFY(LoadTemplateIntoDesigner(w, QStringLiteral("pics")).value);
    QFile back(scratch.fieldPicturePath(5));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), pic);
    // The background setting now names the scratch folder's own background path.
    QCOMPARE(DesignerBackgroundSetting(), scratch.backgroundPath());
    QVERIFY(scratch.backgroundPath().contains(QStringLiteral("/Temp/designer/")));
    QVERIFY(!QFileInfo::exists(b.fileName())); // the old copy named by IMG went
    // The picture-id counter reaches at least the highest field id loaded, 6.
    QVERIFY(scratch.highestPictureId >= 6);
    // deleteFieldPictures removes the per-field files again.
    scratch.deleteFieldPictures();
    QVERIFY(!QFileInfo::exists(scratch.fieldPicturePath(5)));
}

void TestTemplateStore::failedLoadLeavesBlankUnnamedDocument()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("dup"), {field(3, QStringLiteral("输入框"), 0)}));
    const QString path = folder.file(QStringLiteral("Template/dup.vqx"));
    // A second List row with Id 3 makes the file inconsistent, so the load must fail.
    exec(path, QStringLiteral("insert into List (Id, LB) values ('3', '输入框')"));

    FakeView w;
    w.name = QStringLiteral("before");
    const Outcome<bool> loaded = LoadTemplateIntoDesigner(w, QStringLiteral("dup"));
    QVERIFY(!loaded.value);
    QVERIFY(loaded.refusal);
    QVERIFY(loaded.refusal->text.endsWith(QStringLiteral("\n模板加载失败！")));
    QCOMPARE(loaded.refusal->title, QStringLiteral("提示"));
    QCOMPARE(loaded.refusal->icon, MsgIcon::Information);
    // Whatever name the view had, the failed load leaves it unnamed with field 0 only.
    QCOMPARE(w.name, QString());
    QCOMPARE(w.doc.fields.keys(), QList<int>{0});

    // The list's double-click does not name the document after a failed load either.
    QCOMPARE(LoadTemplateFromList(w, QStringLiteral("dup"), false), loaded.refusal);
    QCOMPARE(w.name, QString());
    QVERIFY(!LoadTemplateFromList(w, QStringLiteral("dup"), true)); // an empty list: nothing
    // A bad id is a failure too.
    exec(path, QStringLiteral("delete from List where Id='3'"));
    exec(path, QStringLiteral("insert into List (Id, LB) values ('-1', '输入框')"));
    QVERIFY(!LoadTemplateIntoDesigner(w, QStringLiteral("dup")).value);
}

void TestTemplateStore::fieldZeroMissingKeepsBlankState()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("nozero"), {field(1, QStringLiteral("备注"), 0)}));
    const QString path = folder.file(QStringLiteral("Template/nozero.vqx"));
    exec(path, QStringLiteral("delete from List where Id='0'"));
    exec(path, QStringLiteral("update TT set WH='100'"));
    FakeView w;
    QVERIFY(LoadTemplateIntoDesigner(w, QStringLiteral("nozero")).value);
    // Field 1 loads as saved, beside a field 0 taken from the blank document.
    QCOMPARE(w.doc.fields.keys(), QList<int>({0, 1}));
    // Field 0 is not rebuilt for the file's WH of 100; its PX is the blank document's 5913.
    QCOMPARE(w.doc.fields.value(0).LB.text(), QStringLiteral("作者网址"));
    QCOMPARE(w.doc.fields.value(0).PX.value(), 5913.0); // centred on the blank document's paper
}

void TestTemplateStore::exportBeforeSaveAndAfter()
{
    test::TempProgramFolder folder;
    FakeView v;
    v.name = QStringLiteral("未保存");
    const QString target = folder.file(QStringLiteral("out.vqx"));
    // Before any save there is no template file to export, so the error notice carries number 0
    // and no target file is made.
    QCOMPARE(ExportDesignerTemplate(v, target).notices,
             (QList<Notice>{{QStringLiteral("错误0:\n导出操作失败"), QStringLiteral("提示"), MsgIcon::Information}}));
    QVERIFY(!QFileInfo::exists(target));

    QVERIFY(test::SaveTemplateAs(v, v.name));
    // The umask 027 is set only around the export and restored right after, so the expected mode
    // is 0666 & ~027 = 0640.
    const mode_t oldMask = ::umask(027);
    const StoreOutcome exported = ExportDesignerTemplate(v, target);
    ::umask(oldMask);
    QCOMPARE(exported.notices,
             (QList<Notice>{{QStringLiteral("已成功导出到") + target, QStringLiteral("提示"), MsgIcon::Exclamation}}));
    QVERIFY(QFileInfo::exists(target));
    // Readable by the group as the umask allows, like any other document (not owner-only).
    QCOMPARE(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // Exporting onto the template itself keeps it.
    const QString own = folder.file(QStringLiteral("Template/未保存.vqx"));
    // Exporting to the template's own path returns one notice, and the file stays a readable
    // template under its name.
    QCOMPARE(ExportDesignerTemplate(v, own).notices.size(), 1);
    QVERIFY(QFileInfo(own).size() > 0);
    QCOMPARE(ReadTemplateFile(own).header.Name, QStringLiteral("未保存"));
}

void TestTemplateStore::deleteRemovesFileAndListRow()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("gone")));
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("stay")));
    // The name set last decides what is deleted; stay, saved second, must remain.
    v.name = QStringLiteral("gone");
    QCOMPARE(DeleteDesignerTemplate(v).notices,
             (QList<Notice>{{QStringLiteral("操作完成！"), QStringLiteral("提示"), MsgIcon::Information}}));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/gone.vqx"))));
    const auto djlb = rows(folder.file(QStringLiteral("data/data.mdb")), QStringLiteral("select MC from djlb"));
    QCOMPARE(djlb.size(), 1);
    QCOMPARE(djlb[0].value(QStringLiteral("MC")).toString(), QStringLiteral("stay"));
    // Deleting clears the view's name and refreshes its list.
    QCOMPARE(v.name, QString());
    QCOMPARE(v.list, QStringList{QStringLiteral("stay")});

    v.name = QStringLiteral("nothing");
    // A name with no file gets a notice that names it, and nothing else changes.
    QCOMPARE(DeleteDesignerTemplate(v).notices, (QList<Notice>{{QStringLiteral("名称: nothing 模板文件不存在！"),
                                                                QStringLiteral("提示"), MsgIcon::Information}}));
    // A name that is no plain file name never reaches the file system.
    v.name = QStringLiteral("../stay");
    // The refusal equals BadNameRefusal's for this name, and both the stay file and its data.mdb
    // row remain.
    QCOMPARE(DeleteDesignerTemplate(v).notices, QList<Notice>{*BadNameRefusal(v.name)});
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Template/stay.vqx"))));
    QCOMPARE(rows(folder.file(QStringLiteral("data/data.mdb")), QStringLiteral("select MC from djlb")).size(), 1);
}

void TestTemplateStore::importAsksBeforeOverwrite()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("form")));
    // An outside copy with one more field, under the same name.
    const QString outside = folder.file(QStringLiteral("form.vqx"));
    QVERIFY(QFile::copy(folder.file(QStringLiteral("Template/form.vqx")), outside));
    // Field 9 exists only in the outside copy, so a replaced template would have two List rows.
    exec(outside, QStringLiteral("insert into List (Id, LB, PX, PY, WH, HT) values ('9', '备注', 1, 2, 3, 4)"));

    FakeView w;
    // Without confirmation the import returns the question, led by the name and a line break, and
    // Template/form.vqx keeps its one row.
    const StoreOutcome asked = ImportDesignerTemplate(w, outside);
    QCOMPARE(asked.overwriteQuestion, std::optional(QStringLiteral("form\n该单据信息已经存在。覆盖原有数据吗？")));
    QVERIFY(asked.notices.isEmpty());
    QCOMPARE(rows(folder.file(QStringLiteral("Template/form.vqx")), QStringLiteral("select Id from List")).size(), 1);

    // A handed-in file is taken out of the state once.
    w.state.handedInTemplatePath = outside;
    // TakeHandedInTemplate returns the path and clears it, so a second call returns nothing.
    QCOMPARE(TakeHandedInTemplate(w.state), std::optional(outside));
    QVERIFY(w.state.handedInTemplatePath.isEmpty());
    QVERIFY(!TakeHandedInTemplate(w.state));
    // With confirmation the import replaces the template, loads it and takes its name.
    QCOMPARE(ImportDesignerTemplate(w, outside, true).notices,
             (QList<Notice>{{QStringLiteral("导入完毕。\nform"), QStringLiteral("提示"), MsgIcon::Information}}));
    QCOMPARE(w.doc.fields.keys(), QList<int>({0, 9}));
    QCOMPARE(w.name, QStringLiteral("form"));
}

void TestTemplateStore::importOntoItselfChangesNothing()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("self"), {field(1, QStringLiteral("输入框"), 0)}));
    const QString path = folder.file(QStringLiteral("Template/self.vqx"));
    const auto before = rows(path, QStringLiteral("select * from List order by Id"));
    FakeView w;
    // Importing a template's own file with confirmation reports success, leaves its rows as they
    // were, and loads them into the view.
    const StoreOutcome out = ImportDesignerTemplate(w, path, true);
    QCOMPARE(out.notices.size(), 1);
    QCOMPARE(out.notices.last().text, QStringLiteral("导入完毕。\nself"));
    QCOMPARE(rows(path, QStringLiteral("select * from List order by Id")), before);
    QCOMPARE(w.doc.fields.keys(), QList<int>({0, 1}));
}

void TestTemplateStore::importRefusesForeignFiles()
{
    test::TempProgramFolder folder;
    // Plain bytes.
    const QString text = folder.file(QStringLiteral("evil.vqx"));
    QFile t(text);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("hello");
    t.close();
    // One of our files, with a trigger added.
    const QString trig = folder.file(QStringLiteral("trig.vqx"));
    // A copy of the blank template with a trigger added: a valid database with an object of its
    // own.
    QVERIFY(QFile::copy(folder.file(QStringLiteral("Template/initialize/initialize.vqx")), trig));
    {
        auto conn = SqlConnection::open(trig);
        conn->execute(QStringLiteral("create trigger t after insert on List begin delete from TT; end"));
    }
    // A path another program hands over, in a folder of a long name that is none.
    const QString farAway = folder.file(QString(100000, u'd') + QStringLiteral("/far.vqx"));
    for (const QString &src : {text, trig, farAway}) {
        FakeView w;
        const StoreOutcome out = ImportDesignerTemplate(w, src);
        QCOMPARE(out.notices.size(), 1);
        const QString message = out.notices[0].text;
        QVERIFY2(message.endsWith(QStringLiteral("\n导入操作失败")), qPrintable(message));
        // The message quotes the start of the path only.
        QVERIFY2(message.size() < kPathExcerptLength + 200, qPrintable(message.left(500)));
        QCOMPARE(out.notices[0].icon, MsgIcon::Information);
        // The message speaks of the user's file, not of the staging copy.
        QVERIFY2(!message.contains(QStringLiteral(".rz_copy_")), qPrintable(message));
        // Nothing is copied into Template/ under the source's file name.
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/") + QFileInfo(src).fileName())));
    }
    // After the three refusals, nothing at all is listed.
    QCOMPARE(ListTemplateNames(folder.file(QStringLiteral("Template"))), QStringList());
}

void TestTemplateStore::importNames_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    // Both separators cut the path, and the extension is dropped whatever its case ('.VQX' in the
    // mixed row); a name without one is kept whole.
    QTest::newRow("windows path") << "C:\\forms\\发票.vqx" << "发票";
    QTest::newRow("unix path") << "/tmp/a/b.vqx" << "b";
    QTest::newRow("mixed") << "/tmp/x\\y.VQX" << "y";
    QTest::newRow("no extension") << "/tmp/plain" << "plain";
    // clang-format on
}

void TestTemplateStore::importNames()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(DocumentNameFromFileName(FileNamePart(source)), name);
    // TemplatePathFor puts the name under Template/ with the .vqx extension.
    QVERIFY(TemplatePathFor(name).endsWith(QStringLiteral("/Template/") + name + QStringLiteral(".vqx")));
}

void TestTemplateStore::listShowsLowerCaseVqxOnly()
{
    test::TempProgramFolder folder;
    // The files are created empty. Only names ending in lower-case .vqx are listed, so B.VQX,
    // c.txt and d.vqx.bak are left out.
    for (const char *n : {"a.vqx", "B.VQX", "c.txt", "d.vqx.bak", "z.vqx"}) {
        QFile f(folder.file(QStringLiteral("Template/") + QString::fromLatin1(n)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(ListTemplateNames(folder.file(QStringLiteral("Template"))), QStringList({"a", "z"}));
}

void TestTemplateStore::registrationIds()
{
    test::TempProgramFolder folder;
    const QString data = folder.file(QStringLiteral("data/data.mdb"));
    // The first entry in an empty table gets ID 0.
    QVERIFY(RegisterTemplateInDocumentList(QStringLiteral("first")).value);
    // A row with ID 5 is added by hand, and the next registration counts on from it.
    exec(data, QStringLiteral("insert into djlb (ID, MC) values (5, 'five')"));
    QVERIFY(RegisterTemplateInDocumentList(QStringLiteral("second")).value);
    QVERIFY(RegisterTemplateInDocumentList(QStringLiteral("first")).value);
    // The name with a quote, a semicolon and a comment is stored as a plain value, and djlb still
    // answers the select below.
    QVERIFY(RegisterTemplateInDocumentList(QStringLiteral("x'); drop table djlb; --")).value);
    const auto r = rows(data, QStringLiteral("select ID, MC from djlb order by BH"));
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].value(QStringLiteral("ID")).toInt(), 0);
    // Ordered by BH, the third and fourth rows take 6 and 7, each one above the highest before it.
    QCOMPARE(r[2].value(QStringLiteral("ID")).toInt(), 6);
    QCOMPARE(r[3].value(QStringLiteral("ID")).toInt(), 7);
    // With no highest ID the result is 0; otherwise one is added, so 41 gives 42.
    QCOMPARE(NextDocumentListId(std::nullopt), 0);
    QCOMPARE(NextDocumentListId(QStringLiteral("41")), 42);
    // A fractional ID is rounded (half to even) after the one is added.
    QCOMPARE(NextDocumentListId(QStringLiteral("2.5")), 4);
    // 2.5 + 1 = 3.5 rounds to 4, and 1.5 + 1 = 2.5 rounds to 2, both to the even number.
    QCOMPARE(NextDocumentListId(QStringLiteral("1.5")), 2);
    // 32767 + 1 does not fit a 16-bit signed integer, so the next ID is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, NextDocumentListId(QStringLiteral("32767")));
}

void TestTemplateStore::resetAndBackgroundStayInScratch()
{
    test::TempProgramFolder folder;
    // IMG pointing outside the scratch folder is emptied but the file is left alone.
    const QString foreign = folder.file(QStringLiteral("data/keep.jpg"));
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fakeJpeg(100));
    f.close();
    // The background setting names a file outside the scratch folder.
    SetDesignerBackgroundSetting(foreign);
    FakeView v;
    v.name = QStringLiteral("x");
    v.width = QStringLiteral("99");
    // An extra field, a new size and bold on field 0, and a selection: the reset must deal with
    // each.
    v.doc.fields.insert(3, field(3, QStringLiteral("输入框"), 0));
    v.doc.fields[0].WH = Twips(2000);
    v.doc.fields[0].font.bold = true;
    v.state.selectedFieldIds = {0, 3};
    QVERIFY(!ResetDesignerDocument(v));
    QVERIFY(QFileInfo::exists(foreign));
    // The setting is emptied, while the outside file stays.
    QCOMPARE(DesignerBackgroundSetting(), QString());
    QCOMPARE(v.name, QString());
    QCOMPARE(v.width, QStringLiteral("230"));
    QCOMPARE(v.doc.fields.keys(), QList<int>{0});
    QVERIFY(v.state.selectedFieldIds.isEmpty());
    const TemplateField zero = v.doc.fields.value(0);
    QCOMPARE(zero.WH.value(), 2000.0); // the box keeps its size
    QVERIFY(zero.font.bold);           // and its other font flags
    // Field 0 is centred again with its kept size: (13041 − 2000) / 2 = 5520.5.
    QCOMPARE(zero.PX.value(), (13041 - 2000) / 2.0);
}

RZ_TEST_MAIN(TestTemplateStore)
#include "tst_template_store.moc"
