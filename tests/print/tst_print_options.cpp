// The print options: the arrow steps and key filter of the offset boxes, Data.ini and the
// template's printer columns on 确定, the dialog's pages, quality on CUPS, and the real printers.
#include "rz_widget_test.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "print/printer/paper_forms.h"
#include "print/print_options.h"
#include "print/print_quality.h"
#include "print/printer/printer_seam.h"
#include "print/ui/print_options_dialog.h"
#include "rz_widget_test.h"
#include "shared/ini_settings.h"
#include "document/document_name.h"
#include "document/template_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace rz;
using namespace rz::test;

// Qt Test runs each private slot as a test, and feeds every row of a slot ending in _data to the
// slot of the same name without the suffix.
class TestPrintOptions : public QObject {
    Q_OBJECT
private slots:
    void arrowSteps_data();
    void arrowSteps();
    void keyFilter_data();
    void keyFilter();
    void cupsQuality_data();
    void cupsQuality();
    void capitalsFormatsReadBack_data();
    void capitalsFormatsReadBack();
    void iniKeysReadBack();
    void dialogLoadsTheMembers();
    void orientationShowsItsStoredPair();
    void okStoresEverything();
    void okWithoutTemplateStoresMembersAndIni();
    void cancelStoresNothing();
    void listsTheRealPrintersAndPapers();
};

// The rows show that a step clamps to the range -50 to 50 only when it would move further out. For
// example, "80" stepped by -1 gives "79", but "-80" stepped by -1 gives "-50". Text that is not
// wholly a number is read as 0 before stepping.
void TestPrintOptions::arrowSteps_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");
    // 49.5 + 1 = 50.5, which is clamped to the limit and shown as "50", without a trailing ".0".
    QTest::newRow("down to the limit") << "49.5" << +1 << "50";
    QTest::newRow("typed above the limit, up") << "80" << -1 << "79";
    QTest::newRow("left at the limit") << "-50" << -1 << "-50";
    QTest::newRow("typed beyond, further out") << "-80" << -1 << "-50";
    QTest::newRow("fraction") << "-1.5" << +1 << "-0.5";
    QTest::newRow("empty reads as 0") << "" << +1 << "1";
    QTest::newRow("minus alone reads as 0") << "-" << -1 << "-1";
    QTest::newRow("point alone reads as 0") << "." << +1 << "1";
    QTest::newRow("not wholly a number reads as 0") << "3abc" << +1 << "1";
    // clang-format on
}

// StepOffsetText takes the box's current text and a step of +1 or -1, and returns the new text for
// the box.
void TestPrintOptions::arrowSteps()
{
    QFETCH(QString, box);
    QFETCH(int, step);
    QFETCH(QString, expected);
    QCOMPARE(StepOffsetText(box, step), expected);
}

// The rows give the filter's rules: only ASCII digits, a minus only at caret 0 and only when the
// text has none yet, and at most one point.
void TestPrintOptions::keyFilter_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digit") << "12" << 2 << "3" << true;
    QTest::newRow("minus at the start") << "12" << 0 << "-" << true;
    QTest::newRow("minus after a digit") << "12" << 1 << "-" << false;
    QTest::newRow("second minus") << "-12" << 0 << "-" << false;
    QTest::newRow("first point") << "12" << 2 << "." << true;
    QTest::newRow("second point") << "1.2" << 3 << "." << false;
    QTest::newRow("letter") << "1" << 1 << "a" << false;
    QTest::newRow("space") << "1" << 1 << " " << false;
    // The full-width digit is rejected even though it is a numeral, so only ASCII digits pass.
    QTest::newRow("full-width digit") << "1" << 1 << "３" << false;
    // clang-format on
}

// AcceptOffsetCharacter judges one typed character against the box's text and caret, before the
// character is inserted.
void TestPrintOptions::keyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(AcceptOffsetCharacter(text, caret, typed.at(0)), accepted);
}

// Quality codes -1 to -4 stand for 差, 一般, 好 and 最好. The rows map each code onto what the queue's
// option list offers, and any other code sets nothing.
void TestPrintOptions::cupsQuality_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("lpoptions");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QStringList>("options");
    // This follows the lpoptions -l layout of "key/label: choices", where * marks the queue's
    // default. The queue offers five resolutions.
    const QString pdfQueue = QStringLiteral("PageSize/Page Size: *A4 Letter\n"
                                            "Resolution/Output Resolution: 150dpi *300dpi 600dpi 1200dpi 2400dpi\n");
    const QString ipp = QStringLiteral("cupsPrintQuality/Print Quality: Draft *Normal High\n"
                                       "Resolution/Resolution: *600dpi 1200dpi\n");
    const QString fixed = QStringLiteral("PageSize/Page Size: *A4\nResolution/Resolution: *600dpi\n");
    // With five resolutions, -1 takes the first (150dpi), -2 the second (300dpi), -3 the fourth
    // (1200dpi) and -4 the last (2400dpi).
    QTest::newRow("resolutions: 差 lowest") << pdfQueue << -1 << QStringList{"Resolution", "150dpi"};
    QTest::newRow("resolutions: 一般") << pdfQueue << -2 << QStringList{"Resolution", "300dpi"};
    QTest::newRow("resolutions: 好") << pdfQueue << -3 << QStringList{"Resolution", "1200dpi"};
    QTest::newRow("resolutions: 最好 highest") << pdfQueue << -4 << QStringList{"Resolution", "2400dpi"};
    // When cupsPrintQuality is offered, it wins over Resolution and is sent as the IPP
    // print-quality number: 3 for 差 and 5 for 好.
    QTest::newRow("print-quality first: 差") << ipp << -1 << QStringList{"print-quality", "3"};
    QTest::newRow("print-quality first: 好") << ipp << -3 << QStringList{"print-quality", "5"};
    // With only one resolution and no quality key, there is nothing to choose, so an empty list
    // leaves the printer's own setting.
    QTest::newRow("no choice: printer keeps its quality") << fixed << -4 << QStringList();
    QTest::newRow("other text: nothing set") << pdfQueue << 0 << QStringList();
    // clang-format on
}

// ParsePrinterOptions turns the option text into choices, and CupsQualityOptions returns a flat
// key, value list, or an empty list when nothing is set.
void TestPrintOptions::cupsQuality()
{
    QFETCH(QString, lpoptions);
    QFETCH(int, quality);
    QFETCH(QStringList, options);
    QCOMPARE(CupsQualityOptions(quality, ParsePrinterOptions(lpoptions)), options);
}

// An empty money or date cell means the key is not written at all. The stored columns are what
// Data.ini holds after the options are stored again.
void TestPrintOptions::capitalsFormatsReadBack_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("moneyFormat");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("moneyStored");
    QTest::addColumn<QString>("dateStored");
    // With no keys, both formats read as Format1, which is stored as "0".
    QTest::newRow("missing keys") << "" << "" << int(AmountCapitalsFormat::Format1) << int(MonthCapitalsFormat::Format1) << "0" << "0";
    QTest::newRow("format four, two") << "3" << "1" << int(AmountCapitalsFormat::Format4) << int(MonthCapitalsFormat::Format2) << "3" << "1";
    // Only the leading integer counts: "2.0x" reads as 2, which is Format3, and is written back as
    // plain "2".
    QTest::newRow("leading number") << "2.0x" << "1abc" << int(AmountCapitalsFormat::Format3) << int(MonthCapitalsFormat::Format2) << "2" << "1";
    // Out-of-range values fall differently: a money value of 5 becomes None, stored as "-1", while
    // a date value of 2 falls back to Format1.
    QTest::newRow("no capitals") << "5" << "2" << int(AmountCapitalsFormat::None) << int(MonthCapitalsFormat::Format1) << "-1" << "0";
    QTest::newRow("fraction: no capitals") << "1.5" << "0.5" << int(AmountCapitalsFormat::None) << int(MonthCapitalsFormat::Format1) << "-1" << "0";
    QTest::newRow("text") << "abc" << "abc" << int(AmountCapitalsFormat::Format1) << int(MonthCapitalsFormat::Format1) << "0" << "0";
    // clang-format on
}

void TestPrintOptions::capitalsFormatsReadBack()
{
    // What a hand-edited Data.ini holds reads as the format the fields print with; storing it
    // and reading it again gives the same options.
    QFETCH(QString, money);
    QFETCH(QString, date);
    QFETCH(int, moneyFormat);
    QFETCH(int, dateFormat);
    QFETCH(QString, moneyStored);
    QFETCH(QString, dateStored);
    // The folder is held for the whole test, so the Data.ini written below starts fresh for each
    // row.
    TempProgramFolder folder;
    const QString ini = DataIniPath();
    if (!money.isEmpty())
        WriteIniValue(ini, UnnamedSection, QStringLiteral("MoneyCAP"), money);
    if (!date.isEmpty())
        WriteIniValue(ini, UnnamedSection, QStringLiteral("DateCAP"), date);
    const PrintOptions read = ReadPrintOptionsIni(ini);
    QCOMPARE(int(read.MoneyCAP), moneyFormat);
    QCOMPARE(int(read.DateCAP), dateFormat);
    // Storing the options that were read rewrites the hand-edited values in their normal form,
    // such as "2.0x" as "2".
    StorePrintOptionsIni(ini, read);
    QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("MoneyCAP")), moneyStored);
    QCOMPARE(ReadIniValue(ini, UnnamedSection, QStringLiteral("DateCAP")), dateStored);
    // A second read must equal the first, so storing and reading agree on every member, not only
    // the two formats.
    QVERIFY(ReadPrintOptionsIni(ini) == read);
}

void TestPrintOptions::iniKeysReadBack()
{
    TempProgramFolder folder;
    const QString ini = DataIniPath();
    // A fresh program folder starts with the struct's own formats; the keys replace the rest,
    // empty or not (the custom paper too).
    const PrintOptions blank = ReadPrintOptionsIni(ini);
    QCOMPARE(blank.MoneyCAP, PrintOptions().MoneyCAP);
    QCOMPARE(blank.DateCAP, PrintOptions().DateCAP);
    QCOMPARE(blank.printer.PRTname, QString());
    QCOMPARE(blank.printer.PRTPaperSize, QString());

    // Every stored member is set away from its default, including a Chinese printer name, so the
    // round trip checks that each key and the text encoding survive.
    PrintOptions o;
    o.printer.PRTname = QStringLiteral("财务部激光");
    o.printer.PRTPaperSize = papers::A3;
    o.printer.PRTmod = QStringLiteral("一般");
    o.templatePrinter = TemplatePrinter::Taken;
    o.emptyCellsOverwrite = true;
    o.keepsRecords = true;
    o.MoneyCAP = AmountCapitalsFormat::Format2;
    o.DateCAP = MonthCapitalsFormat::Format2;
    StorePrintOptionsIni(ini, o);
    QVERIFY(ReadPrintOptionsIni(ini) == o);
}

namespace {

// These values are what the dialog tests check against. Orientation 1 shows the hp pair (-2 and
// 1.5), orientation 2 shows the zp pair (8 and 7), and Format3 and Format2 pick the radio buttons
// checked below.
PrintOptions sampleOptions()
{
    PrintOptions o;
    o.printer.PRTname = QStringLiteral("PDF");
    o.printer.PRTPaperSize = papers::B4;
    o.printer.PRTmod = QStringLiteral("好");
    o.printer.PRThpx = SingleMillimetres(1.5f);
    o.printer.PRThpy = SingleMillimetres(-2);
    o.printer.PRTzpx = SingleMillimetres(7);
    o.printer.PRTzpy = SingleMillimetres(8);
    o.printer.PRTotn = 1;
    o.MoneyCAP = AmountCapitalsFormat::Format3;
    o.DateCAP = MonthCapitalsFormat::Format2;
    o.keepsRecords = true;
    return o;
}

// Looks a control up by object name and aborts the run with qFatal when it is missing. A renamed
// control then stops the tests with its name, rather than dereferencing null.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

void TestPrintOptions::dialogLoadsTheMembers()
{
    installScriptedUi();
    // The seam is given two printer names, so the printer combo is expected to hold exactly those
    // two.
    PdfPrinterSeam seam(QString(), {QStringLiteral("PDF"), QStringLiteral("Other")});
    PrintOptionsDialog dlg(sampleOptions(), QStringLiteral("运单"), seam);
    QCOMPARE(child<QComboBox>(&dlg, "Combo1")->count(), 2);
    QCOMPARE(child<QComboBox>(&dlg, "Combo1")->currentText(), QStringLiteral("PDF"));
    QCOMPARE(child<QComboBox>(&dlg, "Combo2")->currentText(), papers::B4);
    QCOMPARE(child<QComboBox>(&dlg, "Combo2")->count(), 5);
    QCOMPARE(child<QComboBox>(&dlg, "Combo3")->currentText(), QStringLiteral("好"));
    QVERIFY(child<QRadioButton>(&dlg, "Option1_1")->isChecked());
    // Text1 shows the y member of the shown pair and Text2 shows the x member: PRThpy is -2 and
    // PRThpx is 1.5.
    QCOMPARE(child<QLineEdit>(&dlg, "Text1")->text(), QStringLiteral("-2"));
    QCOMPARE(child<QLineEdit>(&dlg, "Text2")->text(), QStringLiteral("1.5"));
    QVERIFY(child<QRadioButton>(&dlg, "Option2_4")->isChecked()); // MoneyCAP "2" is 格式三
    QVERIFY(child<QRadioButton>(&dlg, "Option2_3")->isChecked());
    // Check1 is checked because keepsRecords is true in the sample.
    QVERIFY(child<QCheckBox>(&dlg, "Check1")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "Check2")->isChecked());

    // An unknown paper text prints on the printer's own paper, so that is what is shown.
    PrintOptions odd = sampleOptions();
    odd.printer.PRTPaperSize = QStringLiteral("Letter");
    PrintOptionsDialog oddDlg(odd, QStringLiteral("运单"), seam);
    QCOMPARE(child<QComboBox>(&oddDlg, "Combo2")->currentText(), papers::PrinterDefault);
}

// Switching orientation reloads both boxes from the stored pair for that orientation and drops
// whatever was typed.
void TestPrintOptions::orientationShowsItsStoredPair()
{
    installScriptedUi();
    PdfPrinterSeam seam{QString()};
    PrintOptionsDialog dlg(sampleOptions(), QStringLiteral("运单"), seam);
    child<QLineEdit>(&dlg, "Text1")->setText(QStringLiteral("33"));
    child<QRadioButton>(&dlg, "Option1_2")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "Text1")->text(), QStringLiteral("8"));
    QCOMPARE(child<QLineEdit>(&dlg, "Text2")->text(), QStringLiteral("7"));
    child<QRadioButton>(&dlg, "Option1_1")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "Text1")->text(), QStringLiteral("-2")); // the typed 33 is gone
    // Arrow buttons step the shown box.
    child<QPushButton>(&dlg, "Command2")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "Text1")->text(), QStringLiteral("-1"));
    child<QPushButton>(&dlg, "Command6")->click();
    QCOMPARE(child<QLineEdit>(&dlg, "Text2")->text(), QStringLiteral("0.5"));
    // Typed characters go through the key filter.
    QLineEdit *down = child<QLineEdit>(&dlg, "Text1");
    down->clear();
    // Traced through the filter: '1' passes, '-' is refused because the caret is at 1, 'a' is
    // refused, '.' passes, '5' passes, the second '.' is refused and 'x' is refused, which leaves
    // "1.5".
    QTest::keyClicks(down, QStringLiteral("1-a.5.x"));
    QCOMPARE(down->text(), QStringLiteral("1.5"));
}

void TestPrintOptions::okStoresEverything()
{
    TempProgramFolder folder;
    ScriptedUi &scripted = installScriptedUi();
    const QString name = QStringLiteral("运单");
    const QString path = TemplatePathFor(name);
    // The dialog needs a template file under the document's name to write the printer columns
    // into.
    QVERIFY(QFile::copy(BlankTemplatePath(), path));
    // QFile::copy keeps the source's permissions, so the copy is made owner-writable before the
    // dialog rewrites it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    PdfPrinterSeam seam(QString(), {QStringLiteral("PDF"), QStringLiteral("Other")});
    PrintOptionsDialog dlg(sampleOptions(), name, seam);
    QSignalSpy applied(&dlg, &PrintOptionsDialog::applied);
    // Orientation 2 makes Text1 and Text2 edit PRTzpy and PRTzpx. Command1 is 确定.
    child<QRadioButton>(&dlg, "Option1_2")->click();
    child<QLineEdit>(&dlg, "Text1")->setText(QStringLiteral("3"));
    child<QLineEdit>(&dlg, "Text2")->setText(QStringLiteral("-1.5"));
    // A printer name that is not in the list is kept as typed, rather than being replaced by a
    // listed printer.
    child<QComboBox>(&dlg, "Combo1")->setCurrentText(QStringLiteral("未安装的打印机")); // stored as typed
    child<QRadioButton>(&dlg, "Option2_5")->setChecked(true);
    child<QCheckBox>(&dlg, "Check3")->setChecked(true);
    child<QPushButton>(&dlg, "Command1")->click();

    // The applied signal fires once, carrying the new PrintOptions as its first argument, and no
    // message box is raised.
    QCOMPARE(applied.size(), 1);
    QVERIFY2(scripted.prompts.isEmpty(), qPrintable(scripted.lastMessage()));
    const PrintOptions o = applied.at(0).at(0).value<PrintOptions>();
    QCOMPARE(o.printer.PRTotn, 2);
    QCOMPARE(o.printer.PRTzpy.value(), 3.0f);
    QCOMPARE(o.printer.PRTzpx.value(), -1.5f);
    // Only the shown pair takes the typed values; PRThp keeps -2 and 1.5 from the sample.
    QCOMPARE(o.printer.PRThpy.value(), -2.0f); // the other pair keeps its values
    QCOMPARE(o.printer.PRThpx.value(), 1.5f);
    QCOMPARE(o.printer.PRTname, QStringLiteral("未安装的打印机"));
    QCOMPARE(o.MoneyCAP, AmountCapitalsFormat::Format4);
    QCOMPARE(o.emptyCellsOverwrite, true);

    const QString ini = DataIniPath();
    auto key = [&](const char *k) { return ReadIniValue(ini, UnnamedSection, QLatin1String(k)); };
    QCOMPARE(key("Printer"), QStringLiteral("未安装的打印机"));
    QCOMPARE(key("Papersize"), papers::B4);
    QCOMPARE(key("DYZL"), QStringLiteral("好"));
    // Option2_5 is Format4, which is stored as "3". DateCAP Format2 is stored as "1", and Record
    // "1" is keepsRecords.
    QCOMPARE(key("MoneyCAP"), QStringLiteral("3"));
    QCOMPARE(key("DateCAP"), QStringLiteral("1"));
    QCOMPARE(key("Record"), QStringLiteral("1"));
    QCOMPARE(key("PRTMark"), QStringLiteral("0"));
    // ImportDataMode "1" is how Check3's emptyCellsOverwrite is stored.
    QCOMPARE(key("ImportDataMode"), QStringLiteral("1"));

    // The template header holds the same printer columns as optional values. The fallbacks in
    // value_or make a missing column fail the comparison instead of throwing.
    const TemplateDocument t = ReadTemplateFile(path);
    QCOMPARE(t.header.PRTotn.value_or(0), 2);
    QCOMPARE(t.header.PRTzpy.value_or(Millimetres(0)).value(), 3.0);
    QCOMPARE(t.header.PRTzpx.value_or(Millimetres(0)).value(), -1.5);
    QCOMPARE(t.header.PRThpy.value_or(Millimetres(0)).value(), -2.0);
    QCOMPARE(t.header.PRThpx.value_or(Millimetres(0)).value(), 1.5);
    QCOMPARE(t.header.PRTname.value_or(QString()), QStringLiteral("未安装的打印机"));
    QCOMPARE(t.header.PRTPaperSize.value_or(QString()), papers::B4);
    QCOMPARE(t.header.PRTmod.value_or(QString()), QStringLiteral("好"));
}

// A document with no template file still emits applied once and writes Data.ini, without a failure
// prompt.
void TestPrintOptions::okWithoutTemplateStoresMembersAndIni()
{
    TempProgramFolder folder;
    ScriptedUi &scripted = installScriptedUi();
    PdfPrinterSeam seam{QString()};
    PrintOptionsDialog dlg(sampleOptions(), QStringLiteral("没有模板的单据"), seam);
    QSignalSpy applied(&dlg, &PrintOptionsDialog::applied);
    child<QPushButton>(&dlg, "Command1")->click();
    QCOMPARE(applied.size(), 1);
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Papersize")), papers::B4);
    QVERIFY(scripted.prompts.isEmpty()); // no failure message
}

void TestPrintOptions::cancelStoresNothing()
{
    TempProgramFolder folder;
    installScriptedUi();
    PdfPrinterSeam seam{QString()};
    PrintOptionsDialog dlg(sampleOptions(), QStringLiteral("运单"), seam);
    QSignalSpy applied(&dlg, &PrintOptionsDialog::applied);
    // The paper is changed before cancelling, so the empty Papersize key below shows that Command3
    // wrote nothing.
    child<QComboBox>(&dlg, "Combo2")->setCurrentIndex(0);
    child<QPushButton>(&dlg, "Command3")->click();
    QCOMPARE(applied.size(), 0);
    QCOMPARE(ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("Papersize")), QString());
}

void TestPrintOptions::listsTheRealPrintersAndPapers()
{
    // Skips unless a CUPS queue of this name is installed, since this test talks to the real
    // printing system.
    if (QPrinterInfo::printerInfo(QStringLiteral("RZ-PDF")).isNull())
        QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
    ScriptedUi &scripted = installScriptedUi();
    PaperForms::reset();
    CupsPrinterSeam cups;
    PrintOptions o;
    o.printer.PRTname = QStringLiteral("RZ-PDF");
    PrintOptionsDialog dlg(o, QStringLiteral("运单"), cups);
    QComboBox *printers = child<QComboBox>(&dlg, "Combo1");
    QVERIFY(printers->findText(QStringLiteral("RZ-PDF")) >= 0);
    // The printer combo lists exactly the printers Qt reports as available, not only the
    // configured one.
    QCOMPARE(printers->count(), QPrinterInfo::availablePrinterNames().size());
    QListWidget *papers = child<QListWidget>(&dlg, "PrinterPapers");
    QVERIFY(papers->count() > 5);
    QVERIFY(!papers->findItems(QStringLiteral("A4"), Qt::MatchStartsWith).isEmpty());
    QVERIFY(scripted.prompts.isEmpty());
    // Setting RZ_OPTIONS_SHOT to a file path saves a picture of the shown dialog there.
    const QString shot = qEnvironmentVariable("RZ_OPTIONS_SHOT");
    if (!shot.isEmpty()) {
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot));
    }
    // The queue's quality choice is its resolution list.
    const PrinterQualityChoices q = QueryPrinterQuality(QStringLiteral("RZ-PDF"));
    QVERIFY(q.resolutions.size() > 1);
    // The cups-pdf queue offers more than one resolution, so the highest quality is sent as a
    // Resolution option.
    QCOMPARE(CupsQualityOptions(-4, q).value(0), QStringLiteral("Resolution"));
    // Other printers' papers show when the printer box changes.
    printers->setCurrentText(QStringLiteral("不存在的打印机"));
    QCOMPARE(papers->count(), 0);
}

RZ_WIDGET_TEST_MAIN(TestPrintOptions)
#include "tst_print_options.moc"
