#pragma once
// FormXSXM: ticks choose which of the unit list's 21 columns show, boxes rename most of them.
// Showing and hiding apply to the open list at 确定; captions are stored for the next start.
#include "units/visible_columns.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;

namespace rz {

class UnitListWindow;

class VisibleColumnsWindow : public QWidget {
    Q_OBJECT
public:
    explicit VisibleColumnsWindow(UnitListWindow *mainWindow);

    QCheckBox *tickBox(int k) const { return ticks_[static_cast<size_t>(k - 1)]; }
    QLineEdit *captionBox(int k) const { return boxes_[static_cast<size_t>(k - 1)]; }

    void apply();           // 确定
    void restoreDefaults(); // 恢复默认
    void showNote();        // 说明

private:
    void showForm(const VisibleColumnsForm &form);
    VisibleColumnsForm formShown() const;

    UnitListWindow *mainWindow_;
    std::array<QCheckBox *, 21> ticks_{};
    std::array<QLineEdit *, 21> boxes_{};
};

} // namespace rz
