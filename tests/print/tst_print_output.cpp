// A filled document on real output: printed straight to PDF, and through a real print queue
// (the cups-pdf queue that scripts/setup_cups.sh sets up). The page must have the document's
// size and a box drawn at a known millimetre position must land there.
#include "print/field_renderer.h"
#include "print/page_setup.h"
#include "print/paper_forms.h"
#include "print/print_surface.h"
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

constexpr double kMmPerPt = 25.4 / 72.0;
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
        box.PX = kBoxX * TwipsPerMm;
        box.PY = kBoxY * TwipsPerMm;
        box.WH = kBoxW * TwipsPerMm;
        box.HT = kBoxH * TwipsPerMm;
        tmpl.fields.insert(1, box);

        TemplateField text;
        text.id = 2;
        text.LB = QStringLiteral("输入框");
        text.PX = kTextX * TwipsPerMm;
        text.PY = kTextY * TwipsPerMm;
        text.WH = 100 * TwipsPerMm;
        text.HT = 10 * TwipsPerMm;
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

QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(60000);
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page size of page 1 in millimetres.
QSizeF pageSizeMm(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt);
}

// The dark rectangle inside a region of page 1, in millimetres, from a rendering at `dpi`.
QRectF darkBox(const QString &pdf, const QRectF &regionMm, int dpi, const QString &scratch)
{
    const double px = dpi / 25.4;
    const int x = int(regionMm.x() * px), y = int(regionMm.y() * px);
    const int w = int(regionMm.width() * px), h = int(regionMm.height() * px);
    const QString stem = scratch + QStringLiteral("/crop");
    bool ok = false;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-x"), QString::number(x),
         QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"), QString::number(w), QStringLiteral("-H"),
         QString::number(h), pdf, stem},
        &ok);
    QImage img(stem + QStringLiteral(".pgm"));
    if (!ok || img.isNull())
        return {};
    img = img.convertToFormat(QImage::Format_Grayscale8);
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int r = 0; r < img.height(); ++r) {
        const uchar *line = img.constScanLine(r);
        for (int c = 0; c < img.width(); ++c) {
            if (line[c] < 128) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    if (right < 0)
        return {};
    return QRectF(QPointF((x + left) / px, (y + top) / px), QPointF((x + right + 1) / px, (y + bottom + 1) / px));
}

QString cupsPdfOutDir()
{
    const QString env = qEnvironmentVariable("RZ_CUPS_OUT");
    if (!env.isEmpty())
        return env;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("Out ")) && !t.contains(QLatin1Char('$')))
                return t.mid(4).trimmed();
        }
    }
    return QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
}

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
    QProcess probe;
    probe.start(QStringLiteral("pdfinfo"), {QStringLiteral("-v")});
    if (!probe.waitForFinished(10000) || probe.error() == QProcess::FailedToStart)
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
    const QSizeF page = pageSizeMm(pdf);
    QVERIFY2(std::abs(page.width() - 230) < 0.05 && std::abs(page.height() - 127) < 0.05,
             qPrintable(QStringLiteral("page %1 x %2 mm").arg(page.width()).arg(page.height())));

    const QRectF box = darkBox(pdf, QRectF(kBoxX - 5, kBoxY - 5, kBoxW + 10, kBoxH + 10), 1200, fx.dir.path());
    const QString where = QStringLiteral("box at %1, %2 to %3, %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
    qInfo("PDF: page %.3f x %.3f mm, %s", page.width(), page.height(), qPrintable(where));
    QVERIFY2(std::abs(box.left() - kBoxX) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.top() - kBoxY) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.right() - (kBoxX + kBoxW)) < 0.05, qPrintable(where));
    QVERIFY2(std::abs(box.bottom() - (kBoxY + kBoxH)) < 0.05, qPrintable(where));

    // The text's origin: pdftotext gives the word box from the glyph origins.
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>HELLO<")).match(bbox);
    QVERIFY2(m.hasMatch(), qPrintable(bbox));
    const double textX = m.captured(1).toDouble() * kMmPerPt;
    QVERIFY2(std::abs(textX - kTextX) < 0.05, qPrintable(QString::number(textX)));
}

void TestPrintOutput::throughRealQueue()
{
    if (QPrinterInfo::printerInfo(kQueue).isNull())
        QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
    const QString outDir = cupsPdfOutDir();
    if (!QFileInfo(outDir).isDir())
        QSKIP(qPrintable("cups-pdf output folder missing: " + outDir));

    Fixture fx;
    const QString tag = QStringLiteral("rzrender%1x%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setDocName(tag);
        fx.print(printer);
    }

    // Wait for cups-pdf to write the job.
    QString pdf;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 90000 && pdf.isEmpty()) {
        const QFileInfoList files = QDir(outDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QFileInfo &f : files) {
            if (f.fileName().contains(tag) && f.size() > 0) {
                // Written in full once its size stops changing.
                const qint64 size = f.size();
                QThread::msleep(300);
                if (QFileInfo(f.filePath()).size() == size)
                    pdf = f.filePath();
                break;
            }
        }
        if (pdf.isEmpty())
            QThread::msleep(200);
    }
    QVERIFY2(!pdf.isEmpty(), qPrintable("no output for job " + tag + " in " + outDir));

    // cups-pdf cuts a custom width to whole points at its 300 dpi stage: 651 pt = 229.66 mm.
    const QSizeF page = pageSizeMm(pdf);
    QVERIFY2(std::abs(page.width() - 230) < 0.5 && std::abs(page.height() - 127) < 0.5,
             qPrintable(QStringLiteral("page %1 x %2 mm").arg(page.width()).arg(page.height())));
    const QRectF box = darkBox(pdf, QRectF(kBoxX - 5, kBoxY - 5, kBoxW + 10, kBoxH + 10), 600, fx.dir.path());
    const QString where = QStringLiteral("box at %1, %2 to %3, %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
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
        f.PX = x * TwipsPerMm;
        f.PY = y * TwipsPerMm;
        f.WH = w * TwipsPerMm;
        f.HT = h * TwipsPerMm;
        f.font.size = size;
        tmpl.fields.insert(id, f);
        doc.values.insert(id, value);
        return tmpl.fields[id];
    };
    const auto box = [](TemplateField &f) {
        f.props.FieldLineL = f.props.FieldLineR = f.props.FieldLineU = f.props.FieldLineD = QStringLiteral("1");
    };

    add(0, QStringLiteral("作者网址"), 150, 115, 60, 8, {});
    // Wrapped at the box width, with a prefix.
    TemplateField &addr = add(1, QStringLiteral("地址_对方"), 15, 10, 60, 20,
                              QStringLiteral("上海市浦东新区世纪大道一百号环球金融中心七十八楼"));
    addr.props.FieldPrefix = QStringLiteral("地址：");
    addr.props.FieldMarginL = QStringLiteral("1");
    addr.props.FieldMarginU = QStringLiteral("1");
    addr.props.FieldLineSpacing = QStringLiteral("6");
    box(addr);
    // Shrunk to fit one line.
    TemplateField &name = add(2, QStringLiteral("单位名称_对方"), 15, 35, 60, 8,
                              QStringLiteral("上海岚木信息科技有限公司浦东分公司"), 14);
    name.diminish = QStringLiteral("1");
    name.props.FieldAlignTB = QStringLiteral("2");
    box(name);
    // Amount in figures with the drawn sign, right-aligned plain text.
    TemplateField &fig = add(3, QStringLiteral("￥金额_小写"), 15, 50, 60, 8, QStringLiteral("￥1234.50"));
    fig.props.FieldAlignLR = QStringLiteral("3");
    fig.props.FieldLineD = QStringLiteral("1");
    // Spaced amounts: figures and capitals with sealing crosses, right to left.
    TemplateField &sp = add(4, QStringLiteral("￥金额_小写"), 90, 10, 60, 8, QStringLiteral("￥1234.50"));
    sp.JJ = QStringLiteral("5");
    box(sp);
    TemplateField &cap = add(5, QStringLiteral("金额_大写"), 90, 22, 60, 8, QStringLiteral("××壹仟贰佰叁拾肆"));
    cap.JJ = QStringLiteral("5");
    box(cap);
    // A ruled table with a sign row.
    TemplateField &table = add(6, QStringLiteral("多行表格"), 90, 40, 80, 40,
                               QStringLiteral("办公用品\r\n打印纸 A4 五箱\r\n￥560.00\n墨盒 黑色 两只，彩色 三只，另加清洁套件一套"), 10.5);
    table.props.FieldLineSpacing = QStringLiteral("10");
    table.props.FieldMarginL = QStringLiteral("1");
    table.props.FieldMarginU = QStringLiteral("2");
    box(table);
    // A picture over a crossed box.
    TemplateField &pic = add(7, QStringLiteral("图片"), 180, 10, 30, 30, {});
    pic.props.FieldLineLR = pic.props.FieldLineRL = QStringLiteral("1");
    box(pic);
    // Centred date under a bottom line.
    TemplateField &date = add(8, QStringLiteral("日期"), 15, 65, 60, 8, QStringLiteral("2009年9月28日"));
    date.props.FieldAlignLR = QStringLiteral("2");
    date.props.FieldLineD = QStringLiteral("1");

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
