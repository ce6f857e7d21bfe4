// A filled document on real output: printed straight to PDF, and through a real print queue
// (the cups-pdf queue that scripts/setup_cups.sh sets up). The page must have the document's
// size and a box drawn at a known millimetre position must land there.
#include "print/field_renderer.h"
#include "print/printer/page_setup.h"
#include "print/printer/paper_forms.h"
#include "print/print_surface.h"
#include "pdf_reading.h"
#include "rz_test.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace rz;

namespace {

const QString kQueue = QStringLiteral("RZ-PDF");

// The filled box: a black picture field at 50 x 40 mm, 30 x 20 mm.
constexpr double kBoxX = 50, kBoxY = 40, kBoxW = 30, kBoxH = 20;
// A line of text whose left edge is known.
constexpr double kTextX = 20.3, kTextY = 90.7;

struct Fixture {
    QTemporaryDir dir;
    TemplateDocument tmpl;
    RenderDocument doc;

    Fixture()
    {
        tmpl.header.WH = QStringLiteral("230");
        tmpl.header.HT = QStringLiteral("127");
        QImage black(40, 40, QImage::Format_RGB32);
        black.fill(Qt::black);
        black.save(dir.filePath(QStringLiteral("1.jpg")), "JPG");

        TemplateField box;
        box.id = 1;
        box.LB = QStringLiteral("图片");
        box.PX = Twips(kBoxX * TwipsPerMm);
        box.PY = Twips(kBoxY * TwipsPerMm);
        box.WH = Twips(kBoxW * TwipsPerMm);
        box.HT = Twips(kBoxH * TwipsPerMm);
        tmpl.fields.insert(1, box);

        TemplateField text;
        text.id = 2;
        text.LB = QStringLiteral("输入框");
        text.PX = Twips(kTextX * TwipsPerMm);
        text.PY = Twips(kTextY * TwipsPerMm);
        text.WH = Twips(100 * TwipsPerMm);
        text.HT = Twips(10 * TwipsPerMm);
        text.font.name = QStringLiteral("Arial");
        text.font.size = 20;
        tmpl.fields.insert(2, text);

        doc.tmpl = &tmpl;
        doc.values.insert(2, QStringLiteral("HELLO"));
        doc.pictureFolder = dir.path();
    }

    void print(QPrinter &printer)
    {
        PrintSettings settings; // custom paper of the document's size, 横向打印, no offsets
        const PageSetup page = PreparePrinterPage(printer, settings, tmpl.paperWidth(), tmpl.paperHeight());
        QVERIFY(!page.paperRefused);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        PrintSurface surface(&painter);
        page.applyTo(surface);
        doc.paperTopOffset = page.paperTopOffset;
        RenderPrintPage(surface, doc);
        painter.end();
    }
};

} // namespace

class TestPrintOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void straightToPdf();
    void throughRealQueue();
    void onScreenImage();
    void sampleSheetOnRequest();
};

void TestPrintOutput::initTestCase()
{
    if (!test::havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
}

void TestPrintOutput::straightToPdf()
{
    Fixture fx;
    const QString pdf = fx.dir.filePath(QStringLiteral("out.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        fx.print(printer);
    }
    const QSizeF page = test::pdfPageSizeMm(pdf);
    QVERIFY2(std::abs(page.width() - 230) < 0.05 && std::abs(page.height() - 127) < 0.05,
             qPrintable(QStringLiteral("page %1 x %2 mm").arg(page.width()).arg(page.height())));

    const QRectF box = test::inkBox(pdf, 1, QRectF(kBoxX - 5, kBoxY - 5, kBoxW + 10, kBoxH + 10), 1200, fx.dir.path());
    const QString where =
        QStringLiteral("box at %1, %2 to %3, %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
    qInfo("PDF: page %.3f x %.3f mm, %s", page.width(), page.height(), qPrintable(where));
    QVERIFY2(std::abs(box.left() - kBoxX) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.top() - kBoxY) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.right() - (kBoxX + kBoxW)) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.bottom() - (kBoxY + kBoxH)) < 0.05, qPrintable(where));

    // The text's origin: pdftotext gives the word box from the glyph origins.
    const QString bbox =
        test::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>HELLO<")).match(bbox);
    QVERIFY2(m.hasMatch(), qPrintable(bbox));
    const double textX = m.captured(1).toDouble() * test::kMmPerPt;
    QVERIFY2(std::abs(textX - kTextX) < 0.05, qPrintable(QString::number(textX)));
}

void TestPrintOutput::throughRealQueue()
{
    if (QPrinterInfo::printerInfo(kQueue).isNull())
        QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
    const QString outDir = test::cupsPdfOutDir();
    if (!QFileInfo(outDir).isDir())
        QSKIP(qPrintable("cups-pdf output folder missing: " + outDir));

    Fixture fx;
    const QString tag = test::uniqueTag("render");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setDocName(tag);
        fx.print(printer);
    }

    // Wait for cups-pdf to write the job.
    const QString pdf = test::waitForJob(outDir, tag);
    QVERIFY2(!pdf.isEmpty(), qPrintable("no output for job " + tag + " in " + outDir));

    // cups-pdf cuts a custom width to whole points at its 300 dpi stage: 651 pt = 229.66 mm.
    const QSizeF page = test::pdfPageSizeMm(pdf);
    QVERIFY2(std::abs(page.width() - 230) < 0.5 && std::abs(page.height() - 127) < 0.5,
             qPrintable(QStringLiteral("page %1 x %2 mm").arg(page.width()).arg(page.height())));
    const QRectF box = test::inkBox(pdf, 1, QRectF(kBoxX - 5, kBoxY - 5, kBoxW + 10, kBoxH + 10), 600, fx.dir.path());
    const QString where =
        QStringLiteral("box at %1, %2 to %3, %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
    qInfo("queue %s: page %.3f x %.3f mm, %s", qPrintable(kQueue), page.width(), page.height(), qPrintable(where));
    QVERIFY2(std::abs(box.left() - kBoxX) < 0.3, qPrintable(where));
    QVERIFY2(std::abs(box.top() - kBoxY) < 0.3, qPrintable(where));
    QVERIFY2(std::abs(box.right() - (kBoxX + kBoxW)) < 0.3, qPrintable(where));
    QVERIFY2(std::abs(box.bottom() - (kBoxY + kBoxH)) < 0.3, qPrintable(where));
    QFile::remove(pdf);
}

void TestPrintOutput::onScreenImage()
{
    // The preview's canvas: a 96 dpi image, drawn by the same renderer.
    Fixture fx;
    const double px = 96 / 25.4;
    QImage canvas(qRound(230 * px), qRound(127 * px), QImage::Format_RGB32);
    canvas.setDotsPerMeterX(qRound(96 / 0.0254));
    canvas.setDotsPerMeterY(qRound(96 / 0.0254));
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        PrintSurface surface(&painter);
        RenderPrintPage(surface, fx.doc, RenderMode::preview());
    }
    int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width() / 2; ++x) // the box, not the text further right and down
            if (y < 70 * px && qGray(canvas.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(std::abs(left - kBoxX * px) <= 1);
    QVERIFY(std::abs(top - kBoxY * px) <= 1);
    QVERIFY(std::abs(right + 1 - (kBoxX + kBoxW) * px) <= 1);
    QVERIFY(std::abs(bottom + 1 - (kBoxY + kBoxH) * px) <= 1);
}

// A sample waybill of every drawn kind, printed to the PDF named by RZ_PRINT_SHOT, for a person
// to look at: wrapped and shrunk text, spaced amounts with sealing crosses and a drawn "￥", a
// ruled table, border lines, a picture and the author lines.
void TestPrintOutput::sampleSheetOnRequest()
{
    const QString pdf = qEnvironmentVariable("RZ_PRINT_SHOT");
    if (pdf.isEmpty())
        QSKIP("RZ_PRINT_SHOT not set");
    QTemporaryDir dir;
    TemplateDocument tmpl;
    tmpl.header.WH = QStringLiteral("230");
    tmpl.header.HT = QStringLiteral("127");
    RenderDocument doc;
    doc.tmpl = &tmpl;
    doc.pictureFolder = dir.path();
    doc.authorTitle = QStringLiteral("岚木打印助手V4.48");
    doc.authorAddress = QStringLiteral("www.example.cn");

    // A round red stamp as the picture.
    QImage stamp(200, 200, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    {
        QPainter p(&stamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 10));
        p.drawEllipse(QRectF(10, 10, 180, 180));
        p.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 40));
        p.drawText(QRectF(0, 0, 200, 200), Qt::AlignCenter, QStringLiteral("收讫"));
    }
    stamp.save(dir.filePath(QStringLiteral("7.jpg")), "JPG");

    const auto add = [&](int id, const QString &kind, double x, double y, double w, double h, const QString &value,
                         double size = 12) -> TemplateField & {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.PX = Twips(x * TwipsPerMm);
        f.PY = Twips(y * TwipsPerMm);
        f.WH = Twips(w * TwipsPerMm);
        f.HT = Twips(h * TwipsPerMm);
        f.font.size = size;
        tmpl.fields.insert(id, f);
        doc.values.insert(id, value);
        return tmpl.fields[id];
    };
    const auto box = [](TemplateField &f) {
        f.props.LineL = f.props.LineR = f.props.LineU = f.props.LineD = QStringLiteral("1");
    };

    add(0, QStringLiteral("作者网址"), 150, 115, 60, 8, {});
    // Wrapped at the box width, with a prefix.
    TemplateField &addr = add(1, QStringLiteral("地址_对方"), 15, 10, 60, 20,
                              QStringLiteral("上海市浦东新区世纪大道一百号环球金融中心七十八楼"));
    addr.props.Prefix = QStringLiteral("地址：");
    addr.props.MarginL = QStringLiteral("1");
    addr.props.MarginU = QStringLiteral("1");
    addr.props.LineSpacing = QStringLiteral("6");
    box(addr);
    // Shrunk to fit one line.
    TemplateField &name = add(2, QStringLiteral("单位名称_对方"), 15, 35, 60, 8,
                              QStringLiteral("上海岚木信息科技有限公司浦东分公司"), 14);
    name.diminish = QStringLiteral("1");
    name.props.AlignTB = QStringLiteral("2");
    box(name);
    // Amount in figures with the drawn sign, right-aligned plain text.
    TemplateField &fig = add(3, QStringLiteral("￥金额_小写"), 15, 50, 60, 8, QStringLiteral("￥1234.50"));
    fig.props.AlignLR = QStringLiteral("3");
    fig.props.LineD = QStringLiteral("1");
    // Spaced amounts: figures and capitals with sealing crosses, right to left.
    TemplateField &sp = add(4, QStringLiteral("￥金额_小写"), 90, 10, 60, 8, QStringLiteral("￥1234.50"));
    sp.JJ = QStringLiteral("5");
    box(sp);
    TemplateField &cap = add(5, QStringLiteral("金额_大写"), 90, 22, 60, 8, QStringLiteral("××壹仟贰佰叁拾肆"));
    cap.JJ = QStringLiteral("5");
    box(cap);
    // A ruled table with a sign row.
    TemplateField &table = add(
        6, QStringLiteral("多行表格"), 90, 40, 80, 40,
        QStringLiteral("办公用品\r\n打印纸 A4 五箱\r\n￥560.00\n墨盒 黑色 两只，彩色 三只，另加清洁套件一套"), 10.5);
    table.props.LineSpacing = QStringLiteral("10");
    table.props.MarginL = QStringLiteral("1");
    table.props.MarginU = QStringLiteral("2");
    box(table);
    // A picture over a crossed box.
    TemplateField &pic = add(7, QStringLiteral("图片"), 180, 10, 30, 30, {});
    pic.props.LineLR = pic.props.LineRL = QStringLiteral("1");
    box(pic);
    // Centred date under a bottom line.
    TemplateField &date = add(8, QStringLiteral("日期"), 15, 65, 60, 8, QStringLiteral("2009年9月28日"));
    date.props.AlignLR = QStringLiteral("2");
    date.props.LineD = QStringLiteral("1");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintSettings settings;
    const PageSetup page = PreparePrinterPage(printer, settings, tmpl.paperWidth(), tmpl.paperHeight());
    QVERIFY(!page.paperRefused);
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    PrintSurface surface(&painter);
    page.applyTo(surface);
    RenderPrintPage(surface, doc);
    painter.end();
    QVERIFY(QFileInfo(pdf).size() > 0);
}

RZ_TEST_MAIN(TestPrintOutput)
#include "tst_print_output.moc"
