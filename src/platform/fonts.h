#pragma once
#include <QString>

namespace rz {

// Templates name Windows faces (宋体, 黑体, Arial ...). Map each to an installed face with close
// metrics so layout and print positions match what the template's author saw.
void InstallFontSubstitutions();

// The installed family a template face name resolves to (for tests and diagnostics).
QString ResolvedFamily(const QString &templateFace);

} // namespace rz
