#pragma once
// Ending the session from inside a window (the logged-in user was renamed or deleted, or no
// longer exists): every window is closed the normal way, so each runs its own closing steps
// and no unsaved work elsewhere is lost; the program ends when the last window has closed.
#include <functional>

namespace rz {

// Runs the current handler once the calling event has finished.
void EndSession();

// Tests put a recorder in place; an empty function restores the program's own handler.
void SetSessionEndHandler(std::function<void()> handler);

// The program's own handler: closes every other top-level window first and the main unit
// list (FormKHLB) last, since closing it ends the program at once.
void CloseEveryWindow();

} // namespace rz
