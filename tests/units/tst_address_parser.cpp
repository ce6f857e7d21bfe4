// The address paste as a pure function: cutting the clipboard text into pieces, and the eight
// boxes and five flags each pasted text gives, with each of the editor's two options.
#include "rz_test.h"

#include "units/address_parser.h"

using namespace rz;

// Registering AddressBoxes as a metatype lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(rz::AddressBoxes)

namespace {

// These pieces are shared by the three sample formats and by the expected boxes, so a row's input
// and its expectation cannot drift apart.
const QString kName = QStringLiteral("张三");
const QString kMobile = QStringLiteral("13912345678");
const QString kPhone = QStringLiteral("0571-87654321");
const QString kPost = QStringLiteral("310012");
const QString kStreet = QStringLiteral("文一路28号");

// The three accepted formats, as the 地址示例 message shows them.
const QString kFormat1 =
    kName + u" ，"_qs + kMobile + u" ，"_qs + kPhone + u" ，浙江省 杭州市 西湖区 "_qs + kStreet + u" ，"_qs + kPost;
// Format 2 puts the region first and the telephone before the mobile, with full-width commas
// followed by blanks as separators.
const QString kFormat2 = u"浙江省杭州市西湖区"_qs + kStreet + u"， "_qs + kPost + u" ， "_qs + kName + u"， "_qs
                         + kPhone + u" "_qs + kMobile;
// Format 3 has no telephone and no post code, and its mobile carries the 手机: label, which the
// parser must remove.
const QString kFormat3 = kName + u" 浙江省杭州市西湖区 "_qs + kStreet + u" 手机:"_qs + kMobile;

// The arguments follow the order in which the brace list fills the eight boxes, so every row reads
// from contact to address.
AddressBoxes boxes(const QString &contact, const QString &mobile, const QString &telephone, const QString &postCode,
                   const QString &province, const QString &city, const QString &district, const QString &address)
{
    return {contact, mobile, telephone, postCode, province, city, district, address};
}

// A failing row prints every box of both sides, since the == comparison alone would show nothing
// of the difference.
QString describe(const AddressBoxes &b)
{
    return QStringLiteral("contact[%1] mobile[%2] tel[%3] post[%4] province[%5] city[%6] district[%7] address[%8]")
        .arg(b.contact, b.mobile, b.telephone, b.postCode, b.province, b.city, b.district, b.address);
}

} // namespace

class TestAddressParser : public QObject {
    Q_OBJECT
private slots:
    void splitsIntoPieces_data();
    void splitsIntoPieces();
    void pieceShortFollowsTheCutPiece();
    void workedFormats_data();
    void workedFormats();
    void furtherPastes_data();
    void furtherPastes();
    void flagsAfterAPaste();
    void labelledPieceReplacesItsBox();
    void findersReturnNothingOnceTaken();
    void districtFinderStripsTheCity();
    void helpTextShowsTheFormats();
    void provinceAndCityNamesComeFromData();
};

// The rows pin the cutting rules. CR LF, a lone LF and a lone CR each end a line. The U+0020
// blank, the full-width comma and the ASCII semicolon cut a line into pieces. The ASCII comma, the
// full-width semicolon, U+3000 and the tab never cut.
void TestAddressParser::splitsIntoPieces_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("three lines, CR LF") << u"a\r\nb\r\nc"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("lone LF cuts") << u"a\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("lone CR cuts") << u"a\rb"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("mixed line ends") << u"a\nb\r\nc\rd"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    // A doubled line end is not merged and leaves an empty piece, unlike the runs of blanks two
    // rows below.
    QTest::newRow("blank line gives an empty piece") << u"a\n\nb"_qs << QStringList{u"a"_qs, u""_qs, u"b"_qs};
    QTest::newRow("CR LF blank line") << u"a\r\n\r\nb"_qs << QStringList{u"a"_qs, u""_qs, u"b"_qs};
    QTest::newRow("comma blank semicolon") << u"A，B C;D"_qs << QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs};
    QTest::newRow("ASCII comma stays") << u"A,B"_qs << QStringList{u"A,B"_qs};
    QTest::newRow("full-width semicolon stays") << u"A；B"_qs << QStringList{u"A；B"_qs};
    QTest::newRow("full-width blank stays") << u"A\u3000B"_qs << QStringList{u"A\u3000B"_qs};
    QTest::newRow("tab stays") << u"A\tB"_qs << QStringList{u"A\tB"_qs};
    // Blanks next to a comma merge into that one cut, so no empty piece appears between them.
    QTest::newRow("blanks around a comma") << u"A ，B， C"_qs << QStringList{u"A"_qs, u"B"_qs, u"C"_qs};
    QTest::newRow("runs of blanks") << u"A    B"_qs << QStringList{u"A"_qs, u"B"_qs};
    // Two separators in a row are not merged and leave an empty piece, unlike runs of blanks.
    QTest::newRow("two commas") << u"A，，B"_qs << QStringList{u"A"_qs, u""_qs, u"B"_qs};
    QTest::newRow("two semicolons") << u"A;;B"_qs << QStringList{u"A"_qs, u""_qs, u"B"_qs};
    // The blank between A and U+3000 cuts. Neither the tab nor U+3000 counts as a blank, so each
    // stays inside its piece.
    QTest::newRow("only U+0020 is trimmed") << u"\tA \u3000"_qs << QStringList{u"\tA"_qs, u"\u3000"_qs};
    // clang-format on
}

void TestAddressParser::splitsIntoPieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(SplitPastedAddress(text), pieces);
}

// pieceShort reflects only the most recent piece: four characters set it and five clear it.
void TestAddressParser::pieceShortFollowsTheCutPiece()
{
    // Empty options and no starting boxes give a parser with every box empty.
    AddressPieceParser parser({});
    parser.submitPiece(u"四个字啊"_qs);
    QVERIFY(parser.flags().pieceShort);
    parser.submitPiece(u"五个字的啊"_qs);
    QVERIFY(!parser.flags().pieceShort);
    // Counted before labels are removed: "手机:" and the digits make a long piece.
    parser.submitPiece(u"手机:139"_qs);
    // "手机:139" has six characters, so the piece is not short even though only three digits remain
    // after the label.
    QVERIFY(!parser.flags().pieceShort);
}

// Each of the three formats is paired with all four option combinations. Bit 0 of options is
// addressHoldsRegion and bit 1 is keepRegionEndings. For example, options 3 expects 浙江省, 杭州市, and
// an address of 浙江省杭州市西湖区 followed by the street.
void TestAddressParser::workedFormats_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("addressHoldsRegion");
    QTest::addColumn<bool>("keepRegionEndings");
    QTest::addColumn<AddressBoxes>("expected");

    // The telephone box is expected with a trailing blank, because telephone pieces are appended
    // with a blank after each one.
    const QString tel = kPhone + u' ';
    const struct {
        const char *name;
        QString text;
    } formats[] = {{"format 1", kFormat1}, {"format 2", kFormat2}, {"format 3", kFormat3}};
    for (const auto &f : formats) {
        // Format 3 carries no telephone and no post code, so those two boxes stay empty in its
        // rows.
        const QString telephone = f.text == kFormat3 ? QString() : tel;
        const QString post = f.text == kFormat3 ? QString() : kPost;
        for (int options = 0; options < 4; ++options) {
            const bool region = options & 1;
            const bool endings = options & 2;
            const QString province = endings ? u"浙江省"_qs : u"浙江"_qs;
            const QString city = endings ? u"杭州市"_qs : u"杭州"_qs;
            // With the region option, the address holds the region joined without blanks, even for
            // format 1, where the pasted text separates its parts.
            const QString address = region ? u"浙江省杭州市西湖区"_qs + kStreet : kStreet;
            QTest::addRow("%s, 地址含省市区 %d, 包含省市 %d", f.name, region, endings)
                << f.text << region << endings
                << boxes(kName, kMobile, telephone, post, province, city, u"西湖区"_qs, address);
        }
    }
    // The same texts as Linux clipboards give them, one part per line.
    QTest::newRow("format 1 over LF lines")
        << QString(kFormat1).replace(u" ，"_qs, u"\n"_qs) << false << false
        << boxes(kName, kMobile, tel, kPost, u"浙江"_qs, u"杭州"_qs, u"西湖区"_qs, kStreet);
    // Here the full-width commas become CR LF while the blanks after them remain. The expected
    // boxes match the options-0 row of format 2.
    QTest::newRow("format 2 over CR LF lines")
        << QString(kFormat2).replace(u"，"_qs, u"\r\n"_qs) << false << false
        << boxes(kName, kMobile, tel, kPost, u"浙江"_qs, u"杭州"_qs, u"西湖区"_qs, kStreet);
    // clang-format on
}

void TestAddressParser::workedFormats()
{
    QFETCH(QString, text);
    QFETCH(bool, addressHoldsRegion);
    QFETCH(bool, keepRegionEndings);
    QFETCH(AddressBoxes, expected);
    // The options brace list passes addressHoldsRegion first and keepRegionEndings second.
    const AddressBoxes got = ParsePastedAddress(text, {addressHoldsRegion, keepRegionEndings}).boxes;
    QVERIFY2(got == expected, qPrintable(describe(got) + u"\n expected "_qs + describe(expected)));
}

// Every row here is parsed with default options, so province and city lose their 省 and 市 endings.
void TestAddressParser::furtherPastes_data()
{
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<AddressBoxes>("expected");
    // none marks a box the paste leaves untouched.
    const QString none;
    // The first 11-digit number fills the mobile box. A second one is appended to the telephone,
    // followed by a blank.
    QTest::newRow("second 11-digit number is a telephone")
        << u"13912345678，13800000000"_qs << boxes(none, kMobile, u"13800000000 "_qs, none, none, none, none, none);
    // Digit count decides the box. Five digits go to the address, six replace the post code so the
    // last one wins, and seven or more, hyphenated too, are appended to the telephone in order.
    QTest::newRow("5 digits go to the address") << u"12345"_qs << boxes(none, none, none, none, none, none, none, u"12345"_qs);
    QTest::newRow("6 digits replace the post code")
        << u"100000 310012"_qs << boxes(none, none, none, kPost, none, none, none, none);
    QTest::newRow("7 to 10 digits and longer go to the telephone")
        << u"8765432 0571-87654321"_qs
        << boxes(none, none, u"8765432 0571-87654321 "_qs, none, none, none, none, none);
    // Only ASCII digits count as a number, so full-width digits are treated as plain text.
    QTest::newRow("full-width digits are no number")
        << u"１３９１２３４５６７８"_qs << boxes(none, none, none, none, none, none, none, u"１３９１２３４５６７８"_qs);
    // A two- or three-character piece fills the contact. Once the contact is taken, a later short
    // piece goes to the address.
    QTest::newRow("three-character name, then a short piece to the address")
        << u"张三丰 李四"_qs << boxes(u"张三丰"_qs, none, none, none, none, none, none, u"李四"_qs);
    QTest::newRow("two-character name, then two characters to the address")
        << u"张三 李四"_qs << boxes(u"张三"_qs, none, none, none, none, none, none, u"李四"_qs);
    // A one-character contact leaves room, so the next one-character piece joins it.
    QTest::newRow("one character then one more joins the contact")
        << u"张 三"_qs << boxes(u"张三"_qs, none, none, none, none, none, none, none);
    QTest::newRow("five-character name goes to the address")
        << u"欧阳娜娜娜"_qs << boxes(none, none, none, none, none, none, none, u"欧阳娜娜娜"_qs);
    // A municipality fills the city box without 市 and leaves the province empty.
    QTest::newRow("municipality with district and street")
        << u"北京市朝阳区建国路88号"_qs << boxes(none, none, none, none, none, u"北京"_qs, u"朝阳区"_qs, u"建国路88号"_qs);
    // An autonomous region keeps its full name, 自治区 included, as the province.
    QTest::newRow("autonomous region, city, district")
        << u"新疆维吾尔自治区乌鲁木齐市天山区解放路1号"_qs
        << boxes(none, none, none, none, u"新疆维吾尔自治区"_qs, u"乌鲁木齐"_qs, u"天山区"_qs, u"解放路1号"_qs);
    QTest::newRow("province label with full-width colon")
        << u"省：浙江"_qs << boxes(none, none, none, none, u"浙江"_qs, none, none, none);
    // The 市: label is removed, but the short rest is routed like an unlabelled name and so lands
    // in the contact.
    QTest::newRow("city label with colon, short rest becomes the contact")
        << u"市:杭州"_qs << boxes(u"杭州"_qs, none, none, none, none, none, none, none);
    QTest::newRow("收货地址 and full-width colon")
        << u"收货地址：文一路28号"_qs << boxes(none, none, none, none, none, none, none, kStreet);
    // Both copies of the 国家 label are removed before the rest goes to the address.
    QTest::newRow("国家 twice") << u"国家国家中国大陆地区"_qs
                              << boxes(none, none, none, none, none, none, none, u"中国大陆地区"_qs);
    QTest::newRow("labelled mobile") << u"手机:13912345678"_qs << boxes(none, kMobile, none, none, none, none, none, none);
    QTest::newRow("labelled telephone appends")
        << u"联系电话：0571-87654321"_qs << boxes(none, none, kPhone + u' ', none, none, none, none, none);
    QTest::newRow("labelled post code") << u"邮编:310012"_qs << boxes(none, none, none, kPost, none, none, none, none);
    // A long piece is not matched against labels, so it goes to the address whole.
    QTest::newRow("label word inside a long piece goes to the address")
        << u"固定电话:0571-87654321"_qs
        << boxes(none, none, none, none, none, none, none, u"固定电话:0571-87654321"_qs);
    // With no district, the city box receives 浙江省杭州 and the province stays empty.
    QTest::newRow("province and city without district")
        << u"浙江省杭州市"_qs << boxes(none, none, none, none, none, u"浙江省杭州"_qs, none, none);
    // Once province and city are taken from their own pieces, a piece beginning with a district
    // goes whole to the address.
    QTest::newRow("district after province and city goes whole to the address")
        << u"浙江省 杭州市 西湖区文一路28号"_qs
        << boxes(none, none, none, none, u"浙江"_qs, u"杭州"_qs, none, u"西湖区文一路28号"_qs);
    // The first province in the text is taken, even though 浙江 appears later in the street.
    QTest::newRow("earliest province wins")
        << u"江苏南京市鼓楼区浙江路1号"_qs
        << boxes(none, none, none, none, u"江苏"_qs, u"南京"_qs, u"鼓楼区"_qs, u"浙江路1号"_qs);
    QTest::newRow("empty pieces are ignored") << u";;，，\n\n"_qs << boxes(none, none, none, none, none, none, none, none);
    // clang-format on
}

void TestAddressParser::furtherPastes()
{
    QFETCH(QString, text);
    QFETCH(AddressBoxes, expected);
    const AddressBoxes got = ParsePastedAddress(text, {}).boxes;
    QVERIFY2(got == expected, qPrintable(describe(got) + u"\n expected "_qs + describe(expected)));
}

// Flags show which boxes remain open after a full paste.
void TestAddressParser::flagsAfterAPaste()
{
    const AddressPasteFlags f1 = ParsePastedAddress(kFormat1, {}).flags;
    QVERIFY(!f1.provincePending && !f1.cityPending && !f1.districtPending);
    QVERIFY(f1.contactPending); // a two-character name leaves room
    QVERIFY(!f1.pieceShort);    // the last piece, the post code, has 6 characters

    // A three-character name fills the contact. Nothing regional is found, so all three region
    // flags stay pending.
    const AddressPasteFlags three = ParsePastedAddress(u"张三丰"_qs, {}).flags;
    QVERIFY(!three.contactPending);
    QVERIFY(three.provincePending && three.cityPending && three.districtPending);
    QVERIFY(three.pieceShort);

    const AddressPasteFlags cityOnly = ParsePastedAddress(u"浙江省杭州市"_qs, {}).flags;
    QVERIFY(!cityOnly.provincePending && !cityOnly.cityPending);
    QVERIFY(cityOnly.districtPending);
}

// A labelled telephone replaces the box's earlier content rather than appending to it, and it is
// stored without a trailing blank.
void TestAddressParser::labelledPieceReplacesItsBox()
{
    AddressBoxes start;
    start.telephone = u"0571-11111111 "_qs;
    // A parser built with starting boxes continues onto their existing content.
    AddressPieceParser parser({}, start);
    parser.submitPiece(u"手机电话13912345678"_qs);
    QCOMPARE(parser.boxes().telephone, kMobile);
}

// The province finder returns the earliest match, dropping 省 but keeping 自治区. The city finder
// needs a 市 after the name. An unknown seven-character name before 市 gives nothing.
void TestAddressParser::findersReturnNothingOnceTaken()
{
    AddressPieceParser parser({});
    QCOMPARE(parser.findProvinceName(u"浙江省宁夏回族自治区"_qs), u"浙江"_qs);
    QCOMPARE(parser.findProvinceName(u"宁夏回族自治区银川市"_qs), u"宁夏回族自治区"_qs);
    QCOMPARE(parser.findProvinceName(u"内蒙古呼和浩特"_qs), u"内蒙古"_qs);
    QCOMPARE(parser.findCityName(u"上海市浦东新区"_qs), u"上海"_qs);
    QCOMPARE(parser.findCityName(u"北京深圳市"_qs), u"深圳"_qs); // later in the list replaces earlier
    QCOMPARE(parser.findCityName(u"北京"_qs), QString());        // no 市, no city
    QCOMPARE(parser.findCityName(u"一二三四五六七市"_qs), QString());
    // flags() returns a writable reference. Clearing the pending flags makes every finder return
    // an empty result.
    parser.flags().provincePending = false;
    parser.flags().cityPending = false;
    parser.flags().districtPending = false;
    QCOMPARE(parser.findProvinceName(u"浙江"_qs), QString());
    QCOMPARE(parser.findCityName(u"杭州市"_qs), QString());
    QString text = u" 西湖区 "_qs;
    QCOMPARE(parser.findDistrictName(text), QString());
    QCOMPARE(text, u"西湖区"_qs); // the text is still trimmed
}

// The district finder removes the known city and its 市 from the front of the text in place before
// looking for a district.
void TestAddressParser::districtFinderStripsTheCity()
{
    AddressBoxes start;
    start.city = u"杭州"_qs;
    AddressPieceParser parser({}, start);
    QString text = u"杭州市余杭区良渚镇"_qs;
    QCOMPARE(parser.findDistrictName(text), u"余杭区"_qs); // 区 wins over 镇
    QCOMPARE(text, u"余杭区良渚镇"_qs);
    text = u"杭州西湖区"_qs;
    QCOMPARE(parser.findDistrictName(text), u"杭州西湖区"_qs); // the city without 市 is put back
    text = u"市"_qs;
    // A lone 市 leaves nothing to name a district.
    QCOMPARE(parser.findDistrictName(text), QString());
    text = u"广西壮族自治区南宁市"_qs;
    // A province followed by a city, with no district after them, gives no district.
    QCOMPARE(parser.findDistrictName(text), QString());
}

// The help text opens with the first heading. The other two headings follow after three line ends
// each, and every sample line appears somewhere in the text.
void TestAddressParser::helpTextShowsTheFormats()
{
    const QString help = AddressPasteHelpText();
    QVERIFY(help.startsWith(u"淘宝地址格式1：\n\n"_qs));
    QVERIFY(help.contains(u"\n\n\n淘宝地址格式2：\n\n"_qs));
    QVERIFY(help.contains(u"\n\n\n拍拍地址格式：\n\n"_qs));
    const QStringList samples = AddressPasteSampleLines();
    QCOMPARE(samples, (QStringList{kFormat1, kFormat2, kFormat3}));
    for (const QString &sample : samples)
        QVERIFY(help.contains(sample));
}

void TestAddressParser::provinceAndCityNamesComeFromData()
{
    // Every one of the 28 provinces and 7 special cities is known.
    const QStringList provinces = {u"四川"_qs, u"贵州"_qs,   u"广东"_qs,   u"浙江"_qs, u"福建"_qs, u"湖南"_qs,
                                   u"湖北"_qs, u"山东"_qs,   u"山西"_qs,   u"河南"_qs, u"河北"_qs, u"吉林"_qs,
                                   u"辽宁"_qs, u"黑龙江"_qs, u"安徽"_qs,   u"江苏"_qs, u"江西"_qs, u"海南"_qs,
                                   u"陕西"_qs, u"云南"_qs,   u"青海"_qs,   u"宁夏"_qs, u"甘肃"_qs, u"新疆"_qs,
                                   u"西藏"_qs, u"广西"_qs,   u"内蒙古"_qs, u"台湾"_qs};
    AddressPieceParser parser({});
    for (const QString &p : provinces)
        QCOMPARE(parser.findProvinceName(u"在"_qs + p), p);
    for (const QString &c : {u"北京"_qs, u"上海"_qs, u"天津"_qs, u"重庆"_qs, u"深圳"_qs, u"香港"_qs, u"澳门"_qs})
        QCOMPARE(parser.findCityName(u"是"_qs + c + u"某市"_qs), c);
}

RZ_TEST_MAIN(TestAddressParser)
#include "tst_address_parser.moc"
