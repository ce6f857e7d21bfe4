/*
 * Reads and writes registry string values through RegistryStore, converting between GBK bytes and
 * QString.
 */
#include "shared/registry_access.h"

#include "platform/gbk.h"

namespace rz {

std::optional<QString> ReadRegistryString(RegistryRoot rootKey, const QString &subKey, const QString &valueName)
{
    const auto v = RegistryStore::queryValue(rootKey, subKey, valueName);
    if (!v || (v->type != RegSz && v->type != RegExpandSz))
        return std::nullopt;
    // The text ends at the first NUL, so the stored terminator and anything after it are dropped.
    const qsizetype nul = v->data.indexOf('\0');
    return FromGbk(nul < 0 ? v->data : v->data.left(nul));
}

void WriteRegistryString(RegistryRoot rootKey, const QString &subKey, const QString &valueName, const QString &data)
{
    QByteArray bytes = ToGbk(data);
    bytes.append('\0');
    RegistryStore::setValue(rootKey, subKey, valueName, RegistryValue{RegSz, bytes});
}

} // namespace rz
