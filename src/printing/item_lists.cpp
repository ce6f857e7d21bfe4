/*
 * Drives the list-items editor over one ItemTable chosen by its scope: the purposes table, or the
 * items of one field of one template. Each change rebuilds the table handle through table(),
 * applies it, and then rereads entries_ so the shown rows follow the stored order. Rename and
 * remove find their entry by row in entries_, so they depend on that reread.
 */
#include "printing/item_lists.h"

#include "platform/program_folder.h"
#include "printing/printing_data.h"
#include "shared/ini_settings.h"
#include "shared/item_tables.h"

namespace rz {
namespace {

const QString kPrompt = QStringLiteral("提示");

} // namespace

ItemListScope PurposeListScope() { return {true, QString(), 0}; }

ItemListScope FieldItemsScope(const QString &templatePath, int fieldId) { return {false, templatePath, fieldId}; }

ItemListEditing::ItemListEditing(ItemListScope scope) : scope_(std::move(scope)) {}

QString ItemListEditing::prompt() const
{
    return scope_.purposes ? QStringLiteral("请输入款项用途(10字以内)") : QStringLiteral("请输入列表项(20字以内)");
}

ItemTable ItemListEditing::table() const
{
    return scope_.purposes ? ItemTable::purposes() : ItemTable::fieldItems(scope_.templatePath, scope_.fieldId);
}

void ItemListEditing::open()
{
    // Both paths read the entries once: setByText reloads after storing the order.
    if (ListItemsByText())
        setByText(true);
    else
        reload();
}

void ItemListEditing::setByText(bool on)
{
    byText_ = on;
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("ytpx"),
                  on ? QStringLiteral("1") : QStringLiteral("0"));
    reload();
}

void ItemListEditing::reload() { entries_ = table().entries(byText_); }

std::optional<Notice> ItemListEditing::add(const std::optional<QString> &answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // A refused add leaves the list as read.
    if (!table().add(*answer)) {
        const QString what = scope_.purposes ? QStringLiteral("款项用途 ") : QStringLiteral("列表项 ");
        return Notice{what + *answer + QStringLiteral(" 已经存在!"), kPrompt, MsgIcon::Exclamation};
    }
    reload();
    return std::nullopt;
}

void ItemListEditing::rename(int row, const std::optional<QString> &answer)
{
    // Invalid rows and empty answers are ignored without a notice.
    if (!answer || answer->isEmpty() || row < 0 || row >= entries_.size())
        return;
    table().rename(entries_.at(row), *answer);
    reload();
}

std::optional<Notice> ItemListEditing::remove(int row)
{
    const bool chosen = row >= 0 && row < entries_.size();
    // An out-of-range row passes nullopt, which the table answers with NoneChosen, and nothing
    // changes.
    switch (table().remove(chosen ? std::optional<QString>(entries_.at(row)) : std::nullopt)) {
    case ItemRemoval::LastOne: return Notice{QStringLiteral("不能删除全部!"), kPrompt, MsgIcon::Exclamation};
    case ItemRemoval::NoneChosen: return std::nullopt;
    case ItemRemoval::Removed: break;
    }
    reload();
    return std::nullopt;
}

} // namespace rz
