#pragma once
// A private X server for tests that need real X events (key presses from xdotool, popups, window
// activation), which the offscreen platform does not give. The test program starts Xvfb before
// its application object exists, on a display number the server picks itself (-displayfd), and
// runs on the xcb platform; there is no window manager.
#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz::test {

class XDisplay {
public:
    // Starts the server and points DISPLAY and QT_QPA_PLATFORM at it. Waits up to `waitMs` for the
    // server to say its display number (slow on a busy machine).
    explicit XDisplay(int waitMs = 60000)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // The server ends with the test, however the test ends; its output would hold the
            // test's pipes open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const QByteArray fd = QByteArray::number(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && poll(&p, 1, waitMs) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1)
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.endsWith('\n')) {
            stop();
            return;
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", display_.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // No session bus or desktop settings of the machine running the tests.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORMTHEME");
    }
    ~XDisplay() { stop(); }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // ":N" once the server runs, "" when it could not be started (no Xvfb installed).
    QString display() const { return display_; }

private:
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    QString display_;
};

} // namespace rz::test
