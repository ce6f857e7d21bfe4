// The stored texts of the field properties, diminish, JJ and the paper size: what each reads as,
// and that a load and a save give the file back its own texts, odd ones included.
#include "rz_test.h"

#include "document/document_name.h"
#include "document/field_properties.h"
#include "document/template_file.h"
#include "document/template_model.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"

#include <QFile>
#include <QTest>

#include <type_traits>
#include <utility>

using namespace rz;

// Readers get lengths, switches and alignments, never the text to parse again.
static_assert(std::is_same_v<decltype(std::declval<FieldProperties &>().MarginL.value()), const Millimetres &>);
// A switch column such as LineD reads as a Switch, and the header's paper width WH reads as
// Millimetres, each handed out by const reference.
static_assert(std::is_same_v<decltype(std::declval<FieldProperties &>().LineD.value()), const Switch &>);
static_assert(std::is_same_v<decltype(std::declval<TemplateHeader &>().WH.value()), const Millimetres &>);
// LengthText has no implicit conversion to QString or double, so a caller must choose text() for
// the stored form or value() for the reading.
static_assert(!std::is_convertible_v<LengthText, QString>);
static_assert(!std::is_convertible_v<LengthText, double>);

namespace {

// Every stored text column of a field row, in the order the tests fill them.
QStringList fieldTextColumns()
{
    // diminish and JJ come first, then each FieldPropertyColumns entry in its table order;
    // eachColumnKeepsItsOwnText relies on this order when it reads the property columns from index
    // 2 onwards.
    QStringList columns{QStringLiteral("diminish"), QStringLiteral("JJ")};
    for (const FieldPropertyColumn &c : FieldPropertyColumns())
        columns << QString::fromLatin1(c.column);
    return columns;
}

// A copy of the shipped blank template with field 1 holding `fieldTexts` (one per column of
// fieldTextColumns) and the paper given by `width` and `height`.
QString templateWith(const test::TempProgramFolder &folder, const QVariantList &fieldTexts, const QVariant &width,
                     const QVariant &height)
{
    // The copy lives under the temporary program folder. Any file left by an earlier run is
    // removed first, because QFile::copy will not overwrite an existing file.
    const QString path = folder.file(QStringLiteral("Temp/odd.vqx"));
    QFile::remove(path);
    if (!QFile::copy(BlankTemplatePath(), path))
        qFatal("no blank template");
    // A copied file keeps the permissions of its source, so owner read and write are set before
    // the inserts and the update below write to it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto conn = SqlConnection::open(path);
    const QStringList columns = fieldTextColumns();
    // LB, position and size get fixed values. One ? placeholder per text column follows them,
    // bound in order to fieldTexts, so fieldTexts must hold exactly fieldTextColumns().size()
    // entries.
    conn->execute(QStringLiteral("insert into List (Id, LB, PX, PY, WH, HT, %1) values ('1', '输入框', 0, 0, 1200, "
                                 "375%2)")
                      .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())),
                  fieldTexts);
    // The paper size lives in the TT row whose xh is '0001', the same row that storedText reads
    // back.
    conn->execute(QStringLiteral("update TT set WH=?, HT=? where xh='0001'"), {width, height});
    return path;
}

// What the file holds in a column: "text:" and the text, or "null".
QString storedText(const QString &path, const QString &table, const QString &column)
{
    auto conn = SqlConnection::open(path);
    // TT rows are picked by xh and every other table by Id, matching the two rows that
    // templateWith writes.
    const QString where = table == QStringLiteral("TT") ? QStringLiteral("xh='0001'") : QStringLiteral("Id='1'");
    // typeof gives the storage class, so a text "0" is told apart from an integer 0 or a null. For
    // example, a stored " 3" comes back as "text: 3".
    SqlStatement st(*conn, QStringLiteral("select typeof(%1), %1 from %2 where %3").arg(column, table, where));
    // A missing row gives "no row", which matches no expected value in these tests, so the
    // comparison fails.
    if (!st.step())
        return QStringLiteral("no row");
    const QString type = st.value(0).toString();
    return type == QStringLiteral("null") ? type : type + QLatin1Char(':') + st.value(1).toString();
}

} // namespace

// Each slot that has a _data twin runs once for every row that its table adds.
class TestFieldProperties : public QObject {
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void oddTextsSurviveLoadAndSave_data();
    void oddTextsSurviveLoadAndSave();
    void eachColumnKeepsItsOwnText();
    void anEditedPropertyAloneChanges();
};

void TestFieldProperties::readings_data()
{
    // What the printer, the designer and the properties dialog have always made of a stored text.
    // One row per line, as tables read best.
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("millimetres"); // the leading number
    QTest::addColumn<bool>("on");            // above 0
    QTest::addColumn<bool>("ticked");        // whole part 1
    QTest::addColumn<HorizontalAlign>("horizontal");
    QTest::addColumn<VerticalAlign>("vertical");
    QTest::addColumn<bool>("shrink");        // exactly 1
    QTest::addColumn<QString>("whole");      // the whole text as a number; "-" for none
    using H = HorizontalAlign;
    using V = VerticalAlign;
    // The switch is on above 0 and ticked when the whole part is 1, so 1.50 is ticked but 2.5 and
    // 0.5 are not. For alignment, 1, 2 and 3 read as left, centre and right, 0 reads as unset, and
    // any other nonzero value, such as 2.5 or -1, reads as left.
    QTest::newRow("0")         << "0"        << 0.0  << false << false << H::Unset  << V::Top    << false << "0";
    QTest::newRow("1")         << "1"        << 1.0  << true  << true  << H::Left   << V::Top    << true  << "1";
    // An empty text reads as 0 everywhere, but it has no whole-text number.
    QTest::newRow("empty")     << ""         << 0.0  << false << false << H::Unset  << V::Top    << false << "-";
    QTest::newRow("2")         << "2"        << 2.0  << true  << false << H::Centre << V::Middle << false << "2";
    QTest::newRow("3")         << "3"        << 3.0  << true  << false << H::Right  << V::Bottom << false << "3";
    QTest::newRow("blank, 3")  << " 3"       << 3.0  << true  << false << H::Right  << V::Bottom << false << "3";
    QTest::newRow("3, blank")  << "3 "       << 3.0  << true  << false << H::Right  << V::Bottom << false << "3";
    QTest::newRow("tab, 1")    << "\t1"      << 1.0  << true  << true  << H::Left   << V::Top    << true  << "1";
    QTest::newRow("abc")       << "abc"      << 0.0  << false << false << H::Unset  << V::Top    << false << "-";
    // 3abc reads by its leading 3 everywhere except the whole-text reading, which the letters
    // defeat.
    QTest::newRow("3abc")      << "3abc"     << 3.0  << true  << false << H::Right  << V::Bottom << false << "-";
    QTest::newRow("1.50")      << "1.50"     << 1.5  << true  << true  << H::Left   << V::Top    << false << "1.5";
    QTest::newRow("1.0")       << "1.0"      << 1.0  << true  << true  << H::Left   << V::Top    << true  << "1";
    QTest::newRow("2.5")       << "2.5"      << 2.5  << true  << false << H::Left   << V::Top    << false << "2.5";
    QTest::newRow("0.5")       << "0.5"      << 0.5  << true  << false << H::Left   << V::Top    << false << "0.5";
    QTest::newRow("-1")        << "-1"       << -1.0 << false << false << H::Left   << V::Top    << false << "-1";
    // -0 counts as zero, so alignment stays Unset here, whereas -1 reads as left.
    QTest::newRow("-0")        << "-0"       << 0.0  << false << false << H::Unset  << V::Top    << false << "0";
    QTest::newRow("1e1")       << "1e1"      << 10.0 << true  << false << H::Left   << V::Top    << false << "10";
    // The leading number stops at the comma, but the whole-text reading takes the comma as a group
    // separator and gives 1234.
    QTest::newRow("grouped")   << "1,234"    << 1.0  << true  << true  << H::Left   << V::Top    << true  << "1234";
    // The leading number is 5, yet the whole-text reading takes the trailing minus as a sign and
    // gives -5.
    QTest::newRow("sign after") << "5-"      << 5.0  << true  << false << H::Left   << V::Top    << false << "-5";
    // No reading counts a full-width digit as a digit.
    QTest::newRow("wide digit") << "５"      << 0.0  << false << false << H::Unset  << V::Top    << false << "-";
    // clang-format on
}

void TestFieldProperties::readings()
{
    QFETCH(QString, text);
    QFETCH(double, millimetres);
    QFETCH(bool, on);
    QFETCH(bool, ticked);
    QFETCH(HorizontalAlign, horizontal);
    QFETCH(VerticalAlign, vertical);
    QFETCH(bool, shrink);
    QFETCH(QString, whole);

    // Every reader is built from the same text, so one row checks all seven readings of one stored
    // text.
    QCOMPARE(LengthText(text).value().value(), millimetres);
    QCOMPARE(SwitchText(text).value().on, on);
    QCOMPARE(SwitchText(text).value().ticked, ticked);
    QCOMPARE(HorizontalAlignText(text).value(), horizontal);
    QCOMPARE(VerticalAlignText(text).value(), vertical);
    QCOMPARE(ShrinkText(text).value(), shrink);
    // PitchText gives both the leading length and an optional whole-text number; an absent whole
    // number is shown as "-" to match the table.
    const Pitch pitch = PitchText(text).value();
    QCOMPARE(pitch.leading.value(), millimetres);
    QCOMPARE(pitch.whole ? QString::number(pitch.whole->value()) : QStringLiteral("-"), whole);
    // Whatever it reads as, the text stays as it came.
    QCOMPARE(LengthText(text).text(), text);
    QCOMPARE(SwitchText(text).text(), text);
    QCOMPARE(PitchText(text).text(), text);
}

void TestFieldProperties::oddTextsSurviveLoadAndSave_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("afterSave");
    // Each text goes into every field column and both paper columns, and must come back as exactly
    // that text. This includes texts whose readings would differ, such as 1.50, 01, +2 or 1e999.
    for (const char *text : {"0", "1", " 3", "3 ", "abc", "1.50", "2.5", "-1", "0.5", "1e1", "1,234", "５", "\t1", "-0",
                             "01", "+2", "1e999", "3abc"})
        QTest::newRow(text) << QVariant(QString::fromUtf8(text)) << QStringLiteral("text:") + QString::fromUtf8(text);
    // An empty QString is expected back as an empty text.
    QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("text:");
    // Null reads as "" and is written as "", as it always was.
    QTest::newRow("null") << QVariant() << QStringLiteral("text:");
}

void TestFieldProperties::oddTextsSurviveLoadAndSave()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, afterSave);
    test::TempProgramFolder folder;
    const QStringList columns = fieldTextColumns();
    QVariantList texts;
    // The same value fills every column, so one expected string checks them all.
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts << stored;
    const QString path = templateWith(folder, texts, stored, stored);

    // A read followed straight away by a write, with no edit between, must leave each column's
    // text as it was stored.
    const TemplateDocument loaded = ReadTemplateFile(path);
    WriteTemplateFile(path, loaded);
    for (const QString &column : columns)
        QCOMPARE(storedText(path, QStringLiteral("List"), column), afterSave);
    QCOMPARE(storedText(path, QStringLiteral("TT"), QStringLiteral("WH")), afterSave);
    QCOMPARE(storedText(path, QStringLiteral("TT"), QStringLiteral("HT")), afterSave);
    // And a second round changes nothing more.
    QCOMPARE(ReadTemplateFile(path), loaded);
}

void TestFieldProperties::eachColumnKeepsItsOwnText()
{
    test::TempProgramFolder folder;
    const QStringList columns = fieldTextColumns();
    QVariantList texts;
    // Each column gets its own text, such as " 2.50x" for index 2. A swapped column therefore
    // shows as a mismatch, and the leading number, index plus 0.5, can still be read.
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts << QStringLiteral(" %1.50x").arg(i);
    // The paper texts carry a trailing blank and a unit suffix, yet they read as 210 and 99.5 by
    // their leading numbers.
    const QString path = templateWith(folder, texts, QStringLiteral("210.0 "), QStringLiteral(" 99.5mm"));

    const TemplateDocument loaded = ReadTemplateFile(path);
    // Field 1 is the row that templateWith inserted.
    const TemplateField &f = loaded.fields.value(1);
    QCOMPARE(f.diminish.text(), texts[0].toString());
    QCOMPARE(f.JJ.text(), texts[1].toString());
    // FieldPropertyColumns() gives a text accessor for each column; each is checked against texts
    // from index 2, the layout that fieldTextColumns uses.
    for (size_t i = 0; i < FieldPropertyColumns().size(); ++i)
        QCOMPARE(FieldPropertyColumns()[i].text(f.props), texts[qsizetype(i) + 2].toString());
    // The columns land on the members of their names.
    const FieldProperties &p = f.props;
    // The named members are checked against the texts of the columns with the same names, so a
    // table entry that points at the wrong member shows here. Prefix, Suffix and Format are plain
    // strings; the rest are wrappers read through text().
    const std::pair<const char *, QString> members[] = {
        {"NoPrint", p.NoPrint.text()},
        {"Prefix", p.Prefix},
        {"Suffix", p.Suffix},
        {"Format", p.Format},
        {"AlignLR", p.AlignLR.text()},
        {"AlignTB", p.AlignTB.text()},
        {"LineSpacing", p.LineSpacing.text()},
        {"LineL", p.LineL.text()},
        {"LineR", p.LineR.text()},
        {"LineU", p.LineU.text()},
        {"LineD", p.LineD.text()},
        {"LineLR", p.LineLR.text()},
        {"LineRL", p.LineRL.text()},
        {"MarginL", p.MarginL.text()},
        {"MarginR", p.MarginR.text()},
        {"MarginU", p.MarginU.text()},
        {"MarginD", p.MarginD.text()},
    };
    for (const auto &[column, text] : members)
        QCOMPARE(text, texts[columns.indexOf(QString::fromLatin1(column))].toString());
    // For LineSpacing at column index k, the stored " k.50x" reads as k + 0.5.
    QCOMPARE(p.LineSpacing.value().value(), columns.indexOf(QStringLiteral("LineSpacing")) + 0.5);
    // The paper size reads in twips, as millimetres times TwipsPerMm: 210 and 99.5 from "210.0 "
    // and " 99.5mm".
    QCOMPARE(loaded.paperWidth().value(), 210 * TwipsPerMm);
    QCOMPARE(loaded.paperHeight().value(), 99.5 * TwipsPerMm);

    // Written back unchanged, every odd text returns exactly, including the trailing blank on the
    // width and the unit on the height.
    WriteTemplateFile(path, loaded);
    for (qsizetype i = 0; i < columns.size(); ++i)
        QCOMPARE(storedText(path, QStringLiteral("List"), columns[i]), QStringLiteral("text:") + texts[i].toString());
    QCOMPARE(storedText(path, QStringLiteral("TT"), QStringLiteral("WH")), QStringLiteral("text:210.0 "));
    QCOMPARE(storedText(path, QStringLiteral("TT"), QStringLiteral("HT")), QStringLiteral("text: 99.5mm"));
}

void TestFieldProperties::anEditedPropertyAloneChanges()
{
    test::TempProgramFolder folder;
    const QStringList columns = fieldTextColumns();
    QVariantList texts;
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts << QStringLiteral("0 ");
    const QString path = templateWith(folder, texts, QStringLiteral("230"), QStringLiteral("127"));

    TemplateDocument doc = ReadTemplateFile(path);
    TemplateField &f = doc.fields[1];
    QCOMPARE(f.props.AlignLR.value(), HorizontalAlign::Unset);
    // of builds the stored text for an alignment; Right is stored as "3", as the expectation below
    // shows.
    f.props.AlignLR = HorizontalAlignText::of(HorizontalAlign::Right);
    QCOMPARE(f.props.AlignLR.value(), HorizontalAlign::Right);
    // A length can be assigned straight from a string; it keeps "2.50" as its stored form while
    // reading as 2.5.
    f.props.MarginL = QStringLiteral("2.50");
    QCOMPARE(f.props.MarginL.value().value(), 2.5);
    // Only the two edited columns may change. Every other column must keep "0 " with its blank, so
    // untouched texts are not rebuilt from their readings.
    WriteTemplateFile(path, doc);
    for (const QString &column : columns) {
        const QString expected = column == QStringLiteral("AlignLR")   ? QStringLiteral("text:3")
                                 : column == QStringLiteral("MarginL") ? QStringLiteral("text:2.50")
                                                                       : QStringLiteral("text:0 ");
        QCOMPARE(storedText(path, QStringLiteral("List"), column), expected);
    }
}

RZ_TEST_MAIN(TestFieldProperties)
#include "tst_field_properties.moc"
