// The unit editor's decisions without its window: settings of section [ADD], the proposed short
// name and pinyin code, the pinyin key filter, which addresses may be opened, the layout rule
// and the arrow-key moves.
#include "rz_test.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "units/unit_editor_layout.h"
#include "units/unit_editor_rules.h"

#include <variant>

using namespace rz;

// Calls the editor's decision functions directly, most of them driven by a data table of cases.
class TestUnitEditorRules : public QObject {
    Q_OBJECT
private slots:
    void settingsRead_data();
    void settingsRead();
    void settingsWritten();
    void shortName_data();
    void shortName();
    void pinyinCode();
    void pinyinKeys_data();
    void pinyinKeys();
    void webAddresses_data();
    void webAddresses();
    void mailAddresses_data();
    void mailAddresses();
    void buttonThresholds();
    void layoutFollowsTheScreen_data();
    void layoutFollowsTheScreen();
    void arrowMoves_data();
    void arrowMoves();
};

void TestUnitEditorRules::settingsRead_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("length");
    // Only a value reading as the number 1 ticks, "1.0" and " 1 " included; 0, 2 and text do not,
    // and a missing value leaves every flag unticked.
    QTest::newRow("missing") << QString() << false << 4;
    QTest::newRow("1 and 6") << u"1"_qs << true << 6;
    QTest::newRow("0 and 8") << u"0"_qs << false << 8;
    QTest::newRow("2 and 3") << u"2"_qs << false << 3;
    QTest::newRow("1.0 and 9") << u"1.0"_qs << true << 9;
    QTest::newRow("text") << u"abc"_qs << false << -1;
    QTest::newRow("blanks around") << u" 1 "_qs << true << 5;
    // clang-format on
}

void TestUnitEditorRules::settingsRead()
{
    QFETCH(QString, value);
    QFETCH(bool, ticked);
    QFETCH(int, length);
    // A fresh program folder for each row, so earlier rows' writes are not read.
    test::TempProgramFolder folder;
    // A null value writes nothing to [ADD], so the defaults are what is read.
    if (!value.isNull()) {
        for (const char *key : {"Save", "Exit", "Paste", "Paste1"})
            WriteIniValue(DataIniPath(), u"ADD"_qs, QLatin1String(key), value);
        // A negative length writes the row's text value as len too, e.g. "abc".
        WriteIniValue(DataIniPath(), u"ADD"_qs, u"len"_qs, length < 0 ? value : QString::number(length));
    }
    // Each row sets all four keys alike, so one expected flag covers them.
    const UnitEditorSettings s = ReadUnitEditorSettings();
    QCOMPARE(s.saveBeforePrint, ticked);
    QCOMPARE(s.closeAfterPrint, ticked);
    QCOMPARE(s.addressHoldsRegion, ticked);
    QCOMPARE(s.keepRegionEndings, ticked);
    // The length is kept when it lies in 4 to 8, else 4 is used; e.g. 3, 9 and text all become 4.
    QCOMPARE(s.shortNameLength, length >= 4 && length <= 8 ? length : 4);
}

void TestUnitEditorRules::settingsWritten()
{
    test::TempProgramFolder folder;
    // AddressHoldsRegion is stored under key Paste and KeepRegionEndings under Paste1, as 1 or 0.
    WriteUnitEditorSetting(UnitEditorSetting::AddressHoldsRegion, true);
    WriteUnitEditorSetting(UnitEditorSetting::KeepRegionEndings, false);
    // The length is written as the given text and read back as a number.
    WriteShortNameLength(u"7"_qs);
    QCOMPARE(ReadIniValue(DataIniPath(), u"ADD"_qs, u"Paste"_qs), u"1"_qs);
    QCOMPARE(ReadIniValue(DataIniPath(), u"ADD"_qs, u"Paste1"_qs), u"0"_qs);
    QCOMPARE(ReadIniValue(DataIniPath(), u"ADD"_qs, u"len"_qs), u"7"_qs);
    // Read back through the same reader that settingsRead checks.
    QCOMPARE(ReadUnitEditorSettings().shortNameLength, 7);
}

void TestUnitEditorRules::shortName_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("proposed");  // null: nothing proposed
    // The proposal is the first length characters of the name, e.g. 4 of 深圳市某某科技有限公司 gives 深圳市某.
    QTest::newRow("first four") << u"深圳市某某科技有限公司"_qs << QString() << 4 << u"深圳市某"_qs;
    QTest::newRow("whole name of four") << u"某某公司"_qs << QString() << 4 << u"某某公司"_qs;
    QTest::newRow("length 6") << u"深圳市某某科技有限公司"_qs << QString() << 6 << u"深圳市某某科"_qs;
    // Blanks are kept and counted: " 某 某公司" cut to 4 keeps both blanks.
    QTest::newRow("blanks count") << u" 某 某公司"_qs << QString() << 4 << u" 某 某"_qs;
    // A short name already typed blocks the proposal; one of blanks only counts as empty; a blank
    // name proposes nothing.
    QTest::newRow("short name kept") << u"深圳市某某科技"_qs << u"某某"_qs << 4 << QString();
    QTest::newRow("blank short name is empty") << u"深圳市某某科技"_qs << u"  "_qs << 4 << u"深圳市某"_qs;
    QTest::newRow("blank name") << u"   "_qs << QString() << 4 << QString();
    // clang-format on
}

void TestUnitEditorRules::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(int, length);
    QFETCH(QString, proposed);
    // length is the short-name length setting, 4 in most rows.
    const std::optional<QString> got = ProposedShortName(name, shortName, length);
    // A null expected string means no proposal, so presence is compared before the text.
    QCOMPARE(got.has_value(), !proposed.isNull());
    if (got)
        QCOMPARE(*got, proposed);
}

void TestUnitEditorRules::pinyinCode()
{
    // A Chinese name gets one capital letter per character, here 4 starting ZG, and is flagged
    // when a character has several readings.
    const auto chinese = ProposedPinyinCode(u"中国某某"_qs, QString());
    QVERIFY(chinese);
    QCOMPARE(chinese->code.size(), 4);
    QVERIFY(chinese->code.startsWith(u"ZG"_qs));
    QVERIFY(chinese->polyphonic); // 中 has more than one reading
    // Latin text is proposed unchanged, blanks and case kept, with no polyphonic flag.
    const auto latin = ProposedPinyinCode(u"ABC Ltd"_qs, QString());
    QVERIFY(latin);
    QCOMPARE(latin->code, u"ABC Ltd"_qs);
    QVERIFY(!latin->polyphonic);
    // A blank name proposes nothing.
    QVERIFY(!ProposedPinyinCode(u"中国某某"_qs, u"ZGMM"_qs)); // a code typed by hand survives
    QVERIFY(!ProposedPinyinCode(u"  "_qs, QString()));
    // A code of blanks counts as empty, so a code is proposed.
    QVERIFY(ProposedPinyinCode(u"中国"_qs, u"  "_qs));
}

void TestUnitEditorRules::pinyinKeys_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("passed");  // "" refused
    // Lower-case letters pass as upper case; upper case, ?, backspace and delete pass unchanged;
    // digits, blanks, full-width letters and Chinese are refused.
    QTest::newRow("a") << QChar(u'a') << u"A"_qs;
    QTest::newRow("Z") << QChar(u'Z') << u"Z"_qs;
    QTest::newRow("?") << QChar(u'?') << u"?"_qs;
    QTest::newRow("backspace") << QChar(u'\b') << u"\b"_qs;
    QTest::newRow("delete") << QChar(u'\x7f') << u"\x7f"_qs;
    QTest::newRow("5") << QChar(u'5') << QString();
    QTest::newRow("blank") << QChar(u' ') << QString();
    QTest::newRow("full-width a") << QChar(u'ａ') << QString();
    QTest::newRow("Chinese") << QChar(u'中') << QString();
    // clang-format on
}

void TestUnitEditorRules::pinyinKeys()
{
    QFETCH(QChar, typed);
    QFETCH(QString, passed);
    const std::optional<QChar> got = FilterPinyinCodeKey(typed);
    // A refused key becomes the empty string to compare with the table.
    QCOMPARE(got ? QString(*got) : QString(), passed);
}

void TestUnitEditorRules::webAddresses_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("opened");  // "" refused
    QTest::newRow("http") << u"http://www.example.com/a?b=1"_qs << u"http://www.example.com/a?b=1"_qs;
    QTest::newRow("https") << u"https://example.com"_qs << u"https://example.com"_qs;
    QTest::newRow("upper-case scheme") << u"HTTP://example.com"_qs << u"http://example.com"_qs;
    QTest::newRow("no scheme") << u"www.example.com"_qs << u"http://www.example.com"_qs;
    QTest::newRow("no scheme with port") << u"www.example.com:8080/x"_qs << u"http://www.example.com:8080/x"_qs;
    // Other schemes, local or network paths, command text, empty input and a scheme without a host
    // are all refused.
    QTest::newRow("file") << u"file:///etc/passwd"_qs << QString();
    QTest::newRow("javascript") << u"javascript:alert(1)"_qs << QString();
    QTest::newRow("mailto") << u"mailto:a@example.com"_qs << QString();
    QTest::newRow("smb") << u"smb://server/share"_qs << QString();
    QTest::newRow("Windows path") << u"C:\\Windows\\notepad.exe"_qs << QString();
    QTest::newRow("UNC path") << u"\\\\server\\share"_qs << QString();
    QTest::newRow("command line") << u"calc.exe & del x"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no host") << u"http://"_qs << QString();
    // clang-format on
}

void TestUnitEditorRules::webAddresses()
{
    QFETCH(QString, box);
    QFETCH(QString, opened);
    const AddressCheck check = WebAddressToOpen(box);
    if (opened.isEmpty()) {
        QVERIFY(std::holds_alternative<QString>(check));
        QVERIFY(std::get<QString>(check).contains(u"http://"_qs));
    } else {
        QVERIFY(std::holds_alternative<QUrl>(check));
        QCOMPARE(std::get<QUrl>(check).toString(), opened);
    }
}

void TestUnitEditorRules::mailAddresses_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("opened");  // "" refused
    // Only a single plain address is opened, as mailto: followed by the address.
    QTest::newRow("plain") << u"zhang.san@example.com"_qs << u"mailto:zhang.san@example.com"_qs;
    QTest::newRow("plus and dash") << u"a+b-c@mail.example.cn"_qs << u"mailto:a+b-c@mail.example.cn"_qs;
    // A query, header, second address or existing scheme is refused, as is an address with no @,
    // two @, blanks, or nothing on one side of the @.
    QTest::newRow("attachment query") << u"a@example.com?attach=/etc/passwd"_qs << QString();
    QTest::newRow("second address") << u"a@example.com,b@example.com"_qs << QString();
    QTest::newRow("header") << u"a@example.com&cc=x@y.z"_qs << QString();
    QTest::newRow("mailto already") << u"mailto:a@example.com"_qs << QString();
    QTest::newRow("no at") << u"example.com"_qs << QString();
    QTest::newRow("two ats") << u"a@b@example.com"_qs << QString();
    QTest::newRow("blank inside") << u"a b@example.com"_qs << QString();
    QTest::newRow("trailing blank") << u"a@example.com "_qs << QString();
    QTest::newRow("nothing before at") << u"@example.com"_qs << QString();
    QTest::newRow("nothing after at") << u"a@"_qs << QString();
    // clang-format on
}

void TestUnitEditorRules::mailAddresses()
{
    QFETCH(QString, box);
    QFETCH(QString, opened);
    const AddressCheck check = MailAddressToOpen(box);
    if (opened.isEmpty()) {
        QVERIFY(std::holds_alternative<QString>(check));
    } else {
        QVERIFY(std::holds_alternative<QUrl>(check));
        QCOMPARE(std::get<QUrl>(check).toString(), opened);
        // The scheme is checked apart from the text, so the URL itself parses as mailto.
        QCOMPARE(std::get<QUrl>(check).scheme(), u"mailto"_qs);
    }
}

void TestUnitEditorRules::buttonThresholds()
{
    QVERIFY(!WebButtonEnabled(u"abcd"_qs, true)); // more than 5 at load
    QVERIFY(WebButtonEnabled(u"abcd"_qs, false)); // more than 3 after leaving the box
    QVERIFY(!WebButtonEnabled(u"abc"_qs, false));
    QVERIFY(WebButtonEnabled(u"abcdef"_qs, true));
    QVERIFY(!MailButtonEnabled(u"a@b.c"_qs));
    QVERIFY(MailButtonEnabled(u"a@b.cn"_qs));
}

void TestUnitEditorRules::layoutFollowsTheScreen_data()
{
    QTest::addColumn<int>("twipsPerPixel");
    QTest::addColumn<int>("bannerHeight");
    QTest::addColumn<int>("numberRowTop");
    // The banner is 60 pixels in twips, 60 × 15 = 900 or 60 × 12 = 720, and the number row starts
    // 300 twips below it.
    QTest::newRow("96 dpi") << 15 << 900 << 1200;
    QTest::newRow("120 dpi") << 12 << 720 << 1020;
}

void TestUnitEditorRules::layoutFollowsTheScreen()
{
    QFETCH(int, twipsPerPixel);
    QFETCH(int, bannerHeight);
    QFETCH(int, numberRowTop);
    // false gives the closed layout; the open layout below is compared with it.
    const UnitEditorLayout l = LayOutUnitEditor(kEditorDesignedWidth, twipsPerPixel, false);
    // The banner spans the full designed width from the top-left corner.
    QCOMPARE(l.banner, (TwipRect{0, 0, kEditorDesignedWidth, bannerHeight}));
    QCOMPARE(l.numberRow.top, numberRowTop);
    // The number row is centred: half the width the frame leaves free.
    QCOMPARE(l.numberRow.left, (kEditorDesignedWidth - kFrameWidth) / 2);
    // Fixed twip gaps stack the parts: 100 below the number row, 200 between the frames, 100
    // before the buttons and 800 under them.
    QCOMPARE(l.unitFrame.top, l.numberRow.bottom() + 100);
    QCOMPARE(l.contactFrame.top, l.unitFrame.bottom() + 200);
    QCOMPARE(l.buttonRow.top, l.contactFrame.bottom() + 100);
    QCOMPARE(l.buttonRow.left, l.numberRow.left);
    QCOMPARE(l.windowHeight, l.buttonRow.bottom() + 800);
    // The open layout is 735 twips taller but leaves the button row where it was.
    const UnitEditorLayout open = LayOutUnitEditor(kEditorDesignedWidth, twipsPerPixel, true);
    QCOMPARE(open.windowHeight - l.windowHeight, 735);
    QCOMPARE(open.buttonRow, l.buttonRow);
}

void TestUnitEditorRules::arrowMoves_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    // An empty target means the key moves nothing: at the grid's edges, in the mail box, or for a
    // key that is not an arrow.
    QTest::newRow("up in txtBZ") << u"txtBZ"_qs << int(Qt::Key_Up) << u"txtYHSJ"_qs;
    QTest::newRow("left in txtLXDZ") << u"txtLXDZ"_qs << int(Qt::Key_Left) << QString();
    QTest::newRow("right in TextPYM") << u"TextPYM"_qs << int(Qt::Key_Right) << QString();
    QTest::newRow("down in txtBZ") << u"txtBZ"_qs << int(Qt::Key_Down) << QString();
    QTest::newRow("down in txtDWMC") << u"txtDWMC"_qs << int(Qt::Key_Down) << u"TxtDWJC"_qs;
    QTest::newRow("down in TxtZH") << u"TxtZH"_qs << int(Qt::Key_Down) << u"TxtDS"_qs;
    QTest::newRow("right in TxtDS") << u"TxtDS"_qs << int(Qt::Key_Right) << u"TxtQZ"_qs;
    QTest::newRow("up in txtFAX") << u"txtFAX"_qs << int(Qt::Key_Up) << u"txtYZBM"_qs;
    QTest::newRow("right in txtYHSJ") << u"txtYHSJ"_qs << int(Qt::Key_Right) << u"TxtWEB"_qs;
    QTest::newRow("mail box takes no part") << u"TextMail"_qs << int(Qt::Key_Up) << QString();
    QTest::newRow("not an arrow") << u"txtDWMC"_qs << int(Qt::Key_Return) << QString();
    // clang-format on
}

void TestUnitEditorRules::arrowMoves()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, target);
    // The key travels through the table as int and is cast back to Qt::Key.
    QCOMPARE(ArrowKeyTarget(box, static_cast<Qt::Key>(key)), target);
}

RZ_TEST_MAIN(TestUnitEditorRules)
#include "tst_unit_editor_rules.moc"
