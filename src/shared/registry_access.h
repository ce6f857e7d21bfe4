#pragma once
// String values of the registry, for the shell registration. Failures are silent.
#include "platform/registry_store.h"

#include <QString>

#include <optional>

namespace rz {

// The text of a REG_SZ or REG_EXPAND_SZ value (unexpanded); no value for any other type,
// a missing key or value.
std::optional<QString> ReadRegistryString(RegistryRoot rootKey, const QString &subKey, const QString &valueName);
// Creates missing keys along the path and stores the text as REG_SZ (GBK bytes plus NUL).
void WriteRegistryString(RegistryRoot rootKey, const QString &subKey, const QString &valueName, const QString &data);

} // namespace rz
