#pragma once
// The lists the list-items editor edits (shared/item_tables.h): the payment purposes, shared by
// every 款项用途 field of every template, or the items of one 选择列表 field of the loaded
// template. Entries are found by their text; the
// first in entry order is the one renamed or deleted. Each change is stored at once.
#include "platform/notice.h"
#include "shared/item_tables.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

struct ItemListScope {
    bool purposes = false;
    QString templatePath; // the loaded template, for items
    int fieldId = 0;      // the field, for items
};

ItemListScope PurposeListScope();
ItemListScope FieldItemsScope(const QString &templatePath, int fieldId);

class ItemListEditing {
public:
    explicit ItemListEditing(ItemListScope scope);

    const ItemListScope &scope() const { return scope_; }
    // The input box's prompt for 新增 and 修改.
    QString prompt() const;

    // The editor's opening: a text order set in Data.ini (ytpx not 0) is switched on as the
    // 拼音排序 box would be, which writes "1"; then the entries are read. Database failures
    // reach the caller here and in every step below.
    void open();
    bool byText() const { return byText_; }
    // 拼音排序: writes ytpx "1" or "0" (every list of both windows follows) and reads again.
    void setByText(bool on);

    void reload();
    const QStringList &entries() const { return entries_; }

    // 新增. An empty or cancelled answer changes nothing; a text the list holds is refused.
    std::optional<Notice> add(const std::optional<QString> &answer);
    // 修改 of the entry at `row` (-1: none). Equal entries may result, as a list allows.
    void rename(int row, const std::optional<QString> &answer);
    // 删除 of the entry at `row`; the last entry stays.
    std::optional<Notice> remove(int row);

private:
    ItemTable table() const;

    ItemListScope scope_;
    bool byText_ = false;
    QStringList entries_;
};

} // namespace rz
