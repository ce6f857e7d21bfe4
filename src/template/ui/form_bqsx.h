#pragma once
// The field properties dialog FormBQSX (字段定义): the kind of one designer field and its
// print properties. Modeless; it keeps working on the field it was opened for, and writes
// into the designer's document only on 确定. Every closing asks the designer to redraw.
#include "template/designer_link.h"
#include "template/field_properties_form.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace rz {

class FormBQSX : public QWidget {
    Q_OBJECT
public:
    // Opens on the designer's current field (PICindex); the caller shows it.
    explicit FormBQSX(const DesignerLink &link);

    int EditedFieldIndex() const { return editedFieldIndex_; }
    const FieldPropertiesForm &form() const { return form_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showForm();
    void chooseOrder(FieldKindOrder order);
    void accept();

    DesignerLink link_;
    int editedFieldIndex_ = 0;
    FieldPropertiesForm form_;
    bool orderShown_ = false; // neither order button is selected before the opening chose one

    std::array<QRadioButton *, 2> option1_{};
    QListWidget *list1_ = nullptr;
    QCheckBox *check1_ = nullptr, *check2_ = nullptr, *check3_ = nullptr, *check4_ = nullptr,
              *check5_ = nullptr, *check6_ = nullptr;
    QLineEdit *text1_ = nullptr, *text2_ = nullptr, *text3_ = nullptr, *text4_ = nullptr, *text5_ = nullptr;
    std::array<QRadioButton *, 6> option3_{};
    std::array<QCheckBox *, 6> check7_{};
    std::array<QLineEdit *, 4> margins_{}; // Text6..Text9
};

// 字段定义 (LMSJZDDY): the properties dialog for the field PICindex names.
FormBQSX *ShowFieldPropertiesDialog(const DesignerLink &link);

} // namespace rz
