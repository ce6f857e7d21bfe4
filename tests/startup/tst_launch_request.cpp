// Reading requests from other programs: the comma-separated text, the rarizavezev:// address
// with its lenient Base64, and what a receiver makes of a text.
#include "rz_test.h"

#include "platform/gbk.h"
#include "startup/launch_request.h"
#include "printing/printing_session.h"
#include "startup/request_hand_over.h"

using namespace rz;

// Registering the three enum types as metatypes lets them serve as QTest::addColumn types and be
// read back by QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(rz::LaunchRequest::Mode)
Q_DECLARE_METATYPE(rz::ReceivedText::Kind)
Q_DECLARE_METATYPE(rz::RequestSource)

namespace {

using Mode = LaunchRequest::Mode;
using Kind = ReceivedText::Kind;

// Builds an address the way a sender would: the request is converted to GBK bytes, Base64-encoded
// with its padding, and appended to kRequestUrlScheme. The received rows then strip that padding
// or append a '/' to it.
QString url(const QString &request) { return kRequestUrlScheme + QString::fromLatin1(ToGbk(request).toBase64()); }

// A browser or a sender may leave the Base64 padding off.
QString unpadded(QString address)
{
    // Removes every trailing '=', so QUJDRA== becomes QUJDRA. An address with no padding comes
    // back unchanged.
    while (address.endsWith(QLatin1Char('=')))
        address.chop(1);
    return address;
}

// The unit's details in slot order.
QStringList slotsOf(const LaunchRequest &r)
{
    QStringList list;
    // Walks kUnitDetails in its own order, so position i of the list holds slot i + 1 and lines up
    // with what slotList builds.
    for (const UnitDetail detail : kUnitDetails)
        list << r.counterparty[detail];
    return list;
}

// Slots given as "n=text" pairs; every other slot empty.
QStringList slotList(std::initializer_list<std::pair<int, QString>> filled)
{
    // Starts from kUnitDetailCount empty strings. Slots are numbered from 1, so the pair {1, x}
    // fills index 0, and slot numbers must lie from 1 to kUnitDetailCount.
    QStringList list(kUnitDetailCount);
    for (const auto &[slot, text] : filled)
        list[slot - 1] = text;
    return list;
}

// A counterparty request with every field, the slots named after the field that carries them.
const QString kFullRequest = QStringLiteral("0,快递单,1,名称,简称,银行,帐号,国家,省份,地市,区镇,地址,邮编,联系人,手机,"
                                            "电话,传真,备注,12.50,不用,用途,带,逗号");

} // namespace

class TestLaunchRequest : public QObject {
    Q_OBJECT
private slots:
    // lastIndex is the expected LaunchRequest::lastIndex(). parse checks carriesFieldValues()
    // against lastIndex != 0, so a field list holding a single value counts as carrying none.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("closeFlag");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("lastIndex");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QStringList>("unitSlots");
        const QStringList none;
        const QStringList empty = slotList({});
        // One row per line, as tables read best.
        // clang-format off
        QTest::newRow("0,Doc,0,Name: last field is the purpose") << "0,Doc,0,Name" << Mode::Counterparty << "Doc" << "0" << none << 0 << "" << "Name" << empty;
        // The text gives the details in a different order from the slots: the third detail lands
        // in slot 10, the sixth in slot 8 and the ninth in slot 13. The field after the amount is
        // not checked by any column here.
        QTest::newRow("all 21 fields") << kFullRequest << Mode::Counterparty << "快递单" << "1" << none << 0 << "12.50" << "用途,带,逗号"
            << slotList({{1, "名称"}, {2, "简称"}, {10, "银行"}, {11, "帐号"}, {12, "国家"}, {8, "省份"}, {9, "地市"}, {13, "区镇"},
                         {3, "地址"}, {4, "邮编"}, {5, "联系人"}, {6, "手机"}, {7, "电话"}, {14, "传真"}, {15, "备注"}});
        // Nineteen fields: the fifteen details fill their slots, the last field 99 becomes the
        // purpose, and no amount is read because the text ends before it.
        QTest::newRow("cut after the amount") << "0,D,,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,99" << Mode::Counterparty << "D" << "" << none << 0 << "" << "99"
            << slotList({{1, "a"}, {2, "b"}, {10, "c"}, {11, "d"}, {12, "e"}, {8, "f"}, {9, "g"}, {13, "h"}, {3, "i"}, {4, "j"}, {5, "k"}, {6, "l"}, {7, "m"}, {14, "n"}, {15, "o"}});
        // Without a comma the whole text is the purpose and every other field stays empty.
        QTest::newRow("no comma: all purpose") << "a request without commas" << Mode::Counterparty << "" << "" << none << 0 << "" << "a request without commas" << empty;
        // A mode that does not read as a number falls back to Counterparty. Of the five fields,
        // the last one, Short, is the purpose, and only Name reaches slot 1.
        QTest::newRow("mode not a number") << "x,Doc,1,Name,Short" << Mode::Counterparty << "Doc" << "1" << none << 0 << "" << "Short" << slotList({{1, "Name"}});
        // Blanks around fields are not trimmed, in the template name and in the details alike.
        QTest::newRow("fields kept as written") << "0, Doc ,1, 名 称 ,x" << Mode::Counterparty << " Doc " << "1" << none << 0 << "" << "x" << slotList({{1, " 名 称 "}});
        // Mode 1 makes a field list: every field after the close flag is a value, and lastIndex is
        // the last value's index, 2 for three values.
        QTest::newRow("1,Doc,1,a,b,c") << "1,Doc,1,a,b,c" << Mode::FieldList << "Doc" << "1" << QStringList{"a", "b", "c"} << 2 << "" << "" << empty;
        // With only three fields, the third is taken as a value rather than a close flag. The flag
        // stays empty, and the single value leaves lastIndex at 0.
        QTest::newRow("1,Doc,0: one value, none applied") << "1,Doc,0" << Mode::FieldList << "Doc" << "" << QStringList{"0"} << 0 << "" << "" << empty;
        // With two fields, the second is a value and not a template name.
        QTest::newRow("1,Doc: the name is a value") << "1,Document name" << Mode::FieldList << "" << "" << QStringList{"Document name"} << 0 << "" << "" << empty;
        // Mode 2 also reads as a field list. Empty values, trailing ones included, are kept: the
        // five values give lastIndex 4.
        QTest::newRow("empty values kept") << "2,Doc,0,,x,,," << Mode::FieldList << "Doc" << "0" << QStringList{"", "x", "", "", ""} << 4 << "" << "" << empty;
        // A mode text with blanks and trailing characters still reads as a field list, and so does
        // the negative mode in the next row.
        QTest::newRow("mode 1.5 with blanks") << " 1 .5x,Doc,0,a,b" << Mode::FieldList << "Doc" << "0" << QStringList{"a", "b"} << 1 << "" << "" << empty;
        QTest::newRow("mode -1") << "-1,Doc,0,a,b" << Mode::FieldList << "Doc" << "0" << QStringList{"a", "b"} << 1 << "" << "" << empty;
        // Empty text yields a Counterparty request with every field empty.
        QTest::newRow("empty text") << "" << Mode::Counterparty << "" << "" << none << 0 << "" << "" << empty;
        // clang-format on
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        QFETCH(QString, templateName);
        QFETCH(QString, closeFlag);
        QFETCH(QStringList, values);
        QFETCH(int, lastIndex);
        QFETCH(QString, amount);
        QFETCH(QString, purpose);
        QFETCH(QStringList, unitSlots);
        const LaunchRequest r = ParseLaunchRequest(text);
        QCOMPARE(r.mode, mode);
        QCOMPARE(r.templateName, templateName);
        // closeAfterPrint is compared against CloseAfterPrintFlag of the expected text, so each
        // row only needs to give the raw flag field.
        QCOMPARE(r.closeAfterPrint, CloseAfterPrintFlag(closeFlag));
        QCOMPARE(r.values, values);
        QCOMPARE(r.lastIndex(), lastIndex);
        QCOMPARE(r.carriesFieldValues(), lastIndex != 0);
        QCOMPARE(r.amount, amount);
        QCOMPARE(r.purpose, purpose);
        QCOMPARE(slotsOf(r), unitSlots);
    }

    // A field list longer than the most a request carries keeps the first values only.
    void valueCountIsCapped()
    {
        // Three header fields, then kMaxRequestValues + 500 values numbered from 0. Values past
        // the cap are dropped rather than refused, so the last one kept is numbered
        // kMaxRequestValues - 1.
        QStringList fields{"1", "Doc", "0"};
        for (int i = 0; i < kMaxRequestValues + 500; ++i)
            fields << QString::number(i);
        const LaunchRequest r = ParseLaunchRequest(fields.join(QLatin1Char(',')));
        QCOMPARE(r.values.size(), kMaxRequestValues);
        QCOMPARE(r.lastIndex(), kMaxRequestValues - 1);
        QCOMPARE(r.values.last(), QString::number(kMaxRequestValues - 1));
    }

    // amountBox is what amountBoxText() gives: the amount read as a number with inner blanks
    // ignored, trailing text cut and trailing zeros dropped, so " 1 2.0 " gives 12 and abc gives
    // 0. closes is true for the rows whose flag starts with a positive number (1, 3x, 0.5), and
    // false for the empty, text, negative and zero rows.
    void amountAndCloseFlag_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("closeFlag");
        QTest::addColumn<bool>("closes");
        // clang-format off
        QTest::newRow("12.50") << "12.50" << "12.5" << "1" << true;
        QTest::newRow("empty") << "" << "0" << "" << false;
        QTest::newRow("abc") << "abc" << "0" << "abc" << false;
        QTest::newRow("3x") << "3x" << "3" << "3x" << true;
        QTest::newRow("blanks inside") << " 1 2.0 " << "12" << " 0.5 " << true;
        QTest::newRow("negative") << "-7.10" << "-7.1" << "-1" << false;
        QTest::newRow("zero") << "0.00" << "0" << "0" << false;
        // clang-format on
    }

    void amountAndCloseFlag()
    {
        QFETCH(QString, amount);
        QFETCH(QString, amountBox);
        QFETCH(QString, closeFlag);
        QFETCH(bool, closes);
        LaunchRequest r;
        r.amount = amount;
        QCOMPARE(r.amountBoxText(), amountBox);
        QCOMPARE(CloseAfterPrintFlag(closeFlag), closes);
    }

    // The rows show that DecodeBase64Text accepts a payload without padding, ignores a lone
    // leftover character (QUJDR gives ABC) and a trailing slash, lets a character outside the
    // alphabet shorten its group, decodes the bytes as GBK, and gives empty text for padding
    // alone.
    void decode_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("whole groups") << "QUJD" << "ABC";
        QTest::newRow("padded") << "QUJDRA==" << "ABCD";
        QTest::newRow("padding left off, 2 of 4") << "QUJDRA" << "ABCD";
        QTest::newRow("padding left off, 3 of 4") << "QUJDREU" << "ABCDE";
        QTest::newRow("one character left over") << "QUJDR" << "ABC";
        QTest::newRow("single trailing slash") << "QUJD/" << "ABC";
        QTest::newRow("foreign character shortens its group") << "QU!DREVG" << "A@DEF";
        QTest::newRow("GBK text") << "1cXI/Q==" << "张三";
        QTest::newRow("non-ASCII payload character") << "QU张REVG" << "ADEF";
        QTest::newRow("only padding") << "====" << "";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }

    void decode()
    {
        QFETCH(QString, payload);
        QFETCH(QString, text);
        QCOMPARE(DecodeBase64Text(payload), text);
    }

    // path, templateName and purpose stay empty in every row whose kind they do not apply to. The
    // clipboard column is read only by the rows that name the clipboard.
    void received_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RequestSource>("source");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("purpose");
        const RequestSource cmd = RequestSource::CommandLine, chan = RequestSource::Channel;
        const QString req = QStringLiteral("0,快递单,1,张三,张,工商银行");
        // clang-format off
        QTest::newRow("Show on the channel") << "Show" << chan << "" << Kind::Show << "" << "" << "";
        QTest::newRow("Show on the command line") << "Show" << cmd << "" << Kind::Dropped << "" << "" << "";
        QTest::newRow("show in lower case") << "show" << chan << "" << Kind::Dropped << "" << "" << "";
        // A plain request needs at least 16 characters: the 15-character text is dropped, and one
        // more character makes it a Print.
        QTest::newRow("15 characters") << "0,Doc,0,Name123" << chan << "" << Kind::Dropped << "" << "" << "";
        QTest::newRow("16 characters") << "0,Doc,0,Name1234" << chan << "" << Kind::Print << "" << "Doc" << "Name1234";
        QTest::newRow("empty") << "" << cmd << "" << Kind::Dropped << "" << "" << "";
        // A text ending in .vqx, in any letter case and with surrounding blanks trimmed, is taken
        // as a template path rather than as a request.
        QTest::newRow("template path") << "/home/u/快递单.vqx" << cmd << "" << Kind::TemplateFile << "/home/u/快递单.vqx" << "" << "";
        QTest::newRow("short template path") << "a.VQX" << chan << "" << Kind::TemplateFile << "a.VQX" << "" << "";
        QTest::newRow("template path with blanks around") << "  /t/a.vqx  " << chan << "" << Kind::TemplateFile << "/t/a.vqx" << "" << "";
        // A file: address becomes a local path with its percent escapes decoded; here %20 turns
        // into a blank.
        QTest::newRow("file address") << "file:///home/u/%E5%BF%AB%20x.vqx" << cmd << "" << Kind::TemplateFile << "/home/u/快 x.vqx" << "" << "";
        // An address is decoded and then read as a request. The scheme matches in any letter case,
        // and a trailing slash is ignored, even on a payload without padding.
        QTest::newRow("address") << url(req) << cmd << "" << Kind::Print << "" << "快递单" << "工商银行";
        QTest::newRow("address in capitals") << url(req).replace("rarizavezev", "RARIZAVEZEV") << chan << "" << Kind::Print << "" << "快递单" << "工商银行";
        QTest::newRow("address with trailing slash") << url(req) + "/" << chan << "" << Kind::Print << "" << "快递单" << "工商银行";
        QTest::newRow("address without padding, trailing slash") << unpadded(url("0,Doc,1,Name,Shop")) + "/" << chan << "" << Kind::Print << "" << "Doc" << "Shop";
        // A decoded address stays a Print even when its text looks like a template path; the path
        // only ends up as the purpose.
        QTest::newRow("address decoding to a template path") << url("0,Doc,1,/tmp/evil.vqx") << chan << "" << Kind::Print << "" << "Doc" << "/tmp/evil.vqx";
        // A payload of characters outside the alphabet still counts as Print, with an empty
        // template name and purpose, unlike empty text, which is dropped.
        QTest::newRow("bad Base64 payload") << "rarizavezev://!!!!!!!!" << chan << "" << Kind::Print << "" << "" << "";
        // The word clipboard, in any case and with blanks trimmed, stands for the clipboard's
        // text, which is then read as a request or a template path. An empty clipboard, the longer
        // word clipboards, and a clipboard holding Show are all dropped.
        QTest::newRow("clipboard request") << " ClipBoard " << chan << req << Kind::Print << "" << "快递单" << "工商银行";
        QTest::newRow("clipboard template path") << "clipboard" << cmd << "/t/b.vqx" << Kind::TemplateFile << "/t/b.vqx" << "" << "";
        QTest::newRow("empty clipboard") << "CLIPBOARD" << chan << "" << Kind::Dropped << "" << "" << "";
        QTest::newRow("clipboards is a plain text") << "clipboards" << chan << req << Kind::Dropped << "" << "" << "";
        QTest::newRow("clipboard holding Show") << "clipboard" << chan << "Show" << Kind::Dropped << "" << "" << "";
        // clang-format on
    }

    void received()
    {
        QFETCH(QString, text);
        QFETCH(RequestSource, source);
        QFETCH(QString, clipboard);
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QString, templateName);
        QFETCH(QString, purpose);
        // The clipboard is supplied as a callable that returns the row's clipboard column,
        // captured by reference.
        const ReceivedText r = ReadReceivedText(text, source, [&clipboard] { return clipboard; });
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.templatePath, path);
        QCOMPARE(r.request.templateName, templateName);
        QCOMPARE(r.request.purpose, purpose);
    }

    // The same request arrives whole whether it comes as text or as an address, with the
    // payload's padding or a browser's "/" or not.
    void addressCarriesTheWholeRequest()
    {
        // The plain parse is the reference. Both the padded address and the same address with a
        // trailing slash must give identical slots and purpose, and the amount 12.50 as written.
        const LaunchRequest plain = ParseLaunchRequest(kFullRequest);
        for (const QString &address : {url(kFullRequest), url(kFullRequest) + "/"}) {
            const ReceivedText r = ReadReceivedText(address, RequestSource::Channel, {});
            QCOMPARE(r.kind, Kind::Print);
            QCOMPARE(slotsOf(r.request), slotsOf(plain));
            QCOMPARE(r.request.purpose, plain.purpose);
            QCOMPARE(r.request.amount, QStringLiteral("12.50"));
        }
    }

    // What the printing window takes: a unit request brings its unit and no values, a field
    // list its values and no unit; both print one document for no unit of the list.
    void printingRequest()
    {
        // For the unit request, close flag 1 sets closeAfterPrint, the amount 12.50 arrives as
        // 12.5 (the same form amountBoxText gives), the purpose keeps its commas, the details go
        // to the counterparty, and values stay empty.
        const PrintingHandOver unit = PrintingRequestFrom(ParseLaunchRequest(kFullRequest));
        QCOMPARE(unit.request.templateName, QStringLiteral("快递单"));
        QVERIFY(unit.request.closeAfterPrint);
        QCOMPARE(unit.request.amountText, QStringLiteral("12.5"));
        QCOMPARE(unit.request.purpose, QStringLiteral("用途,带,逗号"));
        QCOMPARE(unit.request.values, QStringList());
        QCOMPARE(unit.counterparty.name, QStringLiteral("名称"));
        QCOMPARE(unit.counterparty.remark, QStringLiteral("备注"));
        QCOMPARE(unit.origin, HandOverOrigin::OutsideRequest);

        // For the field list, close flag 0 leaves closeAfterPrint off, the empty amount gives 0,
        // the two values make lastIndex 1 and so carry field values, and no counterparty name is
        // set.
        const PrintingHandOver list = PrintingRequestFrom(ParseLaunchRequest("1,Doc,0,a,b"));
        QVERIFY(!list.request.closeAfterPrint);
        QCOMPARE(list.request.amountText, QStringLiteral("0"));
        QCOMPARE(list.request.values, (QStringList{"a", "b"}));
        QVERIFY(list.request.carriesFieldValues());
        QCOMPARE(list.counterparty.name, QString());

        // The session a request opens keeps a hand-over of its own in place of an earlier unit's,
        // and is the request's: no unit's usual document is stored.
        PrintingHandOver earlier;
        // This earlier hand-over has a unit name and customer number. Taking the request's
        // hand-over must clear the name and the usual-document customer, set printCount to 1 and
        // mark the session as opened by a request.
        earlier.counterparty.name = QStringLiteral("先前的单位");
        earlier.customerNumber = QStringLiteral("S00001");
        PrintingSession session(earlier);
        session.takeHandOver(unit, HandOverFill::KeepFields, QStringLiteral("快递单"));
        QCOMPARE(session.handOver().counterparty.name, QString());
        QCOMPARE(session.handOver().printCount, 1);
        QVERIFY(session.openedByRequest());
        QCOMPARE(session.usualDocumentCustomer(), QString());
    }

    // HandOverText joins the arguments with blanks and sends Show when there are none. It makes a
    // relative template path absolute against the given folder, so ../t/x.vqx from /work/start
    // gives /work/t/x.vqx, and it keeps absolute paths and file addresses as written.
    void handOverText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("none") << QStringList() << "Show";
        QTest::newRow("one request") << QStringList{"0,Doc,1,a b"} << "0,Doc,1,a b";
        QTest::newRow("joined by blanks") << QStringList{"0,Doc,1,a", "b"} << "0,Doc,1,a b";
        QTest::newRow("relative template") << QStringList{"../t/x.vqx"} << "/work/t/x.vqx";
        QTest::newRow("absolute template") << QStringList{"/a/x.vqx"} << "/a/x.vqx";
        QTest::newRow("file address kept") << QStringList{"file:///a/x.vqx"} << "file:///a/x.vqx";
        // clang-format on
    }

    void handOverText()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QCOMPARE(HandOverText(arguments, QStringLiteral("/work/start")), text);
    }
};

RZ_TEST_MAIN(TestLaunchRequest)
#include "tst_launch_request.moc"
