#pragma once
// The password change window FormMMXG (密码修改): the logged-in user types the old password
// and the new one twice. At most 30 characters per box; nothing is trimmed.
#include <QWidget>

class QLineEdit;

namespace rz {

class PasswordWindow : public QWidget {
    Q_OBJECT
public:
    explicit PasswordWindow(QWidget *mainWindow = nullptr);

    void confirm(); // 确定 Command1

private:
    QLineEdit *userBox_ = nullptr;        // Text1
    QLineEdit *oldPasswordBox_ = nullptr; // Text2
    QLineEdit *newPasswordBox_ = nullptr; // Text3
    QLineEdit *repeatBox_ = nullptr;      // Text4
};

// 密码修改: opens the window (one at a time) for the logged-in user.
PasswordWindow *OpenPasswordWindow(QWidget *mainWindow = nullptr);

} // namespace rz
