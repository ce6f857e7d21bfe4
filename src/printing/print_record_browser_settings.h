#pragma once
// What the print records browser keeps in data/Data.ini, section Record: the widths of its six
// list columns in twips (keys "1".."6") and the 重打后退出 tick (key Exit); and its help text.
#include "platform/lengths.h"

#include <QString>

#include <array>

namespace rz {

inline const QString PrintRecordSection = QStringLiteral("Record");

// The width of list column k at index k-1.
using PrintRecordColumnWidths = std::array<Twips, 6>;
// No column is narrower than this when the window opens.
inline constexpr Twips MinPrintRecordColumnWidth(500);

// Each width is the number at the start of its key (0 when missing), raised to 500 when below.
PrintRecordColumnWidths ReadPrintRecordColumnWidths(const QString &iniPath);
void WritePrintRecordColumnWidths(const QString &iniPath, const PrintRecordColumnWidths &widths);
// The width as the key holds it, in twips: plain decimal text ("1440", "1234.5").
QString ColumnWidthText(Twips width);

// 重打后退出: ticked when the number of key Exit is not 0 (a missing key: not ticked).
bool ReadCloseAfterReprint(const QString &iniPath);
void WriteCloseAfterReprint(const QString &iniPath, bool on);

// The 说明 box: five notes and a closing line naming the maker's web site and contact.
QString PrintRecordsHelpText(const QString &webAddress, const QString &imNumber);

} // namespace rz
