#pragma once
// The template designer window FormDJSJ: banner strip, toolbar, grid options, the paper with
// its field boxes and scroll bars, and the right-hand panel with the template list, the
// document name, the paper size and the file commands. Controls carry their names as
// objectName so that other parts and the tests find them.
#include "template/designer_state.h"
#include "template/template_model.h"
#include "template/template_store.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace rz {

class BannerStrip;
class DesignerCanvas;
class DesignerPaper;
class FieldBox;

class FormDJSJ : public QWidget, public DesignerStoreView {
    Q_OBJECT
public:
    explicit FormDJSJ(QWidget *parent = nullptr);
    ~FormDJSJ() override;

    // Public members other windows use.
    DesignerState &designerState() override { return state_; }
    QString &ShellVqxName() { return state_.ShellVqxName; }
    // Subsystems that hand in a file on an open designer enable the import timer again.
    void enableTimer3();

    // DesignerStoreView
    TemplateDocument &document() override { return doc_; }
    QString nameText() const override;
    void setNameText(const QString &text) override;
    QString widthText() const override;
    void setWidthText(const QString &text) override;
    QString heightText() const override;
    void setHeightText(const QString &text) override;
    void setTemplateList(const QStringList &names) override;
    void focusNameBox() override;
    void focusWidthBox() override;
    void focusHeightBox() override;
    void setBusy(bool busy) override;
    void documentReplaced() override;
    void redrawAllFieldsNow() override;
    void requestRedraw() override;
    void setPaperSize(double widthTwips, double heightTwips) override;
    void placeScrollBars() override;
    void clearPaperPicture() override;
    void paintBackground(const QString &path) override;
    void repaintPaperAndGrid() override;
    void runBannerGuard() override;

    DesignerPaper *paper() const { return paper_; }
    FieldBox *fieldBox(int id) const;
    DesignerCanvas *canvas() const { return canvas_; }
    QFrame *designArea() const { return frame1_; }

    // Handlers, public so that menus, the toolbar and other parts can run them.
    void paperRedrawWithGrid();      // Check1 Click
    void chooseGridColour();         // Label3 Click
    void chooseBackgroundPicture();  // Picture3 DblClick
    void removeBackgroundPicture();  // LMQCBJTP
    void chooseBackgroundColour();   // LMXZBJYS
    void applyPaperSize(bool widthBox); // LostFocus of TextW / TextH
    void showHelp();                 // Command9
    void PaintDesignerBackground(const QString &path);

signals:
    // Toolbar boxes whose commands belong to the field editing commands (0, 6..11).
    void toolbarCommand(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void formLoad();
    void layoutControls();
    void onTimer1();
    void onTimer3();
    void onHScroll(int value);
    void onVScroll(int value);
    void onToolbar(int index);
    bool sizeKeyFilter(QLineEdit *box, QKeyEvent *event);
    double frameWidthTwips() const;
    double frameHeightTwips() const;
    int px(double twips) const;

    DesignerState state_;
    TemplateDocument doc_ = TemplateDocument::blank();
    QColor gridColour_{0xC0, 0xC0, 0xC0};
    QColor dialogColour_{0, 0, 0}; // the common dialog's colour value, shared by both colour choices
    bool unloaded_ = false;

    BannerStrip *banner_ = nullptr;
    QTimer *timer1_ = nullptr;
    QTimer *timer3_ = nullptr;
    QFrame *frame1_ = nullptr, *frame2_ = nullptr, *frame3_ = nullptr, *frame4_ = nullptr;
    QList<QToolButton *> toolbar_;
    QCheckBox *check1_ = nullptr, *check2_ = nullptr;
    QComboBox *combo1_ = nullptr;
    QLabel *label3_ = nullptr;
    DesignerPaper *paper_ = nullptr;
    DesignerCanvas *canvas_ = nullptr;
    QScrollBar *hscroll_ = nullptr, *vscroll_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QPlainTextEdit *text5_ = nullptr;
    QLineEdit *textW_ = nullptr, *textH_ = nullptr;
    QPushButton *command9_ = nullptr;
    QMenu *cmdMenu_ = nullptr;
};

} // namespace rz
