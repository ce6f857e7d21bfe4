#pragma once
// When the printing window reads its own unit's details from the unit list: once for each
// settled choice in the own-unit box (a name picked from the list, the box left after typing,
// the text set by the window itself), never for each keystroke, and never for an empty box. A
// user without an own unit so gets no lookup and no message; the own-side fields stay empty.
#include "platform/notice.h"

#include <QString>

#include <optional>

namespace rz {

class OwnUnitChoice {
public:
    // How a text comes to be settled.
    enum class Way {
        Chosen, // picked from the list, Enter, the box left after an edit, or set by the window
        Left,   // the box left without an edit
    };
    // True when the details of `text` are to be read now: it is not blank and differs from the
    // text settled last. `again` reads an unchanged text too (the own units were edited); so
    // does choosing anew a text whose unit was not found, which may have been added since.
    bool settle(const QString &text, bool again = false, Way way = Way::Chosen);
    // No unit has the text settled last: its next choice reads again, though leaving the box
    // unchanged does not ask once more.
    void notFound() { found_ = false; }
    // Forgets the text settled last, whose details could not be read.
    void forget() { settled_.reset(); }
    // The text settled last, nullopt before the first.
    const std::optional<QString> &settled() const { return settled_; }

private:
    std::optional<QString> settled_;
    bool found_ = true;
};

// "未找到己方单位信息," CR LF "请在客户列表里增加己方单位信息并将单位简称命名为 '" name " '！"
Notice OwnUnitNotFoundNotice(const QString &shortName);

} // namespace rz
