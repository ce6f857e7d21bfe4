#pragma once
class QApplication;

namespace rz {

// The program from start to end: program folder, fonts and dialogs, then the login window,
// whose load runs the start-up steps on the data. Returns the exit code.
int RunProgram(QApplication &app);

} // namespace rz
