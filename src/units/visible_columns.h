#pragma once
// The visible-columns editor's rules: which list columns show and what they are called.
// Shown or hidden takes effect on the open list at once; captions are stored in Listitems and
// take effect at the next start.
#include "shared/session_state.h"
#include "units/unit_list_settings.h"

#include <array>

namespace rz {

inline constexpr int ShownAgainWidthTwips = 1000;

struct VisibleColumnsForm {
    std::array<bool, 21> ticked{};
    std::array<QString, 21> captions; // the caption boxes, index k-1
};

// Caption boxes 1..3, 12, 14, 15 hold fixed texts and 20, 21 only show; the rest are typed in.
bool CaptionBoxEditable(int k);

// The opening state: ticked where the column is shown, captions from Listitems or defaults.
VisibleColumnsForm OpenVisibleColumns(const ColumnWidths &widths, const QString &iniPath);
// 恢复默认: everything ticked, every caption its default.
VisibleColumnsForm DefaultVisibleColumns();

struct VisibleColumnsResult {
    ColumnWidths widths{};   // the list's new widths
    bool askRestart = false; // a caption of columns 4..21 differs from what the list shows
};
// 确定: the new widths, with every caption box written to Listitems keys 1..21.
VisibleColumnsResult ApplyVisibleColumns(const VisibleColumnsForm &form, const ColumnWidths &current,
                                         const ColumnCaptionTable &captions, const QString &iniPath);

// The text of 说明, with the maker's web address and instant-messaging number.
QString VisibleColumnsNote(const QString &webAddress, const QString &imNumber);

} // namespace rz
