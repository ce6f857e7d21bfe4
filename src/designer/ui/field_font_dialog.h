#pragma once
// The font dialog of a designer field: face, style and size, where the size list carries the
// Chinese type sizes (五号 = 10.5 points) that Qt's own font dialog cannot give.
#include <QDialog>
#include <QFont>

#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;

namespace rz {

class FieldFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FieldFontDialog(const QFont &initial, QWidget *parent = nullptr);

    // The font as chosen; the size is that of the size box (10.5 when it holds no size).
    QFont selectedFont() const;

private:
    QLayout *buildChoiceLists(const QFont &initial);
    void connectControls(QDialogButtonBox *buttons);
    void updatePreview();

    QLineEdit *familyEdit_ = nullptr;
    QListWidget *families_ = nullptr;
    QLineEdit *sizeEdit_ = nullptr;
    QListWidget *sizes_ = nullptr;
    QCheckBox *bold_ = nullptr;
    QCheckBox *italic_ = nullptr;
    QLabel *preview_ = nullptr;
    QFont initial_;
};

// Shows the dialog over `window`, which need not outlive it; std::nullopt on cancel. Scripted UI
// services answer instead of the dialog.
std::optional<QFont> ChooseFieldFont(const QFont &initial, QWidget *window = nullptr);

} // namespace rz
