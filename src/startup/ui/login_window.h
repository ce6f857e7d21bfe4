#pragma once
// The login window Formlogin: the banner strip, the user list and the password box. Its load
// runs the start-up steps that need the database; a successful login opens the main window
// and closes this one.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace rz {

class BannerStrip;
class UnitListWindow;

class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

    // The start-up steps: users, own units, Temp folder, unit-table upgrade, banner. False after
    // a database failure, which has been reported; the program then ends.
    bool load();
    // Command1 and Enter in the password box.
    void logIn();

    QComboBox *userBox() const { return userBox_; }
    QLineEdit *passwordBox() const { return passwordBox_; }
    QPushButton *okButton() const { return okButton_; }
    QPushButton *quitButton() const { return quitButton_; }
    BannerStrip *banner() const { return banner_; }

signals:
    // The main window is loaded and shown; this window closes next.
    void mainWindowOpened(rz::UnitListWindow *window);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();
    // The one message of a failed start-up or login, then the end of the program.
    void endAfterFailure(const QString &description);

    BannerStrip *banner_ = nullptr;
    QGroupBox *loginGroup_ = nullptr;
    QFrame *buttonRow_ = nullptr; // Frame2
    QComboBox *userBox_ = nullptr;
    QLineEdit *passwordBox_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QPushButton *quitButton_ = nullptr;
};

} // namespace rz
