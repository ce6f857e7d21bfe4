#pragma once
// The user management window FormYHGL (用户管理): administrators list, add, edit and delete the
// program's users with their category and own unit. The window keeps its own new-or-edit
// state; the rules live in units/user_accounts.
#include "units/user_accounts.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rz {

class UsersWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);

    // True while the next 保存 adds a user; false while it changes the user in the id box.
    bool isNewRecord() const { return editedUserId_.isEmpty(); }

    // The buttons' handlers (tests call them as the buttons do).
    void startNewUser();                  // 新增 cmdXZ
    void saveUser();                      // 保存 CmdSAVE
    void deleteUser();                    // 删除 cmdDEL
    void editUser(QTreeWidgetItem *item); // double click on ListView1
    void checkCategory();                 // leaving Combo1
    void editOwnUnits();                  // … beside the own-unit box (Command2)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadOwnUnits();
    void loadUserList();
    void resetBoxes();
    void showChange(const UserChange &change, bool deleting);

    QString editedUserId_; // empty: new record
    QList<UserRecord> users_;
    bool checkingCategory_ = false;

    QTreeWidget *userList_ = nullptr;          // ListView1
    QLineEdit *idBox_ = nullptr;               // txtYID
    QLineEdit *nameBox_ = nullptr;             // txtYHM
    QComboBox *ownUnitBox_ = nullptr;          // Combo2
    QPushButton *ownUnitEditButton_ = nullptr; // Command2
    QComboBox *categoryBox_ = nullptr;         // Combo1
};

// 用户管理: opens the window (one at a time) for an administrator of the session; anyone else
// gets a refusal and no window. Returns the window shown, or nullptr.
UsersWindow *OpenUsersWindow(QWidget *mainWindow = nullptr);

} // namespace rz
