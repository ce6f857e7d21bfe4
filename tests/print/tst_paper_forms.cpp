// Custom paper forms per printer, and the page set-up a print run gives the printer and the
// drawing: paper, orientation, offsets and the paper top offset.
#include "print/custom_paper.h"
#include "print/page_setup.h"
#include "print/paper_forms.h"
#include "print/print_surface.h"
#include "rz_test.h"

#include <QPageLayout>
#include <QPrinter>

using namespace rz;

namespace {
// The one printer that the fake query lets take custom sizes.
const QString kFake = QStringLiteral("Fake Printer");
// Like any name not starting with "No Such", the fake query takes this one for a printer that
// refuses custom sizes.
const QString kRefusing = QStringLiteral("Refusing Printer");
// The form name a run asks for; a custom PDF page carries this name too.
const QString kCustom = QStringLiteral("RARIZavezevsize");

// Installed through setPrinterQuery before each test. Names starting with "No Such" do not exist,
// and the rest list A4 and Letter in micrometres.
PrinterPapers fakePrinters(const QString &name)
{
    // Every other installed printer is taken for one that refuses custom sizes.
    PrinterPapers p;
    if (!name.startsWith(QLatin1String("No Such"))) {
        p.exists = true;
        p.acceptsCustomSizes = name == kFake;
        p.papers = {{QStringLiteral("A4"), QSize(210000, 297000), true},
                    {QStringLiteral("Letter"), QSize(215900, 279400), true}};
    }
    return p;
}
} // namespace

class TestPaperForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void addsFormOfDocumentSize();
    void replacesOlderFormOfSameName();
    void usesExistingFormOfSameSizeUnderItsName();
    void refusingPrinterSaysSo();
    void zeroSizeIsRefused_data();
    void zeroSizeIsRefused();
    void unknownPrinterSelectsNothing();
    void deleteKeepsPrintersOwnPapers();
    void indexOfLastMatch();
    void pageSetup_data();
    void pageSetup();
    void preparesPdfPrinterInOneLayout_data();
    void preparesPdfPrinterInOneLayout();
    void refusedCustomPaperIsReported();
    void offsetsShiftTheDrawing();

private:
    ScriptedUi *ui_ = nullptr;
};

// Forms added by one test are cleared before the next. The scripted UI records any prompt, so
// tests can check that none was shown.
void TestPaperForms::init()
{
    PaperForms::reset();
    PaperForms::setPrinterQuery(fakePrinters);
    ui_ = &installScriptedUi();
}

// Clears the query so the fake printers do not outlive this test case.
void TestPaperForms::cleanupTestCase() { PaperForms::setPrinterQuery(nullptr); }

void TestPaperForms::addsFormOfDocumentSize()
{
    QString name = kCustom;
    // 127000.4 micrometres is stored as 127000, so forms hold whole micrometres. The value is 2
    // when a new form is added under the asked name, 1 when a paper of the same size is reused,
    // and 0 when nothing is selected.
    QCOMPARE(SelectCustomPaperForm(name, kFake, Micrometres(230000.0), Micrometres(127000.4)).value, 2);
    QCOMPARE(name, kCustom);
    // Indexes count from 1 in the printer's list, and a form the run adds comes after the
    // printer's own.
    QCOMPARE(GetPaperFormIndex(kCustom, kFake), 3); // after the printer's own two papers
    QCOMPARE(PaperForms::at(kFake, 3)->size, QSize(230000, 127000));
    QVERIFY(ui_->prompts.isEmpty());
}

void TestPaperForms::replacesOlderFormOfSameName()
{
    QString name = kCustom;
    QCOMPARE(SelectCustomPaperForm(name, kFake, Micrometres(100000), Micrometres(50000)).value, 2);
    name = kCustom;
    QCOMPARE(SelectCustomPaperForm(name, kFake, Micrometres(230000), Micrometres(127000)).value, 2);
    const QList<PaperForm> forms = PaperForms::forms(kFake);
    // Adding again under the same name replaces the older form instead of adding a second one.
    QCOMPARE(forms.size(), 3);
    QCOMPARE(forms.last().size, QSize(230000, 127000));
}

void TestPaperForms::usesExistingFormOfSameSizeUnderItsName()
{
    QString name = kCustom;
    // A4 is exactly 210000 x 297000, so the printer's own A4 is reused and the name is rewritten
    // to A4.
    QCOMPARE(SelectCustomPaperForm(name, kFake, Micrometres(210000), Micrometres(297000)).value, 1);
    QCOMPARE(name, QStringLiteral("A4"));
    QCOMPARE(GetPaperFormIndex(name, kFake), 1); // never index 0
    QCOMPARE(PaperForms::forms(kFake).size(), 2);
    // The end of the run deletes by that name, and the printer's own paper stays.
    QVERIFY(!DeletePaperForm(name, kFake));
    QCOMPARE(PaperForms::forms(kFake).size(), 2);
}

void TestPaperForms::refusingPrinterSaysSo()
{
    QString name = kCustom;
    const Outcome<int> selected = SelectCustomPaperForm(name, kRefusing, Micrometres(230000), Micrometres(127000));
    // A refusing printer gets no form. The name is cleared, and the notice comes back in the
    // outcome, with no icon, instead of as a prompt.
    QCOMPARE(selected.value, 0);
    QVERIFY(name.isEmpty());
    QCOMPARE(GetPaperFormIndex(name, kRefusing), 0);
    QVERIFY(selected.refusal);
    QCOMPARE(selected.refusal->text, QStringLiteral("检测到不能对该打印机进行自定义纸张!"));
    QCOMPARE(selected.refusal->icon, MsgIcon::None);
    QVERIFY(ui_->prompts.isEmpty());
}

void TestPaperForms::zeroSizeIsRefused_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("no width") << 0.0 << 127000.0;
    QTest::newRow("no height") << 230000.0 << 0.0;
}

void TestPaperForms::zeroSizeIsRefused()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QString name = kCustom;
    // A zero width or height is refused before any form is added, the name is cleared, and the
    // notice is returned rather than shown.
    const std::optional<Notice> refusal = ApplyCustomPaperSize(name, kFake, Micrometres(width), Micrometres(height));
    QVERIFY(name.isEmpty());
    QCOMPARE(PaperForms::forms(kFake).size(), 2);
    QCOMPARE(refusal,
             std::optional(Notice{QStringLiteral("Error: 87"), QStringLiteral("Error Adding Form"), MsgIcon::None}));
    QVERIFY(ui_->prompts.isEmpty());
}

void TestPaperForms::unknownPrinterSelectsNothing()
{
    QString name = kCustom;
    const Outcome<int> selected =
        SelectCustomPaperForm(name, QStringLiteral("No Such Printer"), Micrometres(230000), Micrometres(127000));
    QCOMPARE(selected.value, 0);
    // An unknown printer selects nothing, but unlike a refusing one it carries no refusal, and the
    // name is left as given.
    QVERIFY(!selected.refused());
    QCOMPARE(name, kCustom);
    QCOMPARE(GetPaperFormIndex(name, QStringLiteral("No Such Printer")), 0);
    QVERIFY(!DeletePaperForm(name, QStringLiteral("No Such Printer")));
    QVERIFY(ui_->prompts.isEmpty());
}

void TestPaperForms::deleteKeepsPrintersOwnPapers()
{
    QString name = kCustom;
    SelectCustomPaperForm(name, kFake, Micrometres(230000), Micrometres(127000));
    // Only a form the run added can be deleted, and only once. The printer's own Letter stays, and
    // the deleted name no longer has an index.
    QVERIFY(DeletePaperForm(kCustom, kFake));
    QVERIFY(!DeletePaperForm(kCustom, kFake));
    QVERIFY(!DeletePaperForm(QStringLiteral("Letter"), kFake));
    QCOMPARE(PaperForms::forms(kFake).size(), 2);
    QCOMPARE(GetPaperFormIndex(kCustom, kFake), 0);
}

void TestPaperForms::indexOfLastMatch()
{
    // A user form may share a printer paper's name. The name is kept, and the lookup returns the
    // last match, 3, not the printer's A4 at 1.
    QCOMPARE(AddUserPaperForm(kFake, QSize(100000, 100000), QStringLiteral("A4")).value, QStringLiteral("A4"));
    QCOMPARE(GetPaperFormIndex(QStringLiteral("A4"), kFake), 3);
}

void TestPaperForms::pageSetup_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("otn");
    QTest::addColumn<double>("heightTwips");
    QTest::addColumn<int>("docHeight");
    QTest::addColumn<int>("paperTopOffset");
    QTest::addColumn<bool>("landscape");

    // 7200 twips is 7200 × 1000 / 56.7 ≈ 126984 micrometres. In landscape the top offset is the
    // paper's short side less the document height: A4 gives 210000 − 126984 = 83016, B4 gives
    // 250000 − 126984 = 123016, and A3 gives 297000 − 126984 = 170016.
    QTest::newRow("A4 landscape") << papers::A4 << 2 << 7200.0 << 126984 << 83016 << true;
    QTest::newRow("A4 portrait") << papers::A4 << 1 << 7200.0 << 126984 << 0 << false;
    QTest::newRow("B4 landscape") << papers::B4 << 2 << 7200.0 << 126984 << 123016 << true;
    QTest::newRow("A3 landscape") << papers::A3 << 2 << 7200.0 << 126984 << 170016 << true;
    // Portrait, custom paper, the printer default and unlisted names such as A5 all get no top
    // offset.
    QTest::newRow("custom landscape") << papers::Custom << 2 << 7200.0 << 126984 << 0 << true;
    QTest::newRow("printer default") << papers::PrinterDefault << 2 << 7200.0 << 126984 << 0 << true;
    QTest::newRow("other text") << QStringLiteral("A5") << 2 << 7200.0 << 126984 << 0 << true;
    // clang-format on
}

void TestPaperForms::pageSetup()
{
    QFETCH(QString, paper);
    QFETCH(int, otn);
    QFETCH(double, heightTwips);
    QFETCH(int, docHeight);
    QFETCH(int, paperTopOffset);
    QFETCH(bool, landscape);
    PrintSettings s;
    s.PRTPaperSize = paper;
    s.PRTotn = otn;
    s.PRThpx = SingleMillimetres(1.5f);
    s.PRThpy = SingleMillimetres(-2);
    s.PRTzpx = SingleMillimetres(3);
    s.PRTzpy = SingleMillimetres(4);
    s.PRTmod = QStringLiteral("好");
    // 13041 twips is exactly 230 mm at 56.7 twips per millimetre.
    const PageSetup p = ComputePageSetup(s, Twips(13041), Twips(heightTwips));
    QCOMPARE(p.docHeight.value(), double(docHeight));
    QVERIFY(std::abs(p.docWidth.value() - 13041 * 1000 / 56.7) < 1e-6);
    QCOMPARE(p.paperTopOffset.value(), double(paperTopOffset));
    QCOMPARE(p.landscape, landscape);
    // The mode text 好 yields quality -3.
    QCOMPARE(p.quality, -3);
    // The scale origin is the negated offset pair for the orientation. Portrait (otn 1) uses hpx
    // and hpy, giving -1.5 and 2, while landscape uses zpx and zpy, giving -3 and -4.
    QCOMPARE(p.scaleLeft.value(), otn == 1 ? -1.5 : -3.0);
    QCOMPARE(p.scaleTop.value(), otn == 1 ? 2.0 : -4.0);
}

void TestPaperForms::preparesPdfPrinterInOneLayout_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("otn");
    QTest::addColumn<QSizeF>("pageMm"); // in the page's own orientation
    // Custom paper keeps the document's 230 x 127 mm in portrait and is turned for landscape,
    // while A4 takes its own size in the chosen orientation.
    QTest::newRow("custom portrait") << papers::Custom << 1 << QSizeF(230, 127);
    QTest::newRow("custom landscape") << papers::Custom << 2 << QSizeF(127, 230);
    QTest::newRow("A4 landscape") << papers::A4 << 2 << QSizeF(297, 210);
}

void TestPaperForms::preparesPdfPrinterInOneLayout()
{
    QFETCH(QString, paper);
    QFETCH(int, otn);
    QFETCH(QSizeF, pageMm);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintSettings s;
    s.PRTPaperSize = paper;
    s.PRTotn = otn;
    const PageSetup p = PreparePrinterPage(printer, s, Twips(230 * 56.7), Twips(127 * 56.7));
    QVERIFY(!p.paperRefused);
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    QVERIFY(std::abs(full.width() - pageMm.width()) < 0.01);
    QVERIFY(std::abs(full.height() - pageMm.height()) < 0.01);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
    QCOMPARE(layout.mode(), QPageLayout::FullPageMode);
    if (paper == papers::Custom)
        QCOMPARE(layout.pageSize().name(), kCustom);
}

void TestPaperForms::refusedCustomPaperIsReported()
{
    QPrinter printer(QPrinter::HighResolution);
    // The test needs a real default printer, because the PDF writer or an unnamed printer cannot
    // show the refusal.
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        QSKIP("no installed printer");
    const QPageSize before = printer.pageLayout().pageSize();
    PrintSettings s;
    // With the fake query installed, the real printer's name is not kFake, so it is taken for one
    // that refuses custom sizes.
    const PageSetup p = PreparePrinterPage(printer, s, Twips(230 * 56.7), Twips(127 * 56.7));
    QVERIFY(p.paperRefused);
    QVERIFY(p.formName.isEmpty());
    // What the printer said goes back with the set-up, for the print command to show.
    QCOMPARE(p.printerRefusal.value_or(Notice()).text, QStringLiteral("检测到不能对该打印机进行自定义纸张!"));
    QVERIFY(ui_->prompts.isEmpty());
    // The printer keeps its paper.
    QVERIFY(printer.pageLayout().pageSize().isEquivalentTo(before));
}

void TestPaperForms::offsetsShiftTheDrawing()
{
    PrintSettings s;
    s.PRThpx = SingleMillimetres(2.5f);
    s.PRThpy = SingleMillimetres(1.25f);
    const PageSetup p = ComputePageSetup(s, Twips(230 * 56.7), Twips(127 * 56.7));
    PrintSurface surface(600.0);
    surface.setRecording(true);
    p.applyTo(surface);
    surface.penX = Millimetres(10);
    surface.penY = Millimetres(20);
    surface.print(QStringLiteral("x"));
    surface.line(Millimetres(0), Millimetres(0), Millimetres(5), Millimetres(0));
    // The text lands at the pen plus the offsets, 10 + 2.5 and 20 + 1.25, and the line starts at 0
    // + 2.5, because the set-up's scale begins at minus the offsets.
    QCOMPARE(surface.ops().at(0).x, 12.5);
    QCOMPARE(surface.ops().at(0).y, 21.25);
    QCOMPARE(surface.ops().at(1).x, 2.5);
    // After a line of text the position goes back to the left edge of the scale.
    QCOMPARE(surface.penX.value(), -2.5);
}

RZ_TEST_MAIN(TestPaperForms)
#include "tst_paper_forms.moc"
