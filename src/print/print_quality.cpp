/*
 * Maps the four quality levels to one CUPS option pair chosen from what the printer offers.
 * QueryPrinterQuality runs lpoptions -l, ParsePrinterOptions keeps the cupsPrintQuality and
 * Resolution lines, and CupsQualityOptions picks from them. A failed run or a level out of range
 * gives an empty list.
 */
#include "print/print_quality.h"

#include <QProcess>

#include <algorithm>
#include <cmath>

namespace rz {

namespace {

// The leading figures of "300dpi" or "300x600dpi".
int dpiOf(const QString &resolution)
{
    qsizetype n = 0;
    while (n < resolution.size() && resolution.at(n).isDigit())
        ++n;
    // Stops at the first non-figure: "300x600dpi" gives 300. A value with no leading figures gives
    // 0 and sorts first.
    return resolution.left(n).toInt();
}

QStringList choicesOf(const QString &line)
{
    // From "Resolution/Output Resolution: 300dpi *600dpi" this gives ["300dpi", "600dpi"], with
    // the "*" that marks the current choice stripped. A line without a colon is split whole.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    QStringList out;
    for (QString v : line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (v.startsWith(QLatin1Char('*')))
            v.remove(0, 1);
        out << v;
    }
    return out;
}

} // namespace

QStringList CupsQualityOptions(int quality, const PrinterQualityChoices &choices)
{
    if (quality > -1 || quality < -4)
        return {};
    // -1 gives level 0, -4 gives level 3.
    const int level = -quality - 1; // 0 .. 3, lowest to highest
    // A printer offering a single choice is passed over here.
    if (choices.printQualities.size() > 1) {
        // IPP print-quality: 3 draft, 4 normal, 5 high.
        static const char *const byLevel[4] = {"Draft", "Normal", "High", "High"};
        static const char *const ippValue[4] = {"3", "4", "5", "5"};
        // The match ignores case. When the level's keyword is not offered, the resolutions are
        // tried instead.
        if (choices.printQualities.contains(QLatin1String(byLevel[level]), Qt::CaseInsensitive))
            return {QStringLiteral("print-quality"), QLatin1String(ippValue[level])};
    }
    if (choices.resolutions.size() > 1) {
        QStringList sorted = choices.resolutions;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return dpiOf(a) < dpiOf(b); });
        const int n = int(sorted.size());
        // Spreads the four levels over the sorted list. With 3 resolutions, levels 0..3 give
        // indexes 0, 1, 1, 2; with 2, they give 0, 0, 1, 1.
        const int index = int(std::lround(level * (n - 1) / 3.0));
        return {QStringLiteral("Resolution"), sorted.at(index)};
    }
    return {};
}

PrinterQualityChoices ParsePrinterOptions(const QString &output)
{
    PrinterQualityChoices c;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        // The key is the text before the first "/", trimmed and compared without case.
        const QString key = line.section(QLatin1Char('/'), 0, 0).trimmed();
        if (key.compare(QLatin1String("cupsPrintQuality"), Qt::CaseInsensitive) == 0)
            c.printQualities = choicesOf(line);
        else if (key.compare(QLatin1String("Resolution"), Qt::CaseInsensitive) == 0)
            c.resolutions = choicesOf(line);
    }
    return c;
}

PrinterQualityChoices QueryPrinterQuality(const QString &printer)
{
    if (printer.isEmpty())
        return {};
    QProcess p;
    // The name goes as one argument, never through a shell.
    p.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printer, QStringLiteral("-l")});
    // After 5 seconds without finishing, a crash or a nonzero exit, the result is no choices.
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return ParsePrinterOptions(QString::fromLocal8Bit(p.readAllStandardOutput()));
}

} // namespace rz
