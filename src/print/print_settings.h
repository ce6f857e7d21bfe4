#pragma once
// The print settings the printing window keeps for the loaded document: printer, paper choice,
// quality, orientation and the per-orientation offsets in millimetres.
#include "platform/lengths.h"

#include <QString>

namespace rz {

namespace papers {
inline const QString Custom = QStringLiteral("根据单据尺寸自定义纸张");
inline const QString A4 = QStringLiteral("A4 (210mm X 297mm)");
inline const QString B4 = QStringLiteral("B4 (250mm X 354mm)");
inline const QString A3 = QStringLiteral("A3 (297mm X 420mm)");
inline const QString PrinterDefault = QStringLiteral("打印机默认纸张");
} // namespace papers

inline const QString CustomPaperFormName = QStringLiteral("RARIZavezevsize");

struct PrintSettings {
    QString PRTname;                       // printer device name
    QString PRTPaperSize = papers::Custom; // one of papers::
    QString PRTmod;                        // 差 / 一般 / 好 / 最好; anything else leaves the quality alone
    SingleMillimetres PRThpx, PRThpy;      // rightward, downward offset with PRTotn 1
    SingleMillimetres PRTzpx, PRTzpy;      // rightward, downward offset with PRTotn 2
    int PRTotn = 1;                        // 1 横向打印 (portrait on a form of the document's size), 2 纵向打印

    bool operator==(const PrintSettings &) const = default;
};

} // namespace rz
