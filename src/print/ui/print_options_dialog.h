#pragma once
// The print options dialog FormPRTset (选项): printer, paper, quality, orientation, offsets,
// the capitals formats, 打印记录, 按单据记忆打印机 and the import mode, on three pages. 确定 stores
// them into Data.ini, hands them to the printing window (applied) and writes the template's
// printer columns; 取消 stores nothing. Modeless.
#include "print/print_options.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace rz {

class PrinterSeam;

class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `options` are the printing window's members; `documentName` its document box.
    PrintOptionsDialog(const PrintOptions &options, const QString &documentName, PrinterSeam &printers,
                       QWidget *parent = nullptr);

    // What the boxes hold now, as 确定 would store it.
    PrintOptions editedOptions() const;
    // 确定 writes the template of the document `currentName` names at that moment, in place of the
    // one named when the dialog opened.
    void followDocument(std::function<QString()> currentName) { currentDocument_ = std::move(currentName); }

signals:
    // After 确定 has stored Data.ini: the window takes the members and refreshes its amount and
    // date fields (MoneyChange, then DateChange).
    void applied(const rz::PrintOptions &options);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPrinterPage();
    QWidget *buildCapitalsPage();
    QWidget *buildOtherPage();
    void load();
    void showOffsetsOf(int orientation);
    void showPrinterPapers(const QString &printer);
    void accept() override;

    PrintOptions options_;
    QString documentName_;
    std::function<QString()> currentDocument_;
    PrinterSeam &printers_;

    QTabWidget *pageTabs_ = nullptr;                                                // TabStrip1
    QComboBox *printerBox_ = nullptr, *paperBox_ = nullptr, *qualityBox_ = nullptr; // Combo1..3
    QRadioButton *landscapeOff_ = nullptr, *landscapeOn_ = nullptr;                 // Option1(1), Option1(2)
    QCheckBox *keepRecordBox_ = nullptr, *printerPerDocumentBox_ = nullptr, *importEmptyCellsBox_ = nullptr;
    QLineEdit *downOffsetBox_ = nullptr, *rightOffsetBox_ = nullptr; // downward, rightward offset
    QListWidget *printerPapers_ = nullptr;
    QButtonGroup *moneyGroup_ = nullptr, *dateGroup_ = nullptr;
};

} // namespace rz
