// The preview: its page shows the fields where the PDF has them (recorded drawing operations of
// both surfaces), its window geometry and scrolling, the pop-up with 打印 and 退出, and a
// drawing failure that leaves the partial page.
#include "rz_widget_test.h"
#include "print/printer/page_setup.h"
#include "print/preview_page.h"
#include "print/print_surface.h"
#include "print/window_geometry.h"
#include "print/ui/preview_window.h"
#include "render_fixture.h"
#include "rz_widget_test.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

// Tests of the preview's page drawing and of the plain geometry helpers behind its window; only
// popupPrintsAfterClosing and screenshotOnRequest show a real window.
class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void samePositionsAsThePdf();
    void backgroundUnderTheFields();
    void drawingFailureKeepsThePartialPage();
    void layout_data();
    void layout();
    void scrolling_data();
    void scrolling();
    void clampedDrag_data();
    void clampedDrag();
    void popupPrintsAfterClosing();
    void screenshotOnRequest();
};

namespace {

// A waybill-like page: left, centred and right-aligned text, a wrapped address, border lines.
void fillPage(RenderFixture &fx)
{
    // Each field takes an id, a position and a size in millimetres, then its text; fields 2 and 3
    // set AlignLR to get the centred and right-aligned starts.
    fx.field(1, 12.3, 10.7, 80, 8, QStringLiteral("深圳华鑫电子科技有限公司"));
    fx.field(2, 100.1, 10.7, 60, 8, QStringLiteral("张伟")).props.AlignLR = QStringLiteral("2");
    fx.field(3, 170, 10.7, 50, 8, QStringLiteral("138 0000 1234")).props.AlignLR = QStringLiteral("3");
    // The address is long enough to wrap in its field, which brings in the looser line-height
    // tolerance in samePositionsAsThePdf.
    fx.field(4, 12.3, 30.2, 90, 14, QStringLiteral("广东省深圳市南山区科技路99号创新园2801室，电话联系后派送"));
    TemplateField &box = fx.field(5, 120, 30.2, 90, 14, QStringLiteral("易碎品"));
    // All four border flags are set, so this field yields line operations as well as text.
    box.props.LineL = box.props.LineR = box.props.LineU = box.props.LineD = QStringLiteral("1");
    fx.field(6, 8, 108.4, 70, 6, QStringLiteral("2024年05月15日"));
}

// Renders the fixture once on a high-resolution PDF printer with recording on and returns the
// drawing operations in order; the PDF sits in a temporary folder removed on return.
QList<DrawOp> printerOps(RenderFixture &fx)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    // The page set-up comes from the template's paper size before the QPainter begins on the
    // printer, and is then applied to the surface so its coordinates match that page.
    const PageSetup page = PreparePrinterPage(printer, PrintSettings(), fx.tmpl.paperWidth(), fx.tmpl.paperHeight());
    QPainter painter(&printer);
    PrintSurface surface(&painter);
    // Recording has to be on before drawing starts, or ops() has nothing to compare.
    surface.setRecording(true);
    page.applyTo(surface);
    RenderPrintPage(surface, fx.doc);
    painter.end();
    return surface.ops();
}

} // namespace

void TestPreview::samePositionsAsThePdf()
{
    RenderFixture fx;
    fillPage(fx);
    const QList<DrawOp> pdf = printerOps(fx);
    const PreviewPage screen = DrawPreviewPage(fx.doc, 96, QString(), true);
    QVERIFY(!screen.failed());
    // The image is the paper at 96 dpi: 230 mm × 96 / 25.4 ≈ 869.3 rounds to 869, and 127 mm gives
    // 480, the same 869 × 480 canvas as the "fits" row of layout_data.
    QCOMPARE(screen.image.size(), QSize(qRound(230 * 96 / 25.4), qRound(127 * 96 / 25.4)));
    // Both surfaces must issue the same operations in the same order, because the loop pairs them
    // by index.
    QCOMPARE(screen.ops.size(), pdf.size());
    for (qsizetype i = 0; i < pdf.size(); ++i) {
        const DrawOp &a = pdf.at(i), &b = screen.ops.at(i);
        QCOMPARE(int(a.kind), int(b.kind));
        QCOMPARE(a.text, b.text);
        // The printer rounds start points to 0.1 mm, the screen does not; text widths are measured
        // on each device, so centred and right-aligned starts may differ by a little more.
        const QString where =
            QStringLiteral("op %1 '%2': pdf %3,%4 screen %5,%6").arg(i).arg(a.text).arg(a.x).arg(a.y).arg(b.x).arg(b.y);
        QVERIFY2(std::abs(a.x - b.x) < 0.35, qPrintable(where));
        // A wrapped line follows the line height each device measures.
        const bool nextLine =
            i > 0 && pdf.at(i - 1).kind == DrawOp::Kind::Text && pdf.at(i - 1).x == a.x && pdf.at(i - 1).y < a.y;
        QVERIFY2(std::abs(a.y - b.y) < (nextLine ? 0.35 : 0.1), qPrintable(where));
        // Line end points share the start points' tolerances: 0.35 across, 0.1 down.
        QVERIFY2(std::abs(a.x2 - b.x2) < 0.35 && std::abs(a.y2 - b.y2) < 0.1, qPrintable(where));
    }
    // Left-aligned text starts where the field does on both.
    const DrawOp &first = screen.ops.at(0);
    QVERIFY(std::abs(first.x - 12.3) < 1e-6);
    QVERIFY(std::abs(pdf.at(0).x - 12.3) < 1e-6);

    // Offsets and the A4 paper offset move the printed page only.
    fx.doc.settings.PRThpx = SingleMillimetres(5);
    fx.doc.paperTopOffset = Micrometres(83000);
    const PreviewPage moved = DrawPreviewPage(fx.doc, 96, QString(), true);
    QCOMPARE(moved.ops.at(0).x, first.x);
    QCOMPARE(moved.ops.at(0).y, first.y);
}

void TestPreview::backgroundUnderTheFields()
{
    RenderFixture fx;
    fx.field(1, 50, 50, 100, 20, QStringLiteral("HELLO"));
    QTemporaryDir dir;
    // A pale blue picture; JPEG changes its colours slightly, so the corner pixel is checked
    // against ranges rather than for equality.
    QImage bg(200, 100, QImage::Format_RGB32);
    bg.fill(QColor(200, 230, 255));
    const QString path = dir.filePath(QStringLiteral("tazu.jpg"));
    QVERIFY(bg.save(path, "JPG"));
    const PreviewPage page = DrawPreviewPage(fx.doc, 96, path);
    const QColor corner = page.image.pixelColor(3, 3);
    QVERIFY2(corner.blue() > 230 && corner.red() < 215, qPrintable(corner.name()));
    // A missing picture leaves white paper.
    const PreviewPage white = DrawPreviewPage(fx.doc, 96, dir.filePath(QStringLiteral("none.jpg")));
    QCOMPARE(white.image.pixelColor(3, 3), QColor(Qt::white));
}

void TestPreview::drawingFailureKeepsThePartialPage()
{
    RenderFixture fx;
    fx.field(1, 10, 10, 50, 8, QStringLiteral("FIRST"));
    // A JJ that is no number makes field 2 fail to draw; the page stops there with error 13 and
    // keeps only field 1's operation.
    fx.field(2, 10, 30, 50, 8, QStringLiteral("123")).JJ = QStringLiteral("4x");
    const PreviewPage page = DrawPreviewPage(fx.doc, 96, QString(), true);
    QVERIFY(page.failed());
    QCOMPARE(page.errorNumber, 13);
    QCOMPARE(page.ops.size(), 1);
    QCOMPARE(page.ops.at(0).text, QStringLiteral("FIRST"));
}

void TestPreview::layout_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("hBar");
    QTest::addColumn<bool>("vBar");
    // On a 1000 × 700 screen with caption 20 and reserve 33, the window is the canvas plus the
    // caption (480 + 20 = 500), centred across ((1000 − 869) / 2 = 65), and at most 700 − 33 = 667
    // high.
    const int caption = 20, reserve = 33; // screen 1000 x 700
    QTest::newRow("fits") << QSize(869, 480) << QRect(65, 35, 869, 500) << false << false;
    QTest::newRow("exactly the screen's width: no bar")
        << QSize(1000, 400) << QRect(0, 49, 1000, 420) << false << false;
    // One pixel wider than the screen: the window is capped at 1000 and gains a horizontal bar,
    // while its height stays 420.
    QTest::newRow("wider than the screen") << QSize(1001, 400) << QRect(0, 49, 1000, 420) << true << false;
    QTest::newRow("height plus caption equal to the limit: no bar")
        << QSize(800, 700 - reserve - caption) << QRect(100, 5, 800, 700 - reserve) << false << false;
    // One canvas pixel past 647: the window stays at its 667 limit and gains a vertical bar.
    QTest::newRow("one pixel taller") << QSize(800, 700 - reserve - caption + 1) << QRect(100, 0, 800, 700 - reserve)
                                      << false << true;
}

void TestPreview::layout()
{
    QFETCH(QSize, canvas);
    QFETCH(QRect, window);
    QFETCH(bool, hBar);
    QFETCH(bool, vBar);
    // The screen, caption and reserve passed here are the values layout_data's rows were worked
    // out from.
    const PreviewLayout l = ComputePreviewLayout(canvas, QRect(0, 0, 1000, 700), 20, 33);
    QCOMPARE(l.window, window);
    QCOMPARE(l.horizontalBar, hBar);
    QCOMPARE(l.verticalBar, vBar);
}

void TestPreview::scrolling_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("canvas");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("left");
    QTest::newRow("start") << 1000 << 1200 << 0 << 0;
    QTest::newRow("middle") << 1000 << 1200 << 50 << -110;
    // Left is (window − canvas) × value × 0.011: with an overflow of 200, value 50 gives −110 and
    // value 100 gives −220.
    QTest::newRow("end: 1.1 times the overflow") << 1000 << 1200 << 100 << -220;
    QTest::newRow("canvas fits") << 1000 << 900 << 100 << 0;
}

void TestPreview::scrolling()
{
    QFETCH(int, window);
    QFETCH(int, canvas);
    QFETCH(int, value);
    QFETCH(int, left);
    QCOMPARE(PreviewCanvasLeft(window, canvas, value), left);
    // The vertical test leaves out the caption: a window tall enough keeps the canvas at 0.
    QCOMPARE(PreviewCanvasTop(window + 20, canvas, 20, value),
             canvas <= window ? 0 : int((window + 20 - canvas) * value * 0.011));
}

void TestPreview::clampedDrag_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside") << QPoint(100, 100) << QPoint(100, 100);
    QTest::newRow("past the left and top") << QPoint(-30, -5) << QPoint(0, 0);
    // The 468 × 138 window stays on the 1000 × 700 screen, so its corner is at most 532 across and
    // 562 down.
    QTest::newRow("past the right and bottom") << QPoint(900, 650) << QPoint(1000 - 468, 700 - 138);
}

void TestPreview::clampedDrag()
{
    QFETCH(QPoint, to);
    QFETCH(QPoint, expected);
    QCOMPARE(ClampToScreen(to, QSize(468, 138), QRect(0, 0, 1000, 700)), expected);
}

void TestPreview::popupPrintsAfterClosing()
{
    RenderFixture fx;
    fx.field(1, 10, 10, 50, 8, QStringLiteral("X"));
    // Made with new and watched through a QPointer: the window deletes itself on closing, which
    // the last QTRY_VERIFY waits for.
    auto *preview = new PreviewWindow(fx.doc, QString(), 96);
    QPointer<PreviewWindow> alive(preview);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->canvas()->size(), preview->page().image.size());
    // A left click does nothing; a right click opens the pop-up.
    QTest::mouseClick(preview->canvas(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!preview->popupMenu()->isVisible());
    QTest::mouseClick(preview->canvas(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(preview->popupMenu()->isVisible());
    bool closedFirst = false;
    // Connected before the spy, the lambda records whether the window was already hidden or
    // deleted when printRequested fired, that is, whether it closes before asking to print.
    connect(preview, &PreviewWindow::printRequested, this, [&] { closedFirst = !alive || !alive->isVisible(); });
    QSignalSpy printRequested(preview, &PreviewWindow::printRequested);
    preview->popupMenu()->findChild<QAction *>(QStringLiteral("LMYLDY"))->trigger();
    QCOMPARE(printRequested.size(), 1);
    QVERIFY(closedFirst);
    QTRY_VERIFY(!alive);
}

// RZ_PREVIEW_SHOT names a PNG to receive a grab of the preview window.
void TestPreview::screenshotOnRequest()
{
    // Skipped unless the variable is set, so ordinary runs do not open a window just for a grab.
    const QString shot = qEnvironmentVariable("RZ_PREVIEW_SHOT");
    if (shot.isEmpty())
        QSKIP("RZ_PREVIEW_SHOT not set");
    RenderFixture fx;
    fillPage(fx);
    // RZ_PREVIEW_BACKGROUND may name a background picture; if it is unset the path is empty, as in
    // the other tests.
    PreviewWindow preview(fx.doc, qEnvironmentVariable("RZ_PREVIEW_BACKGROUND"), 96);
    // This window lives on the stack, so delete-on-close is turned off; otherwise closing would
    // delete it a second time.
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.grab().save(shot));
}

RZ_WIDGET_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
