#pragma once
// A user's way through the program's real modal boxes, for tests of windows. A box and a print
// run each turn an event loop of their own, nested in the test's, and the test's own code waits
// below them; so the user's steps are taken from whichever loop turns: each step waits for what
// it answers (a box shown, a run under way), checked on every pass of a zero-interval timer. A
// step's action comes back at once (a click through X, a box answered): Qt fires no timer again
// inside its own timeout, so a box that action opened and waited for would see no further step.
#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace rz::test {

class UserSteps : public QObject {
public:
    struct Step {
        QString name; // what the step waits for, for a failure's message
        std::function<bool()> ready;
        std::function<void()> take;
    };

    explicit UserSteps(QList<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, &UserSteps::poll);
        timer_.start(0);
    }
    bool done() const { return next_ == steps_.size(); }
    QString waitingFor() const { return done() ? QString() : steps_.at(next_).name; }

private:
    void poll()
    {
        if (done() || !steps_.at(next_).ready())
            return;
        const Step step = steps_.at(next_++);
        if (done())
            timer_.stop();
        step.take();
    }

    QList<Step> steps_;
    qsizetype next_ = 0;
    QTimer timer_;
};

// The program's modal box or dialog of that kind shown now, if any.
template <typename Box>
Box *ShownBox()
{
    return qobject_cast<Box *>(QApplication::activeModalWidget());
}

} // namespace rz::test
