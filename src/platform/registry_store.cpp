/*
 * Keeps registry-like keys and typed values in one JSON file of the user's. Each key is a
 * top-level member named by its lower-cased full path; its value names are lower-cased too, and
 * each value is an object of "type" and base64 "data". Reads call load() afresh without the lock,
 * while writes go through change(), which holds the lock file across load, edit and save. A file
 * that does not parse is renamed aside by load(), and the message is kept until
 * takeSetAsideNotice() hands it out.
 */
#include "platform/registry_store.h"

#include "platform/file_permissions.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <functional>

namespace rz {

namespace {
QString rootName(RegistryRoot r)
{
    switch (r) {
    case RegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    }
    // Reached only for a value outside the three roots, giving an empty name.
    return {};
}

// Key paths are case-insensitive; stored lower-cased with '\' separators.
QString keyId(RegistryRoot root, const QString &subKey)
{
    // For CurrentUser and "/Software/Foo/", this yields "hkey_current_user\software\foo".
    QString k = subKey;
    k.replace(u'/', u'\\');
    while (k.startsWith(u'\\'))
        k.remove(0, 1);
    while (k.endsWith(u'\\'))
        k.chop(1);
    return (rootName(root) + u'\\' + k).toLower();
}

// Writers hold the lock for one short rewrite; a busy machine can keep one waiting a while.
constexpr int kRegistryLockWaitMs = 30000;

QString &setAsideNotice()
{
    static QString notice;
    return notice;
}

// The store as a JSON object. A file that does not parse is never written over: it is renamed
// aside (registry.json.unreadable-<time>) and reported, and the store starts empty.
QJsonObject load()
{
    const QString path = RegistryStore::filePath();
    QFile f(path);
    // A missing or unopenable file is an empty store and is not renamed.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an object, such as an array, is treated like a parse failure and set
    // aside too.
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    const QString aside = path + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(path, aside)) {
        // Replaces any earlier notice not yet taken, so only the latest set-aside is reported.
        setAsideNotice() = QStringLiteral("注册表文件无法读取，已改名保存为：") + aside;
        qWarning("%s", qPrintable(setAsideNotice()));
    }
    return {};
}

bool save(const QJsonObject &o)
{
    const QString path = RegistryStore::filePath();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Applies only the owner permissions from file_permissions.h to the file that replaces the
    // store.
    f.setPermissions(OwnerOnlyPermissions); // per-user values, no one else's business
    f.write(QJsonDocument(o).toJson());
    return f.commit();
}

// Read, change and write the store as one step for every process using it.
bool change(const std::function<bool(QJsonObject &)> &edit)
{
    const QString path = RegistryStore::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kRegistryLockWaitMs))
        return false;
    QJsonObject all = load();
    // An edit reporting no change counts as success and leaves the file untouched.
    if (!edit(all))
        return true; // nothing to write
    return save(all);
}

} // namespace

QString RegistryStore::filePath()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/rarizavezev/registry.json");
}

// Reads without the lock, so a write in progress elsewhere may not be seen yet.
bool RegistryStore::keyExists(RegistryRoot root, const QString &subKey) { return load().contains(keyId(root, subKey)); }

namespace {
// Adds the key and every key along its path; true when something was added.
bool addKeyPath(QJsonObject &all, const QString &id)
{
    // For "hkey_current_user\software\foo", this adds "hkey_current_user",
    // "hkey_current_user\software" and the full id, each as an empty object when missing.
    const QStringList steps = id.split(u'\\');
    QString path;
    bool changed = false;
    for (const QString &p : steps) {
        path = path.isEmpty() ? p : path + u'\\' + p;
        if (!all.contains(path)) {
            all.insert(path, QJsonObject());
            changed = true;
        }
    }
    return changed;
}
} // namespace

bool RegistryStore::createKey(RegistryRoot root, const QString &subKey)
{
    const QString id = keyId(root, subKey);
    return change([&](QJsonObject &all) { return addKeyPath(all, id); });
}

std::optional<RegistryValue> RegistryStore::queryValue(RegistryRoot root, const QString &subKey,
                                                       const QString &valueName)
{
    const QJsonObject all = load();
    const QString id = keyId(root, subKey);
    if (!all.contains(id))
        return std::nullopt;
    const QJsonObject key = all.value(id).toObject();
    // Value names are lower-cased here as in setValue, so lookups ignore case; a missing value or
    // one that is not an object gives no value.
    const QJsonValue v = key.value(valueName.toLower());
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // A missing "type" reads as 0, and bad base64 decodes as far as it can.
    return RegistryValue{o.value(QStringLiteral("type")).toInt(),
                         QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1())};
}

bool RegistryStore::setValue(RegistryRoot root, const QString &subKey, const QString &valueName,
                             const RegistryValue &value)
{
    const QString id = keyId(root, subKey);
    return change([&](QJsonObject &all) {
        // The edit always reports a change, so the file is rewritten even when the value is
        // already the same.
        addKeyPath(all, id);
        QJsonObject key = all.value(id).toObject();
        QJsonObject v;
        v.insert(QStringLiteral("type"), value.type);
        v.insert(QStringLiteral("data"), QString::fromLatin1(value.data.toBase64()));
        key.insert(valueName.toLower(), v);
        all.insert(id, key);
        return true;
    });
}

bool RegistryStore::deleteKey(RegistryRoot root, const QString &subKey)
{
    const QString id = keyId(root, subKey);
    return change([&](QJsonObject &all) {
        bool changed = false;
        for (const QString &k : all.keys())
            if (k == id || k.startsWith(id + u'\\')) {
                all.remove(k);
                changed = true;
            }
        return changed;
    });
}

// The result is dropped; only the set-aside side effect of load() matters.
void RegistryStore::checkFile() { load(); }

// Clears the notice as it returns it, so each message is handed out once.
QString RegistryStore::takeSetAsideNotice() { return std::exchange(setAsideNotice(), QString()); }

} // namespace rz
