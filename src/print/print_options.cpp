/*
 * Converts the print options between the texts they are stored as and their typed values, keeps
 * them in Data.ini's unnamed section, writes the printer columns of a template's header row, and
 * reads, steps and filters the offset boxes' text. Readers go through LeadingNumber or
 * SettingNumber and map anything unexpected to a default instead of failing. Each StoredText gives
 * a text its reader maps back to the same value.
 */
#include "print/print_options.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "document/template_file.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rz {

AmountCapitalsFormat AmountCapitalsFormatOf(const QString &stored)
{
    // Only an exact 0, 1, 2 or 3 matches, and the cast relies on Format1..Format4 being 0..3: "3"
    // gives Format4, while "2.5" or "-1" gives None.
    const double v = LeadingNumber(stored);
    for (int i = 0; i <= 3; ++i)
        if (v == i)
            return static_cast<AmountCapitalsFormat>(i);
    return AmountCapitalsFormat::None;
}

MonthCapitalsFormat MonthCapitalsFormatOf(const QString &stored)
{
    return LeadingNumber(stored) == 1 ? MonthCapitalsFormat::Format2 : MonthCapitalsFormat::Format1;
}

QString StoredText(AmountCapitalsFormat format)
{
    // None is written as "-1", which matches none of 0..3 and so reads back as None.
    return format == AmountCapitalsFormat::None ? QStringLiteral("-1") : QString::number(static_cast<int>(format));
}

QString StoredText(MonthCapitalsFormat format) { return QString::number(static_cast<int>(format)); }

TemplatePrinter TemplatePrinterOf(const QString &stored)
{
    // SettingNumber rounds first, so "1.4" is Taken, "2" is TakenUnticked, and 0, a negative
    // number or an unreadable text is Ignored.
    const int n = SettingNumber(stored);
    if (n == 1)
        return TemplatePrinter::Taken;
    return n > 0 ? TemplatePrinter::TakenUnticked : TemplatePrinter::Ignored;
}

QString StoredText(TemplatePrinter use) { return QString::number(static_cast<int>(use)); }

int SettingNumber(const QString &text)
{
    const double v = LeadingNumber(text);
    // NaN, infinities and anything past ±32767 give 0: "40000" reads as 0. nearbyint in the
    // default rounding mode takes halves to even, so "2.5" gives 2.
    if (!std::isfinite(v) || std::fabs(v) > 32767)
        return 0;
    return static_cast<int>(std::nearbyint(v));
}

QStringList PaperChoices() { return {papers::Custom, papers::A4, papers::B4, papers::A3, papers::PrinterDefault}; }

QStringList QualityChoices()
{
    return {QStringLiteral("差"), QStringLiteral("一般"), QStringLiteral("好"), QStringLiteral("最好")};
}

PrintOptions ReadPrintOptionsIni(const QString &iniPath)
{
    auto key = [&iniPath](const char *name) {
        return ReadIniValue(iniPath, UnnamedSection, QString::fromLatin1(name));
    };
    PrintOptions o;
    o.printer.PRTname = key("Printer");
    o.printer.PRTPaperSize = key("Papersize");
    o.printer.PRTmod = key("DYZL");
    o.templatePrinter = TemplatePrinterOf(key("PRTMark"));
    // Only a number that rounds to exactly 1 turns these flags on; "2" leaves them off.
    o.emptyCellsOverwrite = SettingNumber(key("ImportDataMode")) == 1;
    o.DateCAP = MonthCapitalsFormatOf(key("DateCAP"));
    o.MoneyCAP = AmountCapitalsFormatOf(key("MoneyCAP"));
    o.keepsRecords = SettingNumber(key("Record")) == 1;
    return o;
}

void StorePrintOptionsIni(const QString &iniPath, const PrintOptions &o)
{
    auto put = [&](const char *key, const QString &value) {
        WriteIniValue(iniPath, UnnamedSection, QString::fromLatin1(key), value);
    };
    put("DateCAP", StoredText(o.DateCAP));
    put("MoneyCAP", StoredText(o.MoneyCAP));
    put("Printer", o.printer.PRTname);
    put("Papersize", o.printer.PRTPaperSize);
    put("DYZL", o.printer.PRTmod);
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    put("Record", flag(o.keepsRecords));
    put("PRTMark", StoredText(o.templatePrinter));
    put("ImportDataMode", flag(o.emptyCellsOverwrite));
}

void WriteTemplatePrinterColumns(const QString &templatePath, const PrintSettings &s)
{
    UpgradeTemplateSchema(templatePath); // an old file may lack the printer columns
    std::unique_ptr<SqlConnection> conn = SqlConnection::open(templatePath);
    // The offsets go in as the doubles of their single-precision values; only the row with xh
    // '0001' is updated.
    conn->execute(QStringLiteral("update TT set PRThpx = ?, PRThpy = ?, PRTzpx = ?, PRTzpy = ?, PRTotn = ?, "
                                 "PRTname = ?, PRTPaperSize = ?, PRTmod = ? where xh = '0001'"),
                  {Millimetres(s.PRThpx).value(), Millimetres(s.PRThpy).value(), Millimetres(s.PRTzpx).value(),
                   Millimetres(s.PRTzpy).value(), s.PRTotn, s.PRTname, s.PRTPaperSize, s.PRTmod});
    // No row changed means the template has no '0001' row, reported rather than leaving the
    // settings silently unwritten.
    if (conn->changes() == 0)
        throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("模板中没有表头记录。"));
}

double StrictOffsetNumber(const QString &text)
{
    // Anchored on both ends: "12", "12.", ".5" and "-0.5" pass; "", "-", ".", " 1" and "1e3" fail
    // and read as 0.
    static const QRegularExpression number(QStringLiteral(R"(^-?(\d+\.?\d*|\.\d+)$)"));
    if (!number.match(text).hasMatch())
        return 0;
    return text.toDouble();
}

QString OffsetText(Millimetres offset)
{
    // Offsets are singles: the shortest text that reads back as the same single.
    char buf[48];
    // to_chars with no precision writes the shortest text that parses back to the same value, so
    // an offset of 0.1 prints as "0.1", not its longer double expansion.
    const auto r = std::to_chars(buf, buf + sizeof buf, ToSingle(offset).value());
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString StepOffsetText(const QString &text, int step)
{
    // The clamp holds only in the step's direction: "60" stepped up gives "50", stepped down gives
    // "59"; an unreadable "abc" stepped up gives "1".
    double v = StrictOffsetNumber(text) + step;
    if (step > 0)
        v = std::min(v, 50.0);
    else
        v = std::max(v, -50.0);
    return OffsetText(Millimetres(v));
}

bool AcceptOffsetCharacter(const QString &text, int caret, QChar typed)
{
    // isDigit also accepts other scripts' digits; the check below 128 keeps only ASCII figures.
    if (typed.isDigit() && typed.unicode() < 128)
        return true;
    if (typed == QLatin1Char('-'))
        return caret == 0 && !text.startsWith(QLatin1Char('-'));
    // The position of "." is not checked, only that the text has none yet.
    if (typed == QLatin1Char('.'))
        return !text.contains(QLatin1Char('.'));
    return false;
}

} // namespace rz
