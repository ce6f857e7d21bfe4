#pragma once
// The login window Formlogin: the banner strip, the user list and the password box. Its load
// runs the start-up steps that need the database; a successful login opens the main window
// and closes this one. While it is shown it takes requests (RariZavezevLogin): a request logs
// in with the user and password shown, and a second later opens what it asks for.
#include "startup/launch_request.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rz {

class BannerStrip;
class UnitListWindow;

// Builds, loads and shows the main window and offers its request topic. A failure to read the
// data files raises AppError and leaves no window.
UnitListWindow *OpenMainWindow();

class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

    // The start-up steps: users, own units, Temp folder, unit-table upgrade, banner. False after
    // a database failure, which has been reported; the program then ends.
    bool load();
    // Command1 and Enter in the password box.
    void logIn();
    // A request from the command line or the login topic: a template file or a print request
    // logs in automatically and is handed on a second later; anything else is dropped.
    void receiveRequest(const ReceivedText &received);

    QComboBox *userBox() const { return userBox_; }
    QLineEdit *passwordBox() const { return passwordBox_; }
    QPushButton *okButton() const { return okButton_; }
    QPushButton *quitButton() const { return quitButton_; }
    BannerStrip *banner() const { return banner_; }
    QTimer *handOffTimer() const { return handOffTimer_; }

signals:
    // The main window is loaded and shown; this window closes next.
    void mainWindowOpened(rz::UnitListWindow *window);
    // An automatic login handed its request on; this window closes next.
    void requestHandedOff();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();
    // The login check with the user and password shown; true when it logged in.
    bool checkAndSetUser();
    // Loads and shows the main window; nullptr after a failure, which has been reported.
    UnitListWindow *openMainWindow();
    // Timer2: the request of an automatic login goes to the printing window or the designer.
    void handOff();
    // The one message of a failed start-up or login, then the end of the program.
    void endAfterFailure(const QString &description);

    BannerStrip *banner_ = nullptr;
    QGroupBox *loginGroup_ = nullptr;
    QFrame *buttonRow_ = nullptr; // Frame2
    QComboBox *userBox_ = nullptr;
    QLineEdit *passwordBox_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QPushButton *quitButton_ = nullptr;
    QTimer *handOffTimer_ = nullptr; // Timer2
    ReceivedText pendingRequest_;
};

} // namespace rz
