/*
 * The fixed product title and version, the title ending in the version.
 */
#include "shared/product.h"

namespace rz {

QString GetProductTitle() { return QStringLiteral("岚木打印助手V") + GetProductVersion(); }

QString GetProductVersion() { return QStringLiteral("4.48"); }

} // namespace rz
