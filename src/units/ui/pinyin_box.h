#pragma once
// The pinyin search box (Text1): takes letters (made upper case), "?" and Backspace, beeps at
// anything else, and tells of every key release so the list can search.
#include <QLineEdit>

namespace rz {

class PinyinBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PinyinBox(QWidget *parent = nullptr);

signals:
    void keyReleased();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace rz
