#pragma once
class QApplication;

namespace rz {

// The program from start to end: program folder, fonts and dialogs, then the login window,
// whose load runs the start-up steps on the data. Returns the exit code.
int RunProgram(QApplication &app);

// Start-up check of the per-user registry store: a file that could not be read was set aside,
// and the user is told where it went (through the message services).
void ShowRegistryNotice();

} // namespace rz
