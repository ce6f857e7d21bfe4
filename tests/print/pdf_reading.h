#pragma once
// Reading an arriving PDF in tests: page count and size (pdfinfo), words with their boxes
// (pdftotext -bbox), where the ink lies (pdftoppm), and waiting for the one a print queue writes.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace rz::test {

inline constexpr double kMmPerPt = 25.4 / 72.0;

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool havePoppler()
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-v")});
    return p.waitForFinished(10000) && p.error() != QProcess::FailedToStart;
}

inline int pdfPageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Size of page `page` in millimetres.
inline QSizeF pdfPageSizeMm(const QString &pdf, int page = 1)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                             QStringLiteral("-l"), QString::number(page), pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(page)).match(info);
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt);
}

struct PdfWord {
    QString text;
    QPointF topLeftMm;
    int page = 0;
};

// Every word with its box, page by page.
inline QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    int page = 0;
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.append(
            {m.captured(3), QPointF(m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt), page});
    }
    return words;
}

// The dark pixels of a region of one page, in millimetres, from a rendering at `dpi`; empty when
// the region is blank. Print queues may turn text into outlines, so positions are read from ink.
inline QRectF inkBox(const QString &pdf, int page, const QRectF &regionMm, int dpi, const QString &scratch)
{
    const double px = dpi / 25.4;
    const int x = int(regionMm.x() * px), y = int(regionMm.y() * px);
    const QString stem = scratch + QStringLiteral("/ink");
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
             QStringLiteral("-x"), QString::number(x), QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"),
             QString::number(int(regionMm.width() * px)), QStringLiteral("-H"),
             QString::number(int(regionMm.height() * px)), pdf, stem});
    QImage img(stem + QStringLiteral(".pgm"));
    QFile::remove(stem + QStringLiteral(".pgm"));
    if (img.isNull())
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

// Where cups-pdf writes the PDFs of the RZ-PDF queue (scripts/setup_cups.sh).
// "l,t to r,b" of an ink box in millimetres, for failure messages.
inline QString inkText(const QRectF &box)
{
    return QStringLiteral("%1,%2 to %3,%4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
}

// Both corners of two ink boxes within `tolerance` millimetres.
inline bool sameCorners(const QRectF &a, const QRectF &b, double tolerance)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance
           && std::abs(a.right() - b.right()) < tolerance && std::abs(a.bottom() - b.bottom()) < tolerance;
}

inline QString cupsPdfOutDir()
{
    const QString env = qEnvironmentVariable("RZ_CUPS_OUT");
    if (!env.isEmpty())
        return env;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("Out ")) && !t.contains(QLatin1Char('$')))
                return t.mid(4).trimmed();
        }
    }
    return QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
}

// The PDF cups-pdf writes for the job titled `tag`, once it stops growing; "" after 90 s.
inline QString waitForJob(const QString &outDir, const QString &tag)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 90000) {
        const QFileInfoList files = QDir(outDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QFileInfo &f : files) {
            if (!f.fileName().contains(tag) || f.size() == 0)
                continue;
            const qint64 size = f.size();
            QThread::msleep(400);
            if (QFileInfo(f.filePath()).size() == size)
                return f.filePath();
        }
        QThread::msleep(200);
    }
    return {};
}

// A job title no other run shares, so that its PDF can be told apart in the output folder.
inline QString uniqueTag(const char *what)
{
    return QStringLiteral("rz%1%2x%3")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

} // namespace rz::test
