/*
 * Filters each typed character through FilterPinyinKey. Rejected characters beep and are
 * swallowed, and kept ones go in unchanged or as their replacement. Every key release is signalled
 * after the box has handled it.
 */
#include "units/ui/pinyin_box.h"

#include "shared/key_filters.h"

#include <QApplication>
#include <QKeyEvent>

namespace rz {

PinyinBox::PinyinBox(QWidget *parent) : QLineEdit(parent) {}

void PinyinBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without a character (arrows, Delete, Home ...) edit as usual.
    if (typed.size() != 1) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QChar> taken = FilterPinyinKey(typed.front());
    if (!taken) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (*taken == typed.front()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The event keeps the same key, modifiers, repeat flag and count; only the text is replaced.
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), QString(*taken), event->isAutoRepeat(),
                    static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&upper);
}

void PinyinBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyReleased();
}

} // namespace rz
