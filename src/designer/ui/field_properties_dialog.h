#pragma once
// The field properties dialog (FormBQSX, 字段定义): the kind of one designer field and its
// print properties. Modeless; it keeps working on the field it was opened for, and writes
// into the designer's document only on 确定. Every closing asks the designer to redraw.
#include "designer/designer_link.h"
#include "designer/field_properties_form.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rz {

class FieldPropertiesDialog : public QWidget {
    Q_OBJECT
public:
    // Opens on the designer's current field (menuFieldId); the caller shows it.
    explicit FieldPropertiesDialog(const DesignerLink &link);

    int editedFieldIndex() const { return editedFieldIndex_; }
    const FieldPropertiesForm &form() const { return form_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QLayout *buildKindOrderRow();
    QGroupBox *buildPropertiesGroup(QWidget *parent);
    QGroupBox *buildAlignmentGroup(QWidget *parent);
    QLayout *buildBordersAndMargins(QWidget *parent);
    QLayout *buildButtonRow();
    void showForm();
    void chooseOrder(FieldKindOrder order);
    void accept();

    DesignerLink link_;
    int editedFieldIndex_ = 0;
    FieldPropertiesForm form_;
    bool orderShown_ = false; // neither order button is selected before the opening chose one

    std::array<QRadioButton *, 2> kindOrderButtons_{};
    QListWidget *kindList_ = nullptr;
    QCheckBox *spacingBox_ = nullptr, *shrinkBox_ = nullptr, *prefixBox_ = nullptr, *suffixBox_ = nullptr,
              *formatBox_ = nullptr, *noPrintBox_ = nullptr;
    QLineEdit *prefixText_ = nullptr, *pitchText_ = nullptr, *suffixText_ = nullptr, *formatText_ = nullptr,
              *lineSpacingText_ = nullptr;
    std::array<QRadioButton *, 6> alignButtons_{};
    std::array<QCheckBox *, 6> borderBoxes_{};
    std::array<QLineEdit *, 4> marginTexts_{}; // Text6..Text9
};

// 字段定义 (LMSJZDDY): the properties dialog for the field menuFieldId names.
FieldPropertiesDialog *ShowFieldPropertiesDialog(const DesignerLink &link);

} // namespace rz
