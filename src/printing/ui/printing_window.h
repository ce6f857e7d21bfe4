#pragma once
// The printing window FormDJDY: the document settings strip (own unit, document, date,
// amount, copies, sealing), the page with one input control per field, the menus and the
// timers. The document itself (template and field values) is the PrintingDocument model;
// the print job and the preview take it through renderDocument().
#include "print/field_renderer.h"
#include "printing/batch_rows.h"
#include "printing/own_unit_choice.h"
#include "printing/print_record_reload.h"
#include "printing/printing_document.h"
#include "printing/printing_hand_over.h"
#include "printing/printing_settings.h"
#include "printing/request_fill.h"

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

// The windows and jobs other parts plug into the window's commands. A command without an entry
// has its button or menu item disabled; a window takes an entry set later when it is shown or
// activated again.
struct PrintingCommands {
    std::function<void(PrintingWindow &)> print;              // 打印 (Command4, LMDY, Enter in 金额)
    std::function<void(PrintingWindow &)> preview;            // 打印预览 (Command1, LMDYYL)
    std::function<void(PrintingWindow &)> printOptions;       // 选项 (LM_SHEZHI)
    std::function<void(PrintingWindow &)> saveRecord;         // 保存至打印记录 (LMBC)
    std::function<void(PrintingWindow &)> recordsBrowser;     // 打印记录 (LM_DYJL)
    std::function<void(PrintingWindow &)> importSheet;        // 导入EXCEL数据打印 (LMDJDYEXCEL)
    std::function<void(PrintingWindow &)> ownUnitEditor;      // … beside 己方单位 (Command6)
    std::function<void(PrintingWindow &)> documentListEditor; // … beside 单据名称 (Command7)
    std::function<void(PrintingWindow &, int)> listEditor;    // … of a list field (Command5)
    std::function<void(PrintingWindow &)> chooseCounterparty; // shows the unit list (LMXZDFDW)
};
PrintingCommands &PrintingWindowCommands();

// What a hand-over does to the fields of a window that is open already.
enum class HandOverFill {
    KeepFields, // they keep their values; the new unit reaches them at the next template load
    Refill,     // the counterparty fields take the new unit at once
};

class PrintingWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens with `handOver`: its unit's usual document and its counterparty in the fields.
    explicit PrintingWindow(const PrintingHandOver &handOver = {}, QWidget *parent = nullptr);
    ~PrintingWindow() override;

    // The hand-over the window keeps for its document: the counterparty, the customer number and
    // the documents 打印 covers.
    const PrintingHandOver &handOver() const { return handOver_; }
    PrintingHandOver &handOver() { return handOver_; }
    // 选择对方单位 showed the unit list; its next hand-over fills this document.
    bool awaitingCounterparty() const { return awaitingCounterparty_; }
    // A new hand-over while the window is open. The fields are refilled as `fill` says, and also
    // when the window asked for a counterparty (选择对方单位) and this brings one.
    void takeHandOver(const PrintingHandOver &handOver, HandOverFill fill = HandOverFill::KeepFields);

    // The document and the settings the print job works with.
    PrintingDocument &document() { return doc_; }
    PrintOptions &options() { return options_; }
    // Options the options dialog applied: kept, and the amount and date fields follow their
    // capitals formats at once.
    void applyOptions(const PrintOptions &options);
    SeriesState &series() { return series_; }
    // The filled document for the renderer: template, values, minimum font size, print settings.
    RenderDocument renderDocument();
    // True when a template is loaded under the name in the document box.
    bool hasPrintableDocument() const { return loaded_; }
    QString documentName() const; // 单据名称 (Combo2)
    QString templatePath() const { return loadedPath_; }
    QString copiesText() const;  // 打印份数 (Text1)
    QString minFontSize() const; // 最小字号 (Text3)
    QString amountText() const;  // 金额 (Text5)
    QString dateText() const;    // 日期 (Text4)
    QString ownUnitText() const; // 己方单位 (Combo3)
    bool templateReady() const { return templateReady_; }

    // Public methods of the window.
    void moneyChange();                        // every amount field from the amount box
    void dateChange();                         // every date field from the date box
    void setAmountText(const QString &text);   // as typed: the amount fields follow
    void setDocumentName(const QString &name); // starts the 50 ms template load
    // The own-unit box takes new items, then `text`, which reads that unit's details again.
    void setOwnUnits(const QStringList &names, const QString &text);
    // The document box takes new items; it keeps its text and the loaded document.
    void setDocumentList(const QStringList &names);
    // Puts row `rowId` of the staged series into the fields (sheet rows while ImportBatchMode).
    void fillFieldsFromTempRow(int rowId);
    // How Temp's rows go into the fields now: the layout and the import mode.
    TempRowRules tempRowRules() const;
    // Starts the fill from a request's values or the counterparty slots once the template is ready.
    void startRequestFill();
    // A request from another program: the amount box takes its amount, the document box its
    // document (loading it when it is not shown), and once that document has loaded its values
    // or its counterparty fill the fields.
    void takeRequest(const PrintingRequest &request);
    // A unit handed over from the unit list ends the request that opened the document.
    void forgetRequest() { request_.forget(); }
    // The request that opened the shown document asked to close the window after printing.
    bool closesAfterPrint() const { return request_.closesAfterPrint(documentName()); }
    // Shows a print record for a reprint: loads its document and, once that template has loaded,
    // puts the record's date, amount and field texts back (Timer4).
    void reprintRecord(const PrintRecordReprint &reprint);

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
    void clearFields();
    void readListItems();
    // Reads the own unit named in its box once its choice settles; `again` rereads an unchanged name.
    void fillOwnUnitFields(bool again = false);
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
    bool pasteAmount(); // the clipboard's text when it is a positive number; false when it is not
    void runCommand(const std::function<void(PrintingWindow &)> &command);
    void settleFieldEdit(); // leaves the amount field being edited
    void chooseCounterparty();
    // Enables the buttons and menu items whose command is installed, disables the others.
    void syncCommandAvailability();
    // Timer slots that touch fields wait while another handler runs (a message box inside it
    // runs a nested event loop): they arm their timer again instead.
    bool deferredWhileBusy(QTimer *timer);
    // The unit the other-side fields show: the request's for its document, else the handed-over one.
    const CounterpartySlots &counterparty() const;

    PrintingDocument doc_;
    PrintOptions options_;
    SeriesState series_;
    OwnUnitChoice ownUnitChoice_;
    PrintingHandOver handOver_;
    OpenedRequest request_;
    bool awaitingCounterparty_ = false; // 选择对方单位 showed the unit list (SelectCompany)
    bool templateReady_ = false;
    bool loaded_ = false;
    QString loadedPath_;
    int busy_ = 0;
    bool fillingDocumentList_ = false;
    bool restoringSealing_ = false;
    bool cleanedUp_ = false;
    // Enter went down in the amount box; only its own release there prints, not the release of
    // an Enter that chose a menu item or answered a box.
    bool enterPressedInAmountBox_ = false;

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
    QMenu *popup_ = nullptr;             // LMDJDYXT
    QAction *shortNameAsFull_ = nullptr; // LMDJDYJCTMC
    QAction *sameAmount_ = nullptr;      // LMJELD
    QAction *samePurpose_ = nullptr;     // LMDJDYKXYTYZ
    QTimer *loadTimer_ = nullptr;        // Timer1
    QTimer *clockTimer_ = nullptr;       // Timer2
    QTimer *requestTimer_ = nullptr;     // Timer5
    QTimer *reprintTimer_ = nullptr;     // Timer4
    std::optional<PrintRecordReprint> pendingReprint_;

    // Controls of the commands other parts install, disabled while their command is missing.
    QPushButton *ownUnitEditorButton_ = nullptr; // Command6
    QPushButton *documentListButton_ = nullptr;  // Command7
    QAction *importSheet_ = nullptr;             // LMDJDYEXCEL
    QAction *recordsBrowser_ = nullptr;          // LM_DYJL
    QAction *saveRecord_ = nullptr;              // LMBC
    QAction *printOptions_ = nullptr;            // LM_SHEZHI
    QAction *chooseCounterparty_ = nullptr;      // LMXZDFDW
    QAction *previewItem_ = nullptr;             // LMDYYL
    QAction *printItem_ = nullptr;               // LMDY
};

// The open printing window, or nullptr.
PrintingWindow *OpenPrintingWindow();
// The one printing window for a hand-over (for a batch, after its rows are in Temp): a new
// window opens with it; an open one takes it (PrintingWindow::takeHandOver) and comes to the front.
PrintingWindow *ShowPrintingWindowFor(const PrintingHandOver &handOver, HandOverFill fill = HandOverFill::KeepFields);
// The one printing window for a print record's reprint: opened when it is not, it leaves the
// unit it was handed and shows the record once the record's template has loaded.
PrintingWindow *ShowPrintingWindowForReprint(const PrintRecordReprint &reprint);

} // namespace rz
