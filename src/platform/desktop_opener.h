#pragma once
// Files handed to the desktop's program for them (a workbook just written, the help file).
// QDesktopServices counts the opener's start as success, even when it then finds no program
// ("no method available") and the user sees nothing: here the opener's own result decides.
#include <QString>

#include <functional>

namespace rz {

// Called once, with whether a program took the file.
using OpenedReport = std::function<void(bool opened)>;
using FileOpener = std::function<void(const QString &path, const OpenedReport &report)>;

// The opener in force: xdg-open (OpenWithXdgOpen) unless a test put a stand-in here.
FileOpener &DesktopFileOpener();

// How long an opener may run before it counts as having opened the file: without a desktop
// session xdg-open runs the program itself and ends only when the program does.
inline constexpr int kOpenerPatienceMs = 10000;

// Runs xdg-open on `path` without waiting for it. The report comes once, later: false when
// xdg-open is missing, does not start or ends with a failure; true when it ends well or is still
// running after `patienceMs`.
void OpenWithXdgOpen(const QString &path, const OpenedReport &report, int patienceMs = kOpenerPatienceMs);

} // namespace rz
