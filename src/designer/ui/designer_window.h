#pragma once
// The template designer window (FormDJSJ): banner strip, toolbar, grid options, the paper with
// its field boxes and scroll bars, and the right-hand panel with the template list, the
// document name, the paper size and the file commands. Controls carry their names as
// objectName so that other parts and the tests find them.
#include "designer/designer_state.h"
#include "document/template_model.h"
#include "designer/template_store.h"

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
class QTimer;
class QToolButton;
class QTreeWidget;

namespace rz {

class BannerStrip;
class DesignerCanvas;
class DesignerPaperWidget;
class FieldBox;
class ScrolledPaperFrame;

class DesignerWindow : public QWidget, public DesignerStoreView {
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget *parent = nullptr);
    ~DesignerWindow() override;

    // Public members other windows use.
    DesignerState &designerState() override { return state_; }
    QString &handedInTemplatePath() { return state_.handedInTemplatePath; }
    // Subsystems that hand in a file on an open designer enable the import timer again.
    void enableImportTimer();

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
    void setPaperSize(Twips width, Twips height) override;
    void placeScrollBars() override;
    void clearPaperPicture() override;
    void paintBackground(const QString &path) override;
    void repaintPaperAndGrid() override;
    void runBannerGuard() override;

    DesignerPaperWidget *paper() const { return paper_; }
    FieldBox *fieldBox(int id) const;
    DesignerCanvas *canvas() const { return canvas_; }
    ScrolledPaperFrame *designArea() const { return paperFrame_; }

    // Handlers, public so that menus, the toolbar and other parts can run them.
    void paperRedrawWithGrid();         // Check1 Click
    void chooseGridColour();            // Label3 Click
    void chooseBackgroundPicture();     // Picture3 DblClick
    void removeBackgroundPicture();     // LMQCBJTP
    void chooseBackgroundColour();      // LMXZBJYS
    void applyPaperSize(bool widthBox); // LostFocus of TextW / TextH
    void showHelp();                    // Command9
    void paintDesignerBackground(const QString &path);

signals:
    // Toolbar boxes whose commands belong to the field editing commands (0, 6..11).
    void toolbarCommand(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildToolbar();
    void buildGridOptions();
    void buildDesignArea();
    void buildSidePanel();
    void buildCommandMenu();
    void formLoad();
    void layoutControls();
    void onRedrawTimer();
    void onImportTimer();
    void onToolbar(int index);
    bool sizeKeyFilter(QLineEdit *box, QKeyEvent *event);

    DesignerState state_;
    TemplateDocument doc_ = TemplateDocument::blank();
    QColor gridColour_{0xC0, 0xC0, 0xC0};
    QColor dialogColour_{0, 0, 0}; // the common dialog's colour value, shared by both colour choices
    bool unloaded_ = false;

    BannerStrip *banner_ = nullptr;
    QTimer *redrawTimer_ = nullptr;
    QTimer *importTimer_ = nullptr;
    ScrolledPaperFrame *paperFrame_ = nullptr;
    QFrame *sidePanel_ = nullptr, *toolbarFrame_ = nullptr, *gridOptionsFrame_ = nullptr;
    QList<QToolButton *> toolbar_;
    QCheckBox *gridVisibleBox_ = nullptr, *magnetBox_ = nullptr;
    QComboBox *gridStepBox_ = nullptr;
    QLabel *gridColourLabel_ = nullptr;
    DesignerPaperWidget *paper_ = nullptr;
    DesignerCanvas *canvas_ = nullptr;
    QTreeWidget *templateList_ = nullptr;
    QPlainTextEdit *documentNameBox_ = nullptr;
    QLineEdit *paperWidthBox_ = nullptr, *paperHeightBox_ = nullptr;
    QPushButton *helpButton_ = nullptr;
    QMenu *commandMenu_ = nullptr;
};

} // namespace rz
