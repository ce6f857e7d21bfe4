#pragma once
// Holds back the user's input to a window and everything in it while it lives: mouse buttons,
// keys, wheel, shortcuts, context menus and drops. The window keeps its look, so nothing is
// repainted when the hold begins or ends, as disabling it would. Closing it still works.
#include <QObject>
#include <QPointer>

class QWidget;

namespace rz {

class InputHold : public QObject {
public:
    explicit InputHold(QWidget *window);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool within(QObject *watched) const;

    QPointer<QWidget> window_;
};

} // namespace rz
