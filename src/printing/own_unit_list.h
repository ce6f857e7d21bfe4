#pragma once
// The own-unit editor's list (table ZJDW of data.mdb, in table order): adding, renaming and
// deleting short names, and what the caller's own-unit box shows at 返回. Each change is stored
// at once and the session's own-unit list follows it at once, so that the unit editor never
// judges by names the table no longer holds.
#include "platform/notice.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

inline const QString OwnUnitPrompt = QStringLiteral("请输入单位简称(10字以内)");

// What 返回 puts into the caller's own-unit box.
struct OwnUnitBoxContents {
    QStringList names; // every own unit, in table order
    QString text;      // the box's text when the editor opened, renamed along with its unit
};

class OwnUnitListEditing {
public:
    // `boxText`: the text of the caller's own-unit box when the editor opens.
    explicit OwnUnitListEditing(QString boxText);

    // Reads the names again. Database failures reach the caller here and in every step below.
    void reload();
    const QStringList &names() const { return names_; }

    // 新增. An empty or cancelled answer (nullopt) changes nothing; a name the list holds is refused.
    std::optional<Notice> add(const std::optional<QString> &answer);
    // 修改 of the entry at `row` (-1: none). A name another own unit or another unit holds is
    // refused; the units and users of the old name take the new one.
    std::optional<Notice> rename(int row, const std::optional<QString> &answer);
    // 删除 of the entry at `row`; the last own unit stays.
    std::optional<Notice> remove(int row);

    // 返回: the list read once more, for the caller's box.
    OwnUnitBoxContents finish();

private:
    void publish();

    QString boxText_;
    QStringList names_;
};

} // namespace rz
