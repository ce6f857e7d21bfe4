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
#include "printing/printing_settings.h"
#include "printing/request_fill.h"

#include <QMainWindow>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace rz {

class BannerStrip;
class PrintingPage;
class PrintingWindow;

// What the window asks of the system, replaceable by tests.
struct PrintingSystem {
    std::function<QStringList()> installedPrinters; // CUPS queues by default
    std::function<QString()> currentPrinter;        // the default queue
    std::function<QTime()> clock;                   // the time of day
};
PrintingSystem &PrintingSystemHooks();

// The windows and jobs other parts plug into the window's commands. An empty entry leaves
// its button or menu item without visible effect.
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

// Public members other windows read and write (FormDJDY's own names in the comments).
struct PrintingWindowMembers {
    QString RecordID;           // print record to reload
    int CMDindex = 0;           // field whose list editor is open
    bool Dexit = false;         // stop the running batch print
    bool SelectCompany = false; // the unit list was opened from here to pick the counterparty
};

class PrintingWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PrintingWindow(QWidget *parent = nullptr);
    ~PrintingWindow() override;

    // The document and the settings the print job works with.
    PrintingDocument &document() { return doc_; }
    PrintingOptions &options() { return options_; }
    SeriesState &series() { return series_; }
    PrintingWindowMembers &members() { return members_; }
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
    // Starts the refill of the counterparty fields from the handed-over unit once the template
    // is ready.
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
    void placePage();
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
    void onScroll();
    void chooseMinFontSize();
    void toggleSameAmount();
    bool amountKeyFilter(QKeyEvent *event);
    bool pasteAmount(); // the clipboard's text when it is a positive number; false when it is not
    void runCommand(const std::function<void(PrintingWindow &)> &command);
    // Enables the menu items whose command is installed (every time their menu opens).
    void enableInstalledCommands();
    void settleFieldEdit(); // leaves the amount field being edited
    int px(double twips) const;
    double pageFrameWidthTwips() const;
    double pageFrameHeightTwips() const;
    // Timer slots that touch fields wait while another handler runs (a message box inside it
    // runs a nested event loop): they arm their timer again instead.
    bool deferredWhileBusy(QTimer *timer);
    // The unit the other-side fields show: the request's for its document, else the handed-over one.
    const CounterpartyHandOver &counterparty() const;

    PrintingDocument doc_;
    PrintingOptions options_;
    SeriesState series_;
    PrintingWindowMembers members_;
    OwnUnitChoice ownUnitChoice_;
    OpenedRequest request_;
    bool templateReady_ = false;
    bool loaded_ = false;
    QString loadedPath_;
    int busy_ = 0;
    bool fillingDocumentList_ = false;
    bool restoringSealing_ = false;
    bool cleanedUp_ = false;

    QWidget *central_ = nullptr;
    BannerStrip *banner_ = nullptr;
    QFrame *entryPanel_ = nullptr;           // Frame1
    QFrame *pageFrame_ = nullptr;            // Frame2
    QCheckBox *sealingBox_ = nullptr;        // Check2
    QComboBox *highestPlaceBox_ = nullptr;   // Combo1
    QLineEdit *minFontSizeBox_ = nullptr;    // Text3
    QLineEdit *copiesBox_ = nullptr;         // Text1
    QComboBox *ownUnitBox_ = nullptr;        // Combo3
    QComboBox *documentBox_ = nullptr;       // Combo2
    QLineEdit *dateBox_ = nullptr;           // Text4
    QLineEdit *amountBox_ = nullptr;         // Text5
    QPushButton *previewButton_ = nullptr;   // Command1
    QPushButton *printButton_ = nullptr;     // Command4
    QPushButton *exitButton_ = nullptr;      // Command2
    QScrollBar *verticalScroll_ = nullptr;   // VScroll1
    QScrollBar *horizontalScroll_ = nullptr; // HScroll1
    PrintingPage *page_ = nullptr;
    QMenu *popup_ = nullptr; // LMDJDYXT
    // Menu items that run an installable command, with the entry behind each.
    std::vector<std::pair<QAction *, std::function<void(PrintingWindow &)> PrintingCommands::*>> commandItems_;
    QAction *shortNameAsFull_ = nullptr; // LMDJDYJCTMC
    QAction *sameAmount_ = nullptr;      // LMJELD
    QAction *samePurpose_ = nullptr;     // LMDJDYKXYTYZ
    QTimer *loadTimer_ = nullptr;        // Timer1
    QTimer *clockTimer_ = nullptr;       // Timer2
    QTimer *requestTimer_ = nullptr;     // Timer5
    QTimer *reprintTimer_ = nullptr;     // Timer4
    std::optional<PrintRecordReprint> pendingReprint_;
};

// The one printing window: shows it (creating it, which loads it, when it is not open) and
// brings it to the front. An open window keeps its fields.
PrintingWindow *ShowPrintingWindow();
// The open printing window, or nullptr.
PrintingWindow *OpenPrintingWindow();
// The hand-over of one unit or a batch from the unit list or the unit editor, after the caller
// has written Session().counterparty (and, for a batch, the Temp rows of temp.mdb): shows the
// window; an open window that asked for a counterparty (选择对方单位) refills its
// counterparty fields.
PrintingWindow *ShowPrintingWindowForHandOver();

} // namespace rz
