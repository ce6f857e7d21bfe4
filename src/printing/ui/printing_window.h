#pragma once
// The printing window FormDJDY: a view of a printing session. The document settings strip (own
// unit, document, date, amount, copies, sealing), the page with one input control per field,
// the menus and the timers turn the user's events into calls of the session (PrintingSession)
// and show its document; the print job and the preview take it through renderDocument().
#include "print/field_renderer.h"
#include "printing/printing_session.h"

#include <QMainWindow>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace rz {

class BannerStrip;
class PrintingPage;
class PrintingWindow;
class ScrolledPaperFrame;

// What the window asks of the system, replaceable by tests.
struct PrintingSystem {
    std::function<QStringList()> installedPrinters; // CUPS queues by default
    std::function<QString()> currentPrinter;        // the default queue
    std::function<QTime()> clock;                   // the time of day
};
PrintingSystem &PrintingSystemHooks();

// The command another part plugs into the window: 选择对方单位 shows the unit list, which the
// units' windows own. Without an entry its menu item is disabled; a window takes an entry set
// later when it is shown or its menu opens.
struct PrintingCommands {
    std::function<void(PrintingWindow &)> chooseCounterparty; // shows the unit list (LMXZDFDW)
};
PrintingCommands &PrintingWindowCommands();

class PrintingWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens with `handOver`: its unit's usual document and its counterparty in the fields; a
    // request's document and values, or a print record, once the window has opened.
    explicit PrintingWindow(const PrintingHandOver &handOver = {}, QWidget *parent = nullptr);
    ~PrintingWindow() override;

    // What the window shows and prints.
    PrintingSession &session() { return session_; }
    const PrintingSession &session() const { return session_; }
    // A new hand-over while the window is open: a unit's refills the fields as `fill` says (see
    // PrintingSession::takeHandOver); a request opens its document and fills it once loaded; a
    // reprint shows its record once its document has loaded. One that comes while a run prints
    // waits for the run's end.
    void takeHandOver(const PrintingHandOver &handOver, HandOverFill fill = HandOverFill::KeepFields);

    // The filled document for the renderer: template, values, minimum font size, print settings.
    RenderDocument renderDocument() const;
    QString documentName() const; // 单据名称 (Combo2)
    QString copiesText() const;   // 打印份数 (Text1)
    QString minFontSize() const;  // 最小字号 (Text3)
    QString amountText() const;   // 金额 (Text5)
    QString dateText() const;     // 日期 (Text4)
    QString ownUnitText() const;  // 己方单位 (Combo3)
    // The document named in the box has been loaded (or failed to) since it was named.
    bool templateReady() const { return templateReady_; }

    void setAmountText(const QString &text);   // as typed: the amount fields follow
    void setDocumentName(const QString &name); // starts the 50 ms template load
    // The own-unit box takes new items, then `text`, which reads that unit's details again.
    void setOwnUnits(const QStringList &names, const QString &text);
    // The document box takes new items; it keeps its text and the loaded document.
    void setDocumentList(const QStringList &names);

    // Commands.
    void printDocument();   // 打印: banner check, then the print job
    void previewDocument(); // 打印预览: banner check, then the preview
    // The focus into the copies box, its text selected (after the print job refused it).
    void focusCopies();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

signals:
    // A request's values or counterparty went into the fields.
    void requestFilled();

private:
    void buildControls();
    void buildMenus();
    void openingSequence();
    void layoutControls();
    void loadTemplateForPrinting();
    // Reads the own unit named in its box once its choice settles; `again` rereads an unchanged name.
    void fillOwnUnitFields(bool again = false, OwnUnitChoice::Way way = OwnUnitChoice::Way::Chosen);
    void onDocumentNameChanged(const QString &text);
    void onLoadTimer();
    void onClockTimer();
    void onRequestTimer();
    void onReprintTimer();
    void onSealingChanged();
    void onHighestPlaceChanged();
    void chooseMinFontSize();
    void toggleSameAmount();
    bool amountKeyFilter(QKeyEvent *event);
    bool pasteAmount();     // the clipboard's text when it is a positive number; false when it is not
    void settleFieldEdit(); // leaves the amount field being edited
    void chooseCounterparty();
    // The commands of the window's own folder.
    void printWithJob();
    void showPreview();
    void showOptions();
    void saveRecord();
    void importSheet();
    void showOwnUnitEditor();
    void showDocumentListEditor();
    void showListEditor(int fieldId);
    // Enables 选择对方单位 while its command is installed.
    void syncCommandAvailability();
    // Timer slots that touch fields wait while another handler runs (a message box inside it
    // runs a nested event loop) or a run prints: they arm their timer again instead.
    bool deferredWhileBusy(QTimer *timer);
    // Carries out what the session asks after a hand-over.
    void followHandOver(const HandOverSteps &steps);

    PrintingSession session_;
    bool templateReady_ = false;
    int busy_ = 0;
    bool fillingDocumentList_ = false;
    bool restoringSealing_ = false;
    bool cleanedUp_ = false;
    // Enter went down in the amount box; only its own release there prints, not the release of
    // an Enter that chose a menu item or answered a box.
    bool enterPressedInAmountBox_ = false;
    // The own-unit box was edited since its text last settled: leaving it is a new choice.
    bool ownUnitEdited_ = false;

    QWidget *central_ = nullptr;
    BannerStrip *banner_ = nullptr;
    QFrame *entryPanel_ = nullptr;            // Frame1
    ScrolledPaperFrame *pageFrame_ = nullptr; // Frame2
    QCheckBox *sealingBox_ = nullptr;         // Check2
    QComboBox *highestPlaceBox_ = nullptr;    // Combo1
    QLineEdit *minFontSizeBox_ = nullptr;     // Text3
    QLineEdit *copiesBox_ = nullptr;          // Text1
    QComboBox *ownUnitBox_ = nullptr;         // Combo3
    QComboBox *documentBox_ = nullptr;        // Combo2
    QLineEdit *dateBox_ = nullptr;            // Text4
    QLineEdit *amountBox_ = nullptr;          // Text5
    QPushButton *previewButton_ = nullptr;    // Command1
    QPushButton *printButton_ = nullptr;      // Command4
    QPushButton *exitButton_ = nullptr;       // Command2
    PrintingPage *page_ = nullptr;
    QMenu *popup_ = nullptr;                     // LMDJDYXT
    QAction *shortNameAsFull_ = nullptr;         // LMDJDYJCTMC
    QAction *sameAmount_ = nullptr;              // LMJELD
    QAction *samePurpose_ = nullptr;             // LMDJDYKXYTYZ
    QTimer *loadTimer_ = nullptr;                // Timer1
    QTimer *clockTimer_ = nullptr;               // Timer2
    QTimer *requestTimer_ = nullptr;             // Timer5
    QTimer *reprintTimer_ = nullptr;             // Timer4
    QPushButton *ownUnitEditorButton_ = nullptr; // Command6
    QPushButton *documentListButton_ = nullptr;  // Command7
    QAction *chooseCounterparty_ = nullptr;      // LMXZDFDW, disabled while its command is missing
};

// The open printing window, or nullptr.
PrintingWindow *OpenPrintingWindow();
// The one printing window for a hand-over (for a batch, after its rows are in Temp): a new
// window opens with it; an open one takes it (PrintingWindow::takeHandOver) and comes to the front.
PrintingWindow *ShowPrintingWindowFor(const PrintingHandOver &handOver, HandOverFill fill = HandOverFill::KeepFields);
// The one printing window for a print record's reprint: it leaves the unit it was handed and
// shows the record once the record's template has loaded.
PrintingWindow *ShowPrintingWindowForReprint(const PrintRecordReprint &reprint);

} // namespace rz
