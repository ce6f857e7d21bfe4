#pragma once
// What this process holds in memory, read from /proc, for the benchmarks' memory figures.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace rz::bench {

// A field of /proc/self/status in KB: "VmHWM:" the peak resident size since the last reset,
// "VmRSS:" the resident size now.
inline qint64 StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace rz::bench
