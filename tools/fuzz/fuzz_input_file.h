#pragma once
// The readers take paths: each input is written to one file of the fuzzer's own, in memory when
// /dev/shm is there.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace rz::fuzz {

// The fuzzer's folder, gone when it ends.
struct InputFolder {
    QString path;
    InputFolder()
    {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        path = base + QStringLiteral("/rz_fuzz_") + QString::number(::getpid());
        QDir().mkpath(path);
    }
    ~InputFolder() { QDir(path).removeRecursively(); }
};

inline QString InputFile(const char *name, const uint8_t *data, size_t size)
{
    static const InputFolder folder;
    const QString path = folder.path + u'/' + QLatin1String(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
}

} // namespace rz::fuzz
