#pragma once
#include <QString>

namespace rz {

// The title ends in "V" followed by the version; the data backup relies on that.
QString GetProductTitle();
QString GetProductVersion();

} // namespace rz
