#pragma once
// The print records browser FormDYJL: the records of one document in a list on the left, the
// document, search, delete, export and close controls on the right, the count in the status bar.
// A double click hands the record to the printing window for a reprint. One window at a time,
// opened without being modal from the main window and from the printing window.
#include "printing/print_record_browser_settings.h"
#include "printing/print_record_query.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace rz {

class PrintRecordListModel;
class PrintRecordsWindow;

class PrintRecordsWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintRecordsWindow(QWidget *parent = nullptr);
    ~PrintRecordsWindow() override;

    // The window's load: widths, categories, documents, the first document's records, the tick.
    // Database failures are shown; the window opens all the same.
    void load();

    PrintRecordListModel *model() const { return model_; }
    QTableView *listView() const { return listView_; }
    QString documentName() const; // Combo1
    QString categoryText() const; // comXM
    QString searchText() const;   // txtCZ
    QString statusText() const;   // StatusBar1 panel 1
    QProgressBar *progressBar() const { return progressBar_; }
    QFrame *progressBox() const { return progressBox_; }

    // Handlers, public so that tests and other windows can press them.
    void search();        // cmdCZ, Enter in txtCZ, a document picked in Combo1
    void showAll();       // cmdQC
    void tickAll();       // Command4
    void deleteTicked();  // Command1
    void showHelp();      // Command5
    void exportRecords(); // Command2
    void sortByHeader(int listColumn);
    void reprintRow(int row); // double click

    // The width of list column k (1..6).
    Twips columnWidth(int k) const;
    void setColumnWidth(int k, Twips width);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void refill(const PrintRecordQuery &query);

    PrintRecordListModel *model_ = nullptr;
    QTableView *listView_ = nullptr;         // ListView1
    QComboBox *documentBox_ = nullptr;       // Combo1
    QComboBox *categoryBox_ = nullptr;       // comXM
    QLineEdit *searchBox_ = nullptr;         // txtCZ
    QCheckBox *closeAfterReprint_ = nullptr; // Check1
    QFrame *progressBox_ = nullptr;          // picLOAD
    QProgressBar *progressBar_ = nullptr;    // ProgressBar1
    QLabel *statusPanel_ = nullptr;          // StatusBar1 panel 1
    PrintRecordColumnWidths setWidths_{};    // widths as set, so an unchanged width is written back as read
};

// The one browser: shows it (creating and loading it when it is not open) and brings it to the front.
PrintRecordsWindow *ShowPrintRecordsBrowser();
// The open browser, or nullptr.
PrintRecordsWindow *OpenPrintRecordsBrowser();

} // namespace rz
