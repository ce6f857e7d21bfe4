// A cheque's amount from the amount box to paper: typed into the real printing window and printed
// with 打印 through the real CUPS queue RZ-PDF (cups-pdf, set up by scripts/setup_cups.sh). The
// capitals, the figures with the yuan sign and one capital figure per cell with the sealing
// crosses are read back from the same run printed straight to PDF, and the queue's PDF carries
// the same ink in the same places.
#include "rz_widget_test.h"
#include "printing_fixture.h"

#include "../print/pdf_reading.h"
#include "platform/program_folder.h"

#include "print/printer/paper_forms.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kQueue = QStringLiteral("RZ-PDF");

enum : int { Capitals = 1, Yuan, Cells };

// Where each field starts on the paper, in millimetres.
constexpr double kLeft = 20, kCapitalsTop = 20, kYuanTop = 40, kCellsTop = 60;

void writeCheque(const QString &name)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("175");
    doc.header.HT = QStringLiteral("80");
    auto add = [&doc](int id, const QString &kind, double top, double width) -> TemplateField & {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.PX = Twips(kLeft * TwipsPerMm);
        f.PY = Twips(top * TwipsPerMm);
        f.WH = Twips(width * TwipsPerMm);
        f.HT = Twips(10 * TwipsPerMm);
        f.font.size = 14;
        doc.fields.insert(id, f);
        return doc.fields[id];
    };
    add(Capitals, kinds::AmountCapitals, kCapitalsTop, 140);
    add(Yuan, kinds::AmountYuan, kYuanTop, 60);
    add(Cells, kinds::AmountCapitals, kCellsTop, 100).JJ = QStringLiteral("8"); // 角 and 分 cells at the right
    writeTemplate(name, doc);
}

ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

} // namespace

class TestCapitalsPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
        if (QPrinterInfo::printerInfo(kQueue).isNull())
            QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
        outDir_ = cupsPdfOutDir();
        if (!QFileInfo(outDir_).isDir())
            QSKIP(qPrintable("cups-pdf output folder missing: " + outDir_));
        PaperForms::reset();
    }

    void typedAmountPrintsInEveryForm()
    {
        TempProgramFolder folder;
        installScriptedUi();
        // The job's title names the PDF that cups-pdf writes, so the document name is unique.
        const QString document = uniqueTag("capitals");
        writeCheque(document);
        seedUnits(document);
        const PrintingHandOver handOver = setCounterparty();
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock"), QStringLiteral("1"));
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Printer"), kQueue);
        PrintingSystemHooks().installedPrinters = [] { return QPrinterInfo::availablePrinterNames(); };
        PrintingSystemHooks().currentPrinter = [] { return kQueue; };
        SetPrintingWindowPrinters(nullptr); // the real CUPS queues

        QPointer<PrintingWindow> w = new PrintingWindow(handOver);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(w->templateReady(), 5000);
        QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
        auto *amount = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("1208.70"));
        QCOMPARE(w->renderDocument().values.value(Cells), QStringLiteral("×壹贰零捌柒零"));

        w->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        QCOMPARE(scripted().lastMessage(), QStringLiteral("操作完成！"));
        const QString queued = waitForJob(outDir_, document);
        QVERIFY2(!queued.isEmpty(), qPrintable("no output for " + document + " in " + outDir_));
        QCOMPARE(pdfPageCount(queued), 1);
        const QSizeF page = pdfPageSizeMm(queued);
        QVERIFY2(std::abs(page.width() - 175) < 1 && std::abs(page.height() - 80) < 1,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(page.width()).arg(page.height())));

        // The same document straight to PDF, from the same window: its text reads back.
        QTemporaryDir scratch;
        const QString direct = scratch.filePath(QStringLiteral("direct.pdf"));
        PdfPrinterSeam pdf(direct, {kQueue});
        SetPrintingWindowPrinters(&pdf);
        w->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        SetPrintingWindowPrinters(nullptr);
        delete w.data();
        const QList<PdfWord> words = pdfWords(direct);
        auto lineAt = [&words](double top) {
            QString line;
            for (const PdfWord &word : words)
                if (std::abs(word.topLeftMm.y() - top) < 4)
                    line += word.text;
            return line;
        };
        QCOMPARE(lineAt(kCapitalsTop), QStringLiteral("壹仟贰佰零捌圆柒角整"));
        QCOMPARE(lineAt(kYuanTop), QStringLiteral("1208.70")); // the renderer draws the ￥ in lines
        // One figure per cell, the 分 cell included; the sealing cross is drawn, not written.
        QCOMPARE(lineAt(kCellsTop), QStringLiteral("壹贰零捌柒零"));
        double firstFigure = 1000;
        for (const PdfWord &word : words)
            if (std::abs(word.topLeftMm.y() - kCellsTop) < 4)
                firstFigure = std::min(firstFigure, word.topLeftMm.x());

        // cups-pdf keeps where the text lies but not its letters (its fonts come out as glyph
        // drawings): each line's ink in the queue's PDF covers what the readable one covers. The
        // cells run leftward from the field's right edge, so one figure more or less moves the
        // left end of the ink by a cell.
        for (const double top : {kCapitalsTop, kYuanTop, kCellsTop}) {
            const QRectF region(kLeft - 3, top - 3, 150, 16);
            const QRectF got = inkBox(queued, 1, region, 300, scratch.path());
            const QRectF want = inkBox(direct, 1, region, 300, scratch.path());
            const QString where =
                QStringLiteral("line at %1 mm: ink %2; straight to PDF %3").arg(top).arg(inkText(got), inkText(want));
            QVERIFY2(!got.isEmpty() && !want.isEmpty(), qPrintable(where));
            QVERIFY2(sameCorners(got, want, 0.3), qPrintable(where));
            if (top == kCellsTop) // the cross fills the cell in front of the highest figure
                QVERIFY2(firstFigure - got.left() > 6, qPrintable(where));
        }
        QFile::remove(queued);
    }

private:
    QString outDir_;
};

RZ_WIDGET_TEST_MAIN(TestCapitalsPrintQueue)
#include "tst_capitals_print_queue.moc"
