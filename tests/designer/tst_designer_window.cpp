// The designer window driven through its named controls: load, layout, grid, paper size,
// scrolling, background picture, the file commands and the close.
#include "rz_widget_test.h"
#include "form_picture.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "designer/designer_paper.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "designer/template_store.h"
#include "designer/ui/designer_paper_widget.h"
#include "designer/ui/designer_window.h"
#include "designer/ui/field_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

using namespace rz;

namespace {

// Looks a control up by object name among all descendants and aborts the whole test run with
// qFatal when it is absent, so each later use can dereference the result without a check.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Sends a synthetic focus-out event to the box; the window applies a typed paper size only on
// leaving the box, so setText alone changes nothing on the paper.
void leave(QLineEdit *box)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

} // namespace

// Each slot builds its own temporary program folder and scripted UI first, so message boxes and
// file dialogs answer from the script and no slot sees another's templates or ini values.
class TestDesignerWindow : public QObject {
    Q_OBJECT
private slots:
    void opensWithBlankDocument();
    // Supplies the spacing typed into the grid combo box and the horizontal and vertical line
    // counts it must produce on the default 230 x 127 mm paper.
    void gridLineCounts_data();
    void gridLineCounts();
    void paperSizeThreshold();
    void paperSizeClampedAndKeys();
    void scrollArithmetic();
    void scrollBarsFollowPaper();
    void backgroundChoiceAndClose();
    void saveLoadThroughControls();
    void newKeepsGridOnResizedPaper();
    void handedInFileImportedByTimer();
    void helpAndCommandMenu();
    void tabLeavesNameBox();
    void screenshot();
};

void TestDesignerWindow::opensWithBlankDocument()
{
    test::TempProgramFolder folder;
    installScriptedUi();
    // A stale background path is stored before the window exists, so the empty read after
    // construction shows that opening the window clears it.
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("img"), folder.file(QStringLiteral("x.jpg")));
    // An empty template file is enough for the list to show one entry, named by the file's base
    // name.
    QFile(folder.file(QStringLiteral("Template/有一个.vqx"))).open(QIODevice::WriteOnly);
    DesignerWindow w;
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("IMG")), QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("岚木打印助手V4.48"));
    QCOMPARE(child<QPlainTextEdit>(&w, "Text5")->toPlainText(), QString());
    QCOMPARE(child<QLineEdit>(&w, "TextW")->text(), QStringLiteral("230"));
    QCOMPARE(child<QLineEdit>(&w, "TextH")->text(), QStringLiteral("127"));
    QCOMPARE(child<QComboBox>(&w, "Combo1")->currentText(), QStringLiteral("5"));
    QVERIFY(!child<QCheckBox>(&w, "Check1")->isChecked());
    QVERIFY(child<QCheckBox>(&w, "Check2")->isChecked());
    auto *paper = child<DesignerPaperWidget>(&w, "Picture3");
    // The default 230 x 127 mm paper at 56.7 twips per millimetre: 230 * 56.7 = 13041 wide and 127
    // * 56.7 = 7200.9 high, with a 100-twip top margin.
    QCOMPARE(paper->widthTwips().value(), 13041.0);
    QCOMPARE(paper->heightTwips().value(), 230 * 0 + 127 * 56.7);
    QCOMPARE(paper->topTwips().value(), 100.0);
    QCOMPARE(w.document().fields.keys(), QList<int>{0});
    QCOMPARE(w.document().fields.value(0).LB.text(), QStringLiteral("作者网址"));
    auto *list = child<QTreeWidget>(&w, "ListView1");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("有一个"));
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("单据名称"));
    for (const char *name : {"Command2", "Command3", "Command4", "Command5",    "Command6",   "Command7",   "Command9",
                             "Frame1",   "Frame2",   "Frame3",   "Frame4",      "HScroll1",   "VScroll1",   "Label3",
                             "Timer1",   "Timer3",   "LMSJCMD",  "BannerStrip", "Picture4_0", "Picture4_11"})
        QVERIFY2(w.findChild<QObject *>(QString::fromLatin1(name)), name);
    // Retried until it holds, since the box for the default field may appear only after the
    // window's own events have run.
    QTRY_VERIFY(w.fieldBox(0) && w.fieldBox(0)->isVisible() == w.isVisible());
    QVERIFY(!child<QWidget>(&w, "Picture4_1")->isVisibleTo(&w));
    QVERIFY(!child<QWidget>(&w, "Picture4_5")->isVisibleTo(&w));

    // The layout follows the window's size.
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(1200, 800);
    QTRY_COMPARE(w.width(), 1200);
    QCOMPARE(w.width(), 1200);
    auto *f1 = child<QWidget>(&w, "Frame1");
    auto *f2 = child<QWidget>(&w, "Frame2");
    // At 15 twips per pixel, 200 twips is 13 pixels by integer division, so Frame2 must end near
    // 1200 - 13 = 1187 and Frame1 must stop 13 pixels before Frame2 begins.
    QVERIFY(qAbs(f2->x() + f2->width() - (1200 - 200 / 15)) <= 1); // 200 twips from the right edge
    QVERIFY(qAbs(f1->width() - (f2->x() - 200 / 15)) <= 1);
    QCOMPARE(f1->y(), f2->y());
}

void TestDesignerWindow::gridLineCounts_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // Lines are spaced in millimetres from zero to below the paper's edge: 127 / 5 = 25.4 gives 26
    // horizontal lines and 230 / 5 = 46 gives 46 vertical ones, the line at 230 itself being
    // excluded; the four invalid spacings that follow fall back to the same 5 mm counts.
    QTest::newRow("5") << "5" << 26 << 46;
    QTest::newRow("empty") << "" << 26 << 46;
    QTest::newRow("zero") << "0" << 26 << 46;
    QTest::newRow("abc") << "abc" << 26 << 46;
    QTest::newRow("negative") << "-5" << 26 << 46;
    // 127 / 7.5 = 16.9 gives 17 horizontal lines and 230 / 7.5 = 30.7 gives 31 vertical ones; for
    // 12 mm, 10.6 and 19.2 give 11 and 20.
    QTest::newRow("7.5") << "7.5" << 17 << 31;
    QTest::newRow("12") << "12" << 11 << 20;
    // A spacing below one pixel is drawn one pixel apart, never more lines than pixels.
    QTest::newRow("tiny") << "0.001" << 481 << 870;
    // clang-format on
}

void TestDesignerWindow::gridLineCounts()
{
    QFETCH(QString, spacing);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    child<QComboBox>(&w, "Combo1")->setEditText(spacing);
    // Ticking the box is what draws the grid, so the spacing must already be in the combo box when
    // it is clicked.
    child<QCheckBox>(&w, "Check1")->click();
    const GridLines &g = w.paper()->gridDrawn();
    QCOMPARE(g.horizontal.size(), horizontal);
    QCOMPARE(g.vertical.size(), vertical);
    QCOMPARE(g.horizontal.first(), 0.0);
    // Every line stays inside the paper, 7200.9 twips high and 13041 wide.
    QVERIFY(g.horizontal.last() < 7200.9 && g.vertical.last() < 13041);
    // Unticking leaves the paper without lines; the fields are redrawn 50 ms later.
    child<QCheckBox>(&w, "Check1")->click();
    QVERIFY(w.paper()->gridDrawn().horizontal.isEmpty());
    QVERIFY(child<QTimer>(&w, "Timer1")->isActive());
}

void TestDesignerWindow::paperSizeThreshold()
{
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    auto *tw = child<QLineEdit>(&w, "TextW");
    auto *th = child<QLineEdit>(&w, "TextH");
    th->setText(QStringLiteral("200"));
    tw->setText(QStringLiteral("230.5"));
    // 230.5 differs from 230 by 0.5 mm, that is 28.35 twips, below the change threshold, so the
    // whole resize is skipped, including the new height.
    leave(tw);
    QCOMPARE(w.paper()->widthTwips().value(), 13041.0);     // 28.35 twips: ignored
    QCOMPARE(w.paper()->heightTwips().value(), 127 * 56.7); // and the changed height is not applied
    tw->setText(QStringLiteral("231"));
    leave(tw);
    QCOMPARE(w.paper()->widthTwips().value(), 231 * 56.7);
    QCOMPARE(w.paper()->heightTwips().value(), 200 * 56.7);
    QCOMPARE(w.paper()->leftTwips().value(), 0.0);
    QCOMPARE(w.paper()->topTwips().value(), 100.0);
    th->setText(QString());
    leave(th);
    QCOMPARE(w.paper()->heightTwips().value(), 0.0);
    // A zero height always fits the design area, so the vertical scroll bar is hidden.
    QVERIFY(child<QScrollBar>(&w, "VScroll1")->isHidden());
}

void TestDesignerWindow::paperSizeClampedAndKeys()
{
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    auto *tw = child<QLineEdit>(&w, "TextW");
    tw->setText(QStringLiteral("99999"));
    leave(tw);
    // Sizes are clamped to 0..1000 mm, and the clamped value is written back into the box.
    QCOMPARE(tw->text(), QStringLiteral("1000"));
    QCOMPARE(w.paper()->widthTwips().value(), 1000 * 56.7);
    tw->setText(QStringLiteral("-20"));
    leave(tw);
    QCOMPARE(tw->text(), QStringLiteral("0"));
    QCOMPARE(w.paper()->widthTwips().value(), 0.0);

    tw->clear();
    // The key filter refuses the second dot, the letter and the minus sign, leaving "1.23".
    QTest::keyClicks(tw, QStringLiteral("1.2.3a-"));
    QCOMPARE(tw->text(), QStringLiteral("1.23"));
    tw->selectAll();
    // A space typed over a selection leaves the box empty instead of inserting a space.
    QTest::keyClick(tw, Qt::Key_Space);
    QCOMPARE(tw->text(), QString());
    // Carriage return and backspace always pass the filter; a second dot and a minus sign are
    // refused.
    QCOMPARE(FilterSizeKey(u'\r', QString()), SizeKeyVerdict::Pass);
    QCOMPARE(FilterSizeKey(u'\b', QStringLiteral("1.")), SizeKeyVerdict::Pass);
    QCOMPARE(FilterSizeKey(u'.', QStringLiteral("1.")), SizeKeyVerdict::Refuse);
    QCOMPARE(FilterSizeKey(u'-', QString()), SizeKeyVerdict::Refuse);
}

void TestDesignerWindow::scrollArithmetic()
{
    // When the paper is taller than the frame the top moves by (frame - paper) * value * 0.011
    // plus the 100-twip margin: (5000 - 6000) * 100 * 0.011 + 100 = -1000; when it fits, the top
    // stays at the margin of 100.
    QCOMPARE(ScrolledPaperTop(Twips(5000), Twips(6000), 100).value(), -1000.0);
    QCOMPARE(ScrolledPaperTop(Twips(5000), Twips(4000), 100).value(), 100.0);
    // The left offset has no margin: (5000 - 6000) * 50 * 0.011 = -550, and an exact fit gives 0.
    QCOMPARE(ScrolledPaperLeft(Twips(5000), Twips(6000), 50).value(), -550.0);
    QCOMPARE(ScrolledPaperLeft(Twips(5000), Twips(5000), 50).value(), 0.0);
    // A difference of 50 twips either way is not a size change, while 50.5 and 56.7 (one
    // millimetre) are.
    QVERIFY(PaperSizeChanged(Twips(13041), Twips(13041 + 56.7)));
    QVERIFY(!PaperSizeChanged(Twips(13041), Twips(13041 + 50)));
    QVERIFY(!PaperSizeChanged(Twips(13041), Twips(13041 - 50)));
    QVERIFY(PaperSizeChanged(Twips(13041), Twips(13041 - 50.5)));
}

void TestDesignerWindow::scrollBarsFollowPaper()
{
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(900, 600);
    // The design area ends 1000 twips, 66 pixels, above the window's bottom edge once the layout
    // has run.
    QTRY_VERIFY(qAbs(w.designArea()->height() - (600 - w.designArea()->y() - 1000 / 15)) <= 1);
    auto *th = child<QLineEdit>(&w, "TextH");
    th->setText(QStringLiteral("900"));
    leave(th);
    auto *v = child<QScrollBar>(&w, "VScroll1");
    QVERIFY(!v->isHidden());
    // A 900 mm paper overflows the area, so the bar is shown with the range 0..100 and a page step
    // of 5.
    QCOMPARE(v->maximum(), 100);
    QCOMPARE(v->pageStep(), 5);
    const double frameH = w.designArea()->height() * TwipsPerPixel(&w);
    v->setValue(100);
    // The same arithmetic as ScrolledPaperTop, using the frame height converted to twips with the
    // window's own twips-per-pixel value.
    QCOMPARE(w.paper()->topTwips().value(), (frameH - 900 * 56.7) * 100 * 0.011 + 100);
    th->setText(QStringLiteral("10"));
    leave(th);
    // Shrinking to 10 mm fits the paper again, so the bar is hidden, its value reset to 0 and the
    // paper returned to the top margin.
    QVERIFY(v->isHidden());
    QCOMPARE(v->value(), 0);
    QCOMPARE(w.paper()->topTwips().value(), 100.0);
}

void TestDesignerWindow::backgroundChoiceAndClose()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    const QString pic = test::saveFormPicture(folder.file(QStringLiteral("form.jpg")));
    u.fileAnswers = {pic};
    auto *w = new DesignerWindow;
    // The scripted file dialog answers with the saved picture, and the window stores a copy of it
    // in the scratch folder and records the copy's path under IMG.
    w->chooseBackgroundPicture();
    const QString img = ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("IMG"));
    QVERIFY(img.startsWith(DesignerScratch().folder()));
    QVERIFY(QFileInfo::exists(img));
    QVERIFY(QFileInfo::exists(pic));
    QVERIFY(w->paper()->hasPicture());
    QCOMPARE(u.prompts.first().title, QStringLiteral("选择图片"));

    // A field picture left in the scratch folder goes with the close, as does the copy.
    DesignerScratch().ensureFolder();
    // An empty file at field 0's picture path is enough for the close to have something to delete.
    QFile f(DesignerScratch().fieldPicturePath(0));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Closing deletes the scratch copy and the field picture and clears IMG, but never the picture
    // the user chose.
    w->close();
    QVERIFY(!QFileInfo::exists(img));
    QVERIFY(!QFileInfo::exists(DesignerScratch().fieldPicturePath(0)));
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("IMG")), QString());
    QVERIFY(QFileInfo::exists(pic));
}

void TestDesignerWindow::saveLoadThroughControls()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    DesignerWindow w;
    // The new field takes the paper width; documentReplaced then rebuilds the boxes and list from
    // the changed document.
    w.document().addField(Twips(13041));
    w.documentReplaced();
    child<QPlainTextEdit>(&w, "Text5")->setPlainText(QStringLiteral("控件单"));
    child<QLineEdit>(&w, "TextW")->setText(QStringLiteral("100"));
    // Command2 saves under the name in Text5 into the template folder, which adds one entry to the
    // list.
    child<QPushButton>(&w, "Command2")->click();
    QCOMPARE(u.lastMessage(), QStringLiteral("保存成功！"));
    auto *list = child<QTreeWidget>(&w, "ListView1");
    QCOMPARE(list->topLevelItemCount(), 1);

    // Command4 starts a new document: the name is cleared and only the single default field
    // remains.
    child<QPushButton>(&w, "Command4")->click();
    QCOMPARE(child<QPlainTextEdit>(&w, "Text5")->toPlainText(), QString());
    QCOMPARE(w.document().fields.size(), 1);

    // Double-clicking a list entry loads that template back, restoring the name, the 100 mm width
    // and both fields.
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    QCOMPARE(child<QPlainTextEdit>(&w, "Text5")->toPlainText(), QStringLiteral("控件单"));
    QCOMPARE(child<QLineEdit>(&w, "TextW")->text(), QStringLiteral("100"));
    QCOMPARE(w.paper()->widthTwips().value(), 100 * 56.7);
    QCOMPARE(w.document().fields.keys(), QList<int>({0, 1}));
    QVERIFY(w.fieldBox(1));
    QCOMPARE(w.fieldBox(1)->look().sample, QStringLiteral("单位名称_己方_1"));
}

void TestDesignerWindow::newKeepsGridOnResizedPaper()
{
    // A size change without a background keeps the paper's drawing; so 新增, which sets the
    // paper back to 230 x 127 mm, still shows a ticked grid.
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    child<QCheckBox>(&w, "Check1")->click();
    auto *tw = child<QLineEdit>(&w, "TextW");
    tw->setText(QStringLiteral("300"));
    leave(tw);
    // Grid-coloured pixels along a row near the top of the paper's own drawing.
    auto gridShown = [&] {
        // Only the first 200 pixels of row 3 are sampled, and five grid-grey pixels count as a
        // grid being drawn.
        const QImage &d = w.paper()->drawing();
        int hits = 0;
        for (int x = 0; x < 200 && x < d.width(); ++x)
            hits += QColor(d.pixel(x, 3)) == QColor(0xC0, 0xC0, 0xC0);
        return hits >= 5;
    };
    QVERIFY(gridShown());
    // Command4 resets the paper to 230 mm, 13041 twips; the grid must survive that resize.
    child<QPushButton>(&w, "Command4")->click();
    QCOMPARE(w.paper()->widthTwips().value(), 13041.0);
    QVERIFY(gridShown());
}

void TestDesignerWindow::handedInFileImportedByTimer()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    {
        // A first window saves a template and is destroyed at the end of the block, so only its
        // file remains.
        DesignerWindow first;
        child<QPlainTextEdit>(&first, "Text5")->setPlainText(QStringLiteral("外来"));
        child<QPushButton>(&first, "Command2")->click();
    }
    const QString outside = folder.file(QStringLiteral("外来.vqx"));
    // Moving the file out of the template folder makes it a file handed in from outside.
    QVERIFY(QFile::rename(folder.file(QStringLiteral("Template/外来.vqx")), outside));
    u.prompts.clear();
    DesignerWindow w;
    w.handedInTemplatePath() = outside;
    w.enableImportTimer();
    // The import timer picks up the path, imports the file and reports its name, all within three
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(u.lastMessage(), QStringLiteral("导入完毕。\n外来"), 3000);
    QVERIFY(w.handedInTemplatePath().isEmpty());
    // Importing empties the handed-in path and copies the template back into the template folder.
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Template/外来.vqx"))));
}

void TestDesignerWindow::helpAndCommandMenu()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    DesignerWindow w;
    child<QPushButton>(&w, "Command9")->click();
    const QString help = u.lastMessage();
    // Only the help text's opening, the gap before item 2 and the last item with its trailing
    // blank lines are checked.
    QVERIFY(help.startsWith(QStringLiteral("说明：\n\n1、所有坐标均以毫米为单位")));
    QVERIFY(help.contains(QStringLiteral("；\n\n2、")));
    QVERIFY(help.contains(QStringLiteral("8、所有选中的字段，可以整体鼠标拖动和删除。\n\n\n\n")));
    QCOMPARE(u.prompts.last().icon, MsgIcon::Information);

    auto *menu = child<QMenu>(&w, "LMSJCMD");
    QStringList names;
    for (QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Separators are recorded as "-" so the order of actions and separators is compared in one
    // list.
    QCOMPARE(names, QStringList({"新增", "保存", "-", "导入", "导出", "-", "删除", "-", "退出"}));
    // 保存 from the menu runs the save's checks.
    menu->findChild<QAction *>(QStringLiteral("LMSJBC"));
    // The save action is triggered by its object name; with the name box empty the save refuses
    // with a message instead of writing a file.
    for (QAction *a : menu->actions())
        if (a->objectName() == QStringLiteral("LMSJBC"))
            a->trigger();
    QCOMPARE(u.lastMessage(), QStringLiteral("单据名称不能为空！"));
}

void TestDesignerWindow::screenshot()
{
    // Only on request: RZ_DESIGNER_SHOT names the PNG to write (run under a real X server).
    const QString shot = qEnvironmentVariable("RZ_DESIGNER_SHOT");
    // Skipped unless the variable names the PNG file to write.
    if (shot.isEmpty())
        QSKIP("RZ_DESIGNER_SHOT not set");
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    for (const char *n : {"快递运单", "银行进账单", "转账支票"})
        QFile(folder.file(QStringLiteral("Template/") + QString::fromUtf8(n) + QStringLiteral(".vqx")))
            .open(QIODevice::WriteOnly);
    u.fileAnswers = {test::saveFormPicture(folder.file(QStringLiteral("scan.jpg")))};
    DesignerWindow w;
    w.resize(1280, 800);
    w.showNormal();
    w.chooseBackgroundPicture();
    const struct {
        const char *kind;
        double x, y, wd;
    } fields[] = {{"单位名称_己方", 1800, 1900, 3600}, {"单位名称_对方", 11200, 1900, 3600},
                  {"地址_对方", 11200, 3250, 5200},    {"电话_对方", 11200, 4600, 2600},
                  {"输入框", 1800, 4700, 3000},        {"￥金额_小写", 1800, 5300, 2400}};
    // The fields are appended after the default field 0, taking the keys 1 to 6, with positions
    // and widths in twips.
    for (const auto &f : fields) {
        TemplateField *tf = w.document().addField(w.paper()->widthTwips());
        tf->LB = QString::fromUtf8(f.kind);
        tf->PX = Twips(f.x);
        tf->PY = Twips(f.y);
        tf->WH = Twips(f.wd);
    }
    // The default field 0 is moved clear of the others so every field is visible in the picture.
    w.document().fields[0].PX = Twips(11200);
    w.document().fields[0].PY = Twips(6100);
    w.document().fields[3].Formula = QStringLiteral("T1X");
    w.designerState().selectedFieldIds.insert(2);
    child<QPlainTextEdit>(&w, "Text5")->setPlainText(QStringLiteral("快递运单"));
    child<QLineEdit>(&w, "TextW")->setText(QStringLiteral("300"));
    leave(child<QLineEdit>(&w, "TextW"));
    child<QCheckBox>(&w, "Check1")->setChecked(true);
    // The paper and all the fields are drawn at once instead of waiting for the timers, and the
    // 300 ms wait lets the window paint before it is grabbed.
    w.paperRedrawWithGrid();
    w.redrawAllFieldsNow();
    QTest::qWait(300);
    QVERIFY(w.grab().save(shot));
}

// Tab in the document-name box goes to the next control; it never becomes part of the name.
void TestDesignerWindow::tabLeavesNameBox()
{
    test::TempProgramFolder folder;
    installScriptedUi();
    DesignerWindow w;
    w.show();
    // Tab moves focus only in an active window, so the test waits until the window manager has
    // activated it.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *name = child<QPlainTextEdit>(&w, "Text5");
    name->setFocus();
    name->setPlainText(QStringLiteral("快递单"));
    name->moveCursor(QTextCursor::End);
    QTest::keyClicks(name, QStringLiteral("A"));
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(name->toPlainText(), QStringLiteral("快递单A"));
    QVERIFY(!name->hasFocus());
}

RZ_WIDGET_TEST_MAIN(TestDesignerWindow)
#include "tst_designer_window.moc"
