#pragma once
// The unit editor (FormXZYH): adds, edits and deletes one unit of khxx, proposes its short
// name and pinyin code, fills the address boxes from a shop buyer's delivery text on the
// clipboard, and opens the unit's web and mail addresses. One editor is open at a time; it is
// modeless and deletes itself when closed.
//
// The editor keeps its own state: a new unit, or the unit it was opened for (by number). A save
// stores only that row, and a new unit's number is allocated inside the save's transaction.
#include "shared/unit_record.h"
#include "shared/unit_table.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rz {

class BannerStrip;

class UnitEditorWindow : public QDialog {
    Q_OBJECT
public:
    // Entry points of the main window's commands. An editor that is open already only comes
    // to the front and keeps what it holds.
    // A new unit; a short name given (the own-unit command) is put into the short-name box.
    static UnitEditorWindow *openForNewUnit(QWidget *owner = nullptr, const QString &shortName = {});
    // The unit with this number; a number that is no longer there gives a new unit.
    static UnitEditorWindow *openForUnit(const QString &number, QWidget *owner = nullptr);
    // The open editor, or nullptr.
    static UnitEditorWindow *openEditor();

    ~UnitEditorWindow() override;

    // 保存: true when the unit was stored. Shows its own messages; also run by the hand-over
    // to printing when 打印后保存 is ticked.
    bool save();
    // The unit as the boxes show it (the hand-over to printing takes it from here).
    UnitRecord unitInBoxes() const;
    const UnitEditTarget &target() const { return target_; }
    bool saveBeforePrint() const; // Check1 打印后保存
    bool closeAfterPrint() const; // Check2 打印后退出

signals:
    // A unit was saved or deleted: the main list reloads.
    void unitsChanged();
    // 打印单据 was pressed.
    void printRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    UnitEditorWindow(QWidget *owner, const std::optional<QString> &number);
    static UnitEditorWindow *bringForward();
    void buildForm();
    void buildNumberRow();
    void buildUnitFrame();
    void buildContactFrame();
    void buildButtonRow();
    void buildSettingsStrip();
    void applyLayout();
    void setLabelCaptions();

    void load(const std::optional<QString> &number);
    void enterNewState();
    void applySettings();
    void startNewUnit(); // 新增; may throw AppError
    void onNewClicked();
    void onPasteClicked();
    void onPasteHelpClicked();
    void onDeleteClicked();
    void onSettingsToggled();
    void onNameLeft();
    void onWebClicked();
    void onMailClicked();
    bool filterPinyinKey(QKeyEvent *event);
    bool moveByArrow(QWidget *box, QKeyEvent *event);
    void clearUnitBoxes();
    bool ownUnitLocked() const;

    UnitEditTarget target_;
    QString customerFlag_ = kUnitFlagNo; // what the save writes into KH
    QString supplierFlag_ = kUnitFlagNo; // and GYS
    bool ownUnitLock_ = false;

    BannerStrip *banner_ = nullptr;
    QFrame *numberRow_ = nullptr;        // Frame3
    QGroupBox *unitFrame_ = nullptr;     // Frame2
    QGroupBox *contactFrame_ = nullptr;  // Frame1
    QFrame *buttonRow_ = nullptr;        // Frame4
    QGroupBox *settingsStrip_ = nullptr; // Frame5

    QLineEdit *numberBox_ = nullptr;         // txtBH
    QLineEdit *addedDateBox_ = nullptr;      // TextAddDate
    QPushButton *pasteButton_ = nullptr;     // Command4
    QPushButton *pasteHelpButton_ = nullptr; // Command5
    QPushButton *newButton_ = nullptr;       // Command1

    QLineEdit *nameBox_ = nullptr;      // txtDWMC
    QLineEdit *shortNameBox_ = nullptr; // TxtDWJC
    QLabel *pinyinLabel_ = nullptr;     // Label16
    QLineEdit *pinyinBox_ = nullptr;    // TextPYM
    QLineEdit *bankBox_ = nullptr;      // TxtKHYH
    QLineEdit *accountBox_ = nullptr;   // TxtZH
    QLineEdit *countryBox_ = nullptr;   // TxtGJ
    QLineEdit *provinceBox_ = nullptr;  // TxtSF
    QLineEdit *cityBox_ = nullptr;      // TxtDS
    QLineEdit *districtBox_ = nullptr;  // TxtQZ

    QLineEdit *addressBox_ = nullptr;     // txtLXDZ
    QLineEdit *postCodeBox_ = nullptr;    // txtYZBM
    QLineEdit *contactBox_ = nullptr;     // txtLXR
    QLineEdit *telephoneBox_ = nullptr;   // txtYHDH
    QLineEdit *faxBox_ = nullptr;         // txtFAX
    QLineEdit *mobileBox_ = nullptr;      // txtYHSJ
    QLineEdit *mailBox_ = nullptr;        // TextMail
    QPushButton *mailButton_ = nullptr;   // CmdMail
    QLineEdit *webBox_ = nullptr;         // TxtWEB
    QPushButton *webButton_ = nullptr;    // CmdWEB
    QPlainTextEdit *remarkBox_ = nullptr; // txtBZ
    QCheckBox *customerBox_ = nullptr;    // CheckKH
    QCheckBox *supplierBox_ = nullptr;    // CheckGYS

    QPushButton *printButton_ = nullptr;    // CmdDYSHD
    QPushButton *settingsButton_ = nullptr; // Command3
    QPushButton *deleteButton_ = nullptr;   // Command2
    QPushButton *saveButton_ = nullptr;     // cmdSAVA
    QPushButton *exitButton_ = nullptr;     // cmdEXIT

    QCheckBox *saveBeforePrintBox_ = nullptr; // Check1
    QCheckBox *closeAfterPrintBox_ = nullptr; // Check2
    QCheckBox *addressRegionBox_ = nullptr;   // Check3
    QCheckBox *regionEndingsBox_ = nullptr;   // Check4
    QComboBox *shortNameLengthBox_ = nullptr; // Combo1

    static QPointer<UnitEditorWindow> open_;
};

} // namespace rz
