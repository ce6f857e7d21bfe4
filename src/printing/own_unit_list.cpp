/*
 * Edits the own-unit names through the own-unit table functions and copies each stored change into
 * the session's own-unit list through publish. A successful change rereads names_ before
 * publishing, so the rows passed to rename and remove refer to the list as last read. boxText_
 * follows a full rename of the unit it names and is handed back by finish.
 */
#include "printing/own_unit_list.h"

#include "shared/own_unit_table.h"
#include "shared/session_state.h"

namespace rz {
namespace {

const QString kOwnUnitPrompt = QStringLiteral("提示");

Notice exclamation(const QString &text) { return {text, kOwnUnitPrompt, MsgIcon::Exclamation}; }

// Names compare as the tables do: without regard to case.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

OwnUnitListEditing::OwnUnitListEditing(QString boxText) : boxText_(std::move(boxText)) {}

void OwnUnitListEditing::reload() { names_ = ReadOwnUnitNames(); }

void OwnUnitListEditing::publish() { Session().ownUnitList = OwnUnitListText(names_); }

std::optional<Notice> OwnUnitListEditing::add(const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // AddOwnUnit fails on an existing name; nothing is reread or published.
    if (!AddOwnUnit(*answer))
        return exclamation(QStringLiteral("自己单位(简称) ") + *answer + QStringLiteral(" 已经存在!"));
    reload();
    publish();
    return std::nullopt;
}

std::optional<Notice> OwnUnitListEditing::rename(int row, const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty() || row < 0 || row >= names_.size())
        return std::nullopt;
    const QString from = names_.at(row);
    const OwnUnitRename result = RenameOwnUnit(from, *answer);
    // The names are reread whatever the result, so names_ is current even when a notice follows.
    reload();
    if (result == OwnUnitRename::NameExists)
        return exclamation(QStringLiteral("自己单位(简称) ") + *answer + QStringLiteral(" 已经存在!"));
    if (result == OwnUnitRename::UnitExists)
        return exclamation(QStringLiteral("单位简称 ") + *answer + QStringLiteral(" 已经存在!"));
    // Only a full rename moves the box and the user; with RenamedInListOnly another own unit still
    // holds the old name.
    if (result == OwnUnitRename::Renamed) {
        // The old name is gone everywhere: the box and the logged-in user follow the unit.
        if (sameName(boxText_, from))
            boxText_ = *answer;
        if (sameName(Session().user.ownUnit, from))
            Session().user.ownUnit = *answer;
    }
    // Reached by Renamed, RenamedInListOnly and NotFound; the two refusals return above without
    // publishing.
    publish();
    return std::nullopt;
}

std::optional<Notice> OwnUnitListEditing::remove(int row)
{
    // Counted in the table, not in the list shown: another editor may have changed it.
    const bool chosen = row >= 0 && row < names_.size();
    // An out-of-range row passes nullopt, answered with NoneChosen.
    switch (RemoveOwnUnit(chosen ? std::optional<QString>(names_.at(row)) : std::nullopt)) {
    case OwnUnitRemoval::LastOne: return exclamation(QStringLiteral("不能删除全部!"));
    case OwnUnitRemoval::NoneChosen: return std::nullopt;
    case OwnUnitRemoval::Removed: break;
    }
    reload();
    publish();
    return std::nullopt;
}

OwnUnitBoxContents OwnUnitListEditing::finish()
{
    // Read again so the caller's box gets the table's current order.
    reload();
    publish();
    return {names_, boxText_};
}

} // namespace rz
