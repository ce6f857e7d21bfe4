#pragma once
// Start-up measurement and the tests that start the real program watch it through its standard
// output, when the environment asks for it:
//   RARIZAVEZEV_STARTUP_PROBE  one line once the login window is on the screen, then the end;
//   RARIZAVEZEV_REQUEST_PROBE  "ready" once the login window is loaded, a line per request text
//                              answered, per message and per printing window a request filled.
//                              With the value "answer" messages take their default answer at
//                              once instead of waiting on a box nobody sees.
#include <QString>

class QWidget;

namespace rz {

class PrintingWindow;

bool RequestProbeActive();
// The message services of the program, with the request probe's lines when it is active.
void InstallProgramUi();
// After the login window's load.
void ProbeLoginWindow(QWidget *login);
// A printing window that takes requests reports each fill.
void ProbeRequestFills(PrintingWindow *window);
void ProbeLine(const QString &line);

} // namespace rz
