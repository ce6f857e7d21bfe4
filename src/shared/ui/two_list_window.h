#pragma once
// The two-list window of the search-categories and the frequently-used-documents editors: the
// entries not chosen on the left (List1), the chosen ones in their order on the right (List2),
// moved across with > < >> << (Command1, 2, 7, 6) or a double click, and up and down with ↑ ↓
// (Command3, 4), which only a click into the right list enables. 确定 (Command8) stores the
// choice, 返回 (Command5) closes. A window of its caller, deleted once closed.
#include "shared/two_list_choice.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace rz {

struct TwoListCaptions {
    QString title;  // above both lists
    QString left;   // over List1
    QString chosen; // over List2; the move buttons' tips name it too
};

class TwoListWindow : public QWidget {
    Q_OBJECT
public:
    const TwoListChoice &choice() const { return choice_; }
    // 确定: stores the choice and closes; on a failure it says so and stays open.
    virtual void store() = 0;

protected:
    TwoListWindow(QWidget *caller, const char *objectName, const TwoListCaptions &captions, QSize listMinimum);

    // Shows the choice read for the window, sized to its contents in the middle of the screen.
    void showFirstChoice(TwoListChoice choice);
    QListWidget *leftList() const { return leftList_; }
    QListWidget *rightList() const { return rightList_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(void (TwoListChoice::*step)());
    void showChoice();
    void setOrderButtonsEnabled(bool enabled);

    TwoListChoice choice_;
    QListWidget *leftList_ = nullptr;   // List1
    QListWidget *rightList_ = nullptr;  // List2
    QPushButton *upButton_ = nullptr;   // Command3
    QPushButton *downButton_ = nullptr; // Command4
};

} // namespace rz
