#pragma once
#include <QApplication>

namespace rz {

// The program's application object. Handlers report their own failures (see Guarded in
// guarded_handler.h); this is only a backstop for one that a handler missed, shown as the
// standard failure message instead of ending the program.
class Application : public QApplication {
public:
    Application(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace rz
