#pragma once
// The two item tables named ytlb, the one place that reads and writes them: the payment purposes
// of data/data.mdb, offered by every 款项用途 field of every template, and a template's own, whose
// rows hold the items of its 选择列表 fields (column id: the field's id). Entries keep the order
// they were entered in (BH); text order is pinyin order, equal texts in entry order. Texts
// compare as the tables compare them, letters without case. Failures are DbError exceptions.
#include "platform/program_folder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

enum class ItemRemoval {
    Removed,
    NoneChosen, // no entry given: nothing deleted
    LastOne,    // the list holds one entry or none: it stays, whatever was chosen
};

// One list: the purposes, or the items of one field.
class ItemTable {
public:
    static ItemTable purposes(const QString &dbPath = MainDatabasePath());
    static ItemTable fieldItems(const QString &templatePath, int fieldId);

    QStringList entries(bool byText) const;
    // Adds an entry; false, and nothing added, when the list holds the text already.
    bool add(const QString &text) const;
    // The first entry (in entry order) reading `from` reads `to`.
    void rename(const QString &from, const QString &to) const;
    // Deletes the first entry reading `text`; counted in the file, not in a list shown.
    ItemRemoval remove(const std::optional<QString> &text) const;

private:
    ItemTable(QString path, std::optional<int> fieldId) : path_(std::move(path)), fieldId_(fieldId) {}
    // " WHERE condition", narrowed to the field's items, and its values.
    QString where(const QString &condition) const;
    QVariantList params(const QVariantList &first) const;

    QString path_;
    std::optional<int> fieldId_; // none: the purposes
};

// The payment purposes of 款项用途 fields, in entry order or text order.
QStringList ReadPurposeItems(bool byText);
// The items of the 选择列表 field `fieldId` of the template at templatePath.
QStringList ReadChoiceListItems(const QString &templatePath, int fieldId, bool byText);

} // namespace rz
