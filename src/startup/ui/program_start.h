#pragma once
class QApplication;

namespace rz {

class LoginWindow;

// The program from start to end: program folder, fonts and dialogs, then the login window,
// whose load runs the start-up steps on the data. Returns the exit code.
int RunProgram(QApplication &app);

// The one main window of the program: the login opens it, or 选择对方单位 of the printing window
// in a session a request started, which has none until then. Closing it ends the program.
void ConnectMainWindow(LoginWindow *login);

// Start-up check of the per-user registry store: a file that could not be read was set aside,
// and the user is told where it went (through the message services).
void ShowRegistryNotice();

} // namespace rz
