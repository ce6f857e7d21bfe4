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
    // True when the details of `text` are to be read now: it is not blank and differs from the
    // text settled last. `again` reads an unchanged text too (the own units were edited).
    bool settle(const QString &text, bool again = false);
    // Forgets the text settled last, whose details could not be read.
    void forget() { settled_.reset(); }
    // The text settled last, nullopt before the first.
    const std::optional<QString> &settled() const { return settled_; }

private:
    std::optional<QString> settled_;
};

// "未找到己方单位信息," CR LF "请在客户列表里增加己方单位信息并将单位简称命名为 '" name " '！"
Notice OwnUnitNotFoundNotice(const QString &shortName);

} // namespace rz
