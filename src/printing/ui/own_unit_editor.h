#pragma once
// FormBJZIDWLB: adds, renames and deletes the own units' short names. The printing window and
// user management each open their own, which serves that window's own-unit box: 返回 refills
// the box it was opened for, whatever other editors were opened since.
#include "printing/own_unit_list.h"

#include <QWidget>

#include <functional>

class QListWidget;

namespace rz {

class OwnUnitEditor : public QWidget {
    Q_OBJECT
public:
    // The caller's box gets every own unit and then its text.
    using Refill = std::function<void(const QStringList &names, const QString &text)>;

    // A window of `caller`, whose own-unit box shows `boxText` now. Reads the own units; a
    // database failure reaches the caller.
    OwnUnitEditor(QWidget *caller, const QString &boxText, Refill refill);

    QListWidget *nameList() const { return nameList_; }

    // The buttons' handlers.
    void addName();    // 新增 (Command1)
    void renameName(); // 修改 (Command2)
    void deleteName(); // 删除 (Command3)
    void finish();     // 返回 (Command4): refills the caller's box and closes

private:
    OwnUnitListEditing editing_;
    Refill refill_;
    QListWidget *nameList_ = nullptr; // List1
};

// The own-unit editor of `caller`: the one it has open, brought to the front, or a new one.
OwnUnitEditor *ShowOwnUnitEditor(QWidget *caller, const QString &boxText, OwnUnitEditor::Refill refill);

} // namespace rz
