#include "platform/profile_file.h"

#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSaveFile>

#include <optional>

namespace rz::profile {

namespace {
constexpr int kMaxValueBytes = 1023;
// Writers hold the lock for one short rewrite; a busy machine can keep one waiting a while.
constexpr int kLockWaitMs = 30000;

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QList<QByteArray> readLines(const QString &file, bool *ok)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    QList<QByteArray> lines = f.readAll().split('\n');
    for (auto &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Section name of a header line, or no value when the line is not a header.
std::optional<QString> sectionOf(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return FromGbk(t.mid(1, close - 1)).trimmed();
}

bool keyMatches(const QByteArray &line, const QString &key, QByteArray *valueOut)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    if (FromGbk(line.left(eq)).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (valueOut)
        *valueOut = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

QByteArray cutToLimit(QByteArray v)
{
    if (v.size() <= kMaxValueBytes)
        return v;
    v.truncate(kMaxValueBytes);
    // Do not leave half of a double-byte character behind.
    qsizetype i = 0;
    while (i < v.size()) {
        const auto c = static_cast<unsigned char>(v[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 >= v.size()) {
                v.truncate(i);
                break;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return v;
}

// Sets key = value in the section of the file's lines: the key's line where it is, else a new
// line after the section's last one that is not blank, else a new section at the end.
void setLine(QList<QByteArray> &lines, const QString &section, const QString &key, const QString &value)
{
    const QByteArray keyLine = ToGbk(key.trimmed()) + '=' + ToGbk(value);
    qsizetype sectionStart = -1; // index of the header line
    qsizetype insertAt = -1;     // after the section's last non-blank line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i])) {
            if (sectionStart >= 0)
                break;
            if (sameName(*s, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (keyMatches(lines[i], key, nullptr)) {
            lines[i] = keyLine;
            return;
        }
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    if (sectionStart < 0) {
        lines.append('[' + ToGbk(section) + ']');
        lines.append(keyLine);
    } else {
        lines.insert(insertAt, keyLine);
    }
}
} // namespace

QString Read(const QString &file, const QString &section, const QString &key)
{
    bool ok = false;
    const QList<QByteArray> lines = readLines(file, &ok);
    if (!ok)
        return {};
    bool inSection = false;
    for (const QByteArray &line : lines) {
        if (auto s = sectionOf(line)) {
            inSection = sameName(*s, section);
            continue;
        }
        QByteArray value;
        if (inSection && keyMatches(line, key, &value)) {
            if (value.size() >= 2
                && ((value.startsWith('"') && value.endsWith('"')) || (value.startsWith('\'') && value.endsWith('\''))))
                value = value.mid(1, value.size() - 2);
            return FromGbk(cutToLimit(value));
        }
    }
    return {};
}

bool Write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return WriteValues(file, section, {{key, value}});
}

bool WriteValues(const QString &file, const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // A line break would end the line early and let the rest become lines (or sections) of
    // their own; the file has no escape for it that other readers would undo.
    if (holdsLineBreak(section))
        return false;
    for (const auto &[key, value] : values)
        if (holdsLineBreak(key) || holdsLineBreak(value))
            return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Reading, changing and writing the file is one step for every process writing it.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    bool readable = false;
    QList<QByteArray> lines = readLines(file, &readable);
    // Never replace a file we could not read with one holding only these keys.
    if (!readable && QFileInfo::exists(file))
        return false;
    for (const auto &[key, value] : values)
        setLine(lines, section, key, value);

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &l : lines)
        out.write(l + "\r\n");
    return out.commit();
}

} // namespace rz::profile
