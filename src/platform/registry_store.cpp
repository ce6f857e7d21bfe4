#include "platform/registry_store.h"

#include "platform/file_permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace rz {

namespace {
QString rootName(RegistryRoot r)
{
    switch (r) {
    case RegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    }
    return {};
}

// Key paths are case-insensitive; stored lower-cased with '\' separators.
QString keyId(RegistryRoot root, const QString &subKey)
{
    QString k = subKey;
    k.replace(u'/', u'\\');
    while (k.startsWith(u'\\'))
        k.remove(0, 1);
    while (k.endsWith(u'\\'))
        k.chop(1);
    return (rootName(root) + u'\\' + k).toLower();
}

QJsonObject load()
{
    QFile f(RegistryStore::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool save(const QJsonObject &o)
{
    const QString path = RegistryStore::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(OwnerOnlyPermissions); // per-user values, no one else's business
    f.write(QJsonDocument(o).toJson());
    return f.commit();
}
} // namespace

QString RegistryStore::filePath()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/rarizavezev/registry.json");
}

bool RegistryStore::keyExists(RegistryRoot root, const QString &subKey) { return load().contains(keyId(root, subKey)); }

bool RegistryStore::createKey(RegistryRoot root, const QString &subKey)
{
    QJsonObject all = load();
    const QString id = keyId(root, subKey);
    // Every key along the path exists after a create.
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
    return !changed || save(all);
}

std::optional<RegistryValue> RegistryStore::queryValue(RegistryRoot root, const QString &subKey, const QString &valueName)
{
    const QJsonObject all = load();
    const QString id = keyId(root, subKey);
    if (!all.contains(id))
        return std::nullopt;
    const QJsonObject key = all.value(id).toObject();
    const QJsonValue v = key.value(valueName.toLower());
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    return RegistryValue{o.value(QStringLiteral("type")).toInt(),
                         QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1())};
}

bool RegistryStore::setValue(RegistryRoot root, const QString &subKey, const QString &valueName, const RegistryValue &value)
{
    if (!createKey(root, subKey))
        return false;
    QJsonObject all = load();
    const QString id = keyId(root, subKey);
    QJsonObject key = all.value(id).toObject();
    QJsonObject v;
    v.insert(QStringLiteral("type"), value.type);
    v.insert(QStringLiteral("data"), QString::fromLatin1(value.data.toBase64()));
    key.insert(valueName.toLower(), v);
    all.insert(id, key);
    return save(all);
}

bool RegistryStore::deleteKey(RegistryRoot root, const QString &subKey)
{
    QJsonObject all = load();
    const QString id = keyId(root, subKey);
    bool changed = false;
    for (const QString &k : all.keys())
        if (k == id || k.startsWith(id + u'\\')) {
            all.remove(k);
            changed = true;
        }
    return !changed || save(all);
}

} // namespace rz
