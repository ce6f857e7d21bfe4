#pragma once
#include <QApplication>

namespace rz {

// The program's application object. Handlers report their own failures; this is the last
// guard, so that an error a handler missed is shown as the standard failure message instead
// of unwinding through the event loop and ending the program.
class Application : public QApplication {
public:
    Application(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace rz
