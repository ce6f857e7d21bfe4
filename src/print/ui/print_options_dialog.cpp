/*
 * Edits the print options in a non-modal dialog with three tabs: printer, capital formats and
 * other settings. The constructor builds the pages, then load fills them from the options it was
 * given. editedOptions reads the widgets back onto a copy. accept stores the result in Data.ini,
 * emits applied and writes the printer columns into the current document's template. Offsets are
 * stored per orientation, and the two orientation buttons swap which stored pair the offset boxes
 * show. An event filter screens the characters typed into those boxes.
 */
#include "print/ui/print_options_dialog.h"

#include "platform/app_error.h"
#include "platform/pixels.h"
#include "platform/program_folder.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "print/printer/paper_forms.h"
#include "print/printer/printer_seam.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/product.h"
#include "document/document_name.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz {

namespace {

// Shown by load when no printer is installed; the dialog still opens, with an empty list.
const QString kNoPrinterMessage = QStringLiteral("检测到系统没有安装打印机!");

// Option2 indexes of the amount formats "0" .. "3" and the month formats "0", "1".
constexpr int kMoneyOptions[4] = {0, 1, 4, 5};
constexpr int kDateOptions[2] = {2, 3};

// The object name carries the Option2 index and the group id carries the format value. For money
// formats the two differ: indexes 4 and 5 have ids 2 and 3.
QRadioButton *option2(int index, const QString &caption, QButtonGroup *group, int id)
{
    auto *b = new QRadioButton(caption);
    b->setObjectName(QStringLiteral("Option2_%1").arg(index));
    group->addButton(b, id);
    return b;
}

QPushButton *arrow(const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // The fixed width of 28 pixels keeps the arrow buttons narrow in the offset grid.
    b->setFixedWidth(28);
    return b;
}

} // namespace

PrintOptionsDialog::PrintOptionsDialog(const PrintOptions &options, const QString &documentName, PrinterSeam &printers,
                                       QWidget *parent)
    : QDialog(parent), options_(options), documentName_(documentName), printers_(printers)
{
    setObjectName(QStringLiteral("FormPRTset"));
    // Non-modal, so the dialog does not block the window that opens it.
    setModal(false);
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    pageTabs_ = new QTabWidget;
    pageTabs_->setObjectName(QStringLiteral("TabStrip1"));
    pageTabs_->addTab(buildPrinterPage(), QStringLiteral("打印机设置"));
    pageTabs_->addTab(buildCapitalsPage(), QStringLiteral("大写格式设置"));
    pageTabs_->addTab(buildOtherPage(), QStringLiteral("其他设置"));

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Command1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("Command3"));
    connect(ok, &QPushButton::clicked, this, Guarded(this, &PrintOptionsDialog::accept)); // writes Data.ini
    connect(cancel, &QPushButton::clicked, this, &PrintOptionsDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTabs_);
    layout->addLayout(buttons);
    // The size is given in twips and converted to pixels at the design rate.
    resize(ToPixels(Twips(6180), DesignTwipsPerPixel), ToPixels(Twips(5280), DesignTwipsPerPixel));

    // load needs every widget the page builders create, so it runs after them.
    load();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // The dialog is centred on the primary screen's available area after the resize; with no
        // screen it keeps its default position.
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
}

QWidget *PrintOptionsDialog::buildPrinterPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frame4_0"));
    printerBox_ = new QComboBox;
    printerBox_->setObjectName(QStringLiteral("Combo1"));
    // Editable, so a name that is not in the installed list can be typed, or shown from the
    // settings.
    printerBox_->setEditable(true);
    paperBox_ = new QComboBox;
    paperBox_->setObjectName(QStringLiteral("Combo2"));
    qualityBox_ = new QComboBox;
    qualityBox_->setObjectName(QStringLiteral("Combo3"));
    qualityBox_->setEditable(true);
    printerPapers_ = new QListWidget;
    printerPapers_->setObjectName(QStringLiteral("PrinterPapers"));
    printerPapers_->setSelectionMode(QAbstractItemView::NoSelection);
    printerPapers_->setToolTip(QStringLiteral("所选打印机自带的纸张"));
    // The printer paper list follows the printer text, edits included.
    connect(printerBox_, &QComboBox::currentTextChanged, this, &PrintOptionsDialog::showPrinterPapers);

    landscapeOff_ = new QRadioButton(QStringLiteral("横向打印"));
    landscapeOff_->setObjectName(QStringLiteral("Option1_1"));
    landscapeOn_ = new QRadioButton(QStringLiteral("纵向打印"));
    landscapeOn_->setObjectName(QStringLiteral("Option1_2"));
    // Orientation 1 belongs to landscapeOff_ and orientation 2 to landscapeOn_. A click replaces
    // the boxes' contents with that orientation's stored offsets, so values typed but not yet
    // accepted for the other orientation are not kept.
    connect(landscapeOff_, &QRadioButton::clicked, this, [this] { showOffsetsOf(1); });
    connect(landscapeOn_, &QRadioButton::clicked, this, [this] { showOffsetsOf(2); });

    printerPerDocumentBox_ = new QCheckBox(QStringLiteral("按单据记忆打印机"));
    printerPerDocumentBox_->setObjectName(QStringLiteral("Check2"));
    printerPerDocumentBox_->setToolTip(QStringLiteral("不同单据使用不同打印机时，请勾选此项"));

    downOffsetBox_ = new QLineEdit;
    downOffsetBox_->setObjectName(QStringLiteral("Text1"));
    rightOffsetBox_ = new QLineEdit;
    rightOffsetBox_->setObjectName(QStringLiteral("Text2"));
    // The dialog's eventFilter screens key presses in both offset boxes.
    downOffsetBox_->installEventFilter(this);
    rightOffsetBox_->installEventFilter(this);
    QPushButton *up = arrow("Command4", QStringLiteral("↑"), QStringLiteral("上移1毫米"));
    QPushButton *down = arrow("Command2", QStringLiteral("↓"), QStringLiteral("下移1毫米"));
    QPushButton *left = arrow("Command6", QStringLiteral("←"), QStringLiteral("左移1毫米"));
    QPushButton *right = arrow("Command5", QStringLiteral("→"), QStringLiteral("右移1毫米"));
    // The arrows step the text by +1 or −1 through StepOffsetText: down and right add, up and left
    // subtract.
    connect(down, &QPushButton::clicked, this,
            [this] { downOffsetBox_->setText(StepOffsetText(downOffsetBox_->text(), +1)); });
    connect(up, &QPushButton::clicked, this,
            [this] { downOffsetBox_->setText(StepOffsetText(downOffsetBox_->text(), -1)); });
    connect(right, &QPushButton::clicked, this,
            [this] { rightOffsetBox_->setText(StepOffsetText(rightOffsetBox_->text(), +1)); });
    connect(left, &QPushButton::clicked, this,
            [this] { rightOffsetBox_->setText(StepOffsetText(rightOffsetBox_->text(), -1)); });

    auto *offsets = new QGroupBox(QStringLiteral("整体偏移量调整"));
    auto *og = new QGridLayout(offsets);
    og->addWidget(new QLabel(QStringLiteral("向下调整：")), 0, 0);
    og->addWidget(downOffsetBox_, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("毫米")), 0, 2);
    og->addWidget(up, 0, 3);
    og->addWidget(down, 0, 4);
    og->addWidget(new QLabel(QStringLiteral("向右调整：")), 1, 0);
    og->addWidget(rightOffsetBox_, 1, 1);
    og->addWidget(new QLabel(QStringLiteral("毫米")), 1, 2);
    og->addWidget(left, 1, 3);
    og->addWidget(right, 1, 4);

    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("打 印 机：")), 0, 0);
    grid->addWidget(printerBox_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("纸张类型：")), 1, 0);
    grid->addWidget(paperBox_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("打印质量：")), 2, 0);
    grid->addWidget(qualityBox_, 2, 1, 1, 2);
    grid->addWidget(landscapeOff_, 3, 1);
    grid->addWidget(landscapeOn_, 3, 2);
    grid->addWidget(printerPerDocumentBox_, 4, 1, 1, 2);
    grid->addWidget(offsets, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("打印机纸张：")), 6, 0, Qt::AlignTop);
    grid->addWidget(printerPapers_, 6, 1, 1, 2);
    return page;
}

QWidget *PrintOptionsDialog::buildCapitalsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frame4_1"));
    // The groups are parented to the dialog, since they are not widgets in a layout.
    moneyGroup_ = new QButtonGroup(this);
    dateGroup_ = new QButtonGroup(this);
    auto *money = new QGroupBox(QStringLiteral("金额大写格式"));
    auto *mv = new QVBoxLayout(money);
    mv->addWidget(new QLabel(QStringLiteral("示例金额:￥107000.53")));
    // Group ids 0 to 3 are the AmountCapitalsFormat values that load and editedOptions cast to and
    // from.
    mv->addWidget(option2(0, QStringLiteral("格式一：壹拾万柒仟圆伍角叁分"), moneyGroup_, 0));
    mv->addWidget(option2(1, QStringLiteral("格式二：壹拾万零柒仟圆零伍角叁分"), moneyGroup_, 1));
    mv->addWidget(option2(4, QStringLiteral("格式三：壹拾万柒仟元伍角叁分"), moneyGroup_, 2));
    mv->addWidget(option2(5, QStringLiteral("格式四：壹拾万零柒仟元零伍角叁分"), moneyGroup_, 3));
    auto *date = new QGroupBox(QStringLiteral("日期(月)大写格式"));
    auto *dv = new QVBoxLayout(date);
    // Group ids 0 and 1 are the MonthCapitalsFormat values.
    dv->addWidget(option2(2, QStringLiteral("格式一：零壹 零贰 零叁 零肆 零伍 零陆 零柒 零捌 零玖"), dateGroup_, 0));
    dv->addWidget(option2(3, QStringLiteral("格式二：零壹 零贰 叁 肆 伍 陆 柒 捌 玖"), dateGroup_, 1));
    auto *v = new QVBoxLayout(page);
    v->addWidget(money);
    v->addWidget(date);
    v->addStretch();
    return page;
}

QWidget *PrintOptionsDialog::buildOtherPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frame4_2"));
    auto *frame = new QGroupBox(QStringLiteral("其他设置"));
    keepRecordBox_ = new QCheckBox(QStringLiteral("打印记录"));
    keepRecordBox_->setObjectName(QStringLiteral("Check1"));
    importEmptyCellsBox_ = new QCheckBox(QStringLiteral("导入EXCEL数据打印空内容有效(完全导入模式)"));
    importEmptyCellsBox_->setObjectName(QStringLiteral("Check3"));
    auto *fv = new QVBoxLayout(frame);
    fv->addWidget(keepRecordBox_);
    fv->addWidget(importEmptyCellsBox_);
    auto *v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addStretch();
    return page;
}

void PrintOptionsDialog::load()
{
    const QStringList installed = printers_.installedPrinters();
    if (installed.isEmpty())
        ui().message(kNoPrinterMessage, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
    printerBox_->addItems(installed);
    paperBox_->addItems(PaperChoices());
    qualityBox_->addItems(QualityChoices());

    const PrintSettings &s = options_.printer;
    printerBox_->setCurrentText(s.PRTname);
    // Called directly as well, because the change signal does not fire when the text stays the
    // same. The list is cleared first, so a second call does no harm.
    showPrinterPapers(s.PRTname);
    // A paper text that is none of the five prints on the printer's own paper, so show that.
    const int paper = paperBox_->findText(s.PRTPaperSize);
    paperBox_->setCurrentIndex(paper >= 0 ? paper : paperBox_->findText(papers::PrinterDefault));
    qualityBox_->setCurrentText(s.PRTmod);
    // Any stored value other than 2 is treated as 1.
    const int orientation = s.PRTotn == 2 ? 2 : 1;
    (orientation == 2 ? landscapeOn_ : landscapeOff_)->setChecked(true);
    showOffsetsOf(orientation);

    // With None, no money button is checked, and editedOptions then keeps the stored value because
    // checkedId is −1.
    if (options_.MoneyCAP != AmountCapitalsFormat::None)
        moneyGroup_->button(static_cast<int>(options_.MoneyCAP))->setChecked(true);
    // The stored DateCAP value is used directly as the group id.
    dateGroup_->button(static_cast<int>(options_.DateCAP))->setChecked(true);

    keepRecordBox_->setChecked(options_.keepsRecords);
    printerPerDocumentBox_->setChecked(options_.templatePrinter == TemplatePrinter::Taken);
    importEmptyCellsBox_->setChecked(options_.emptyCellsOverwrite);
    // The dialog always opens on the printer page.
    pageTabs_->setCurrentIndex(0);
}

void PrintOptionsDialog::showOffsetsOf(int orientation)
{
    const PrintSettings &s = options_.printer;
    // Orientation 1 uses the hp pair and any other value the zp pair; y goes to the down box and x
    // to the right box.
    downOffsetBox_->setText(OffsetText(orientation == 1 ? s.PRThpy : s.PRTzpy));
    rightOffsetBox_->setText(OffsetText(orientation == 1 ? s.PRThpx : s.PRTzpx));
}

void PrintOptionsDialog::showPrinterPapers(const QString &printer)
{
    printerPapers_->clear();
    // Empty or uninstalled names, typed ones included, leave the list empty without asking for the
    // printer's forms.
    if (printer.isEmpty() || !printers_.installedPrinters().contains(printer))
        return;
    for (const PaperForm &form : PaperForms::forms(printer)) {
        // Form sizes are divided by 1000 to give millimetres with one decimal: 210000 shows as
        // 210.0.
        printerPapers_->addItem(QStringLiteral("%1  (%2 × %3 mm)")
                                    .arg(form.name)
                                    .arg(form.size.width() / 1000.0, 0, 'f', 1)
                                    .arg(form.size.height() / 1000.0, 0, 'f', 1));
    }
}

PrintOptions PrintOptionsDialog::editedOptions() const
{
    // Starting from the stored options keeps the fields this dialog does not show.
    PrintOptions o = options_;
    o.printer.PRTname = printerBox_->currentText();
    o.printer.PRTPaperSize = paperBox_->currentText();
    o.printer.PRTmod = qualityBox_->currentText();
    // Each offset is read from the leading number of its box's text.
    const SingleMillimetres down(float(LeadingNumber(downOffsetBox_->text())));
    const SingleMillimetres right(float(LeadingNumber(rightOffsetBox_->text())));
    // Only the checked orientation's pair is replaced; the other pair keeps its stored values.
    if (landscapeOff_->isChecked()) {
        o.printer.PRTotn = 1;
        o.printer.PRThpy = down;
        o.printer.PRThpx = right;
    } else {
        o.printer.PRTotn = 2;
        o.printer.PRTzpy = down;
        o.printer.PRTzpx = right;
    }
    // checkedId is −1 when no button is checked, which leaves the stored format in place.
    if (moneyGroup_->checkedId() >= 0)
        o.MoneyCAP = static_cast<AmountCapitalsFormat>(moneyGroup_->checkedId());
    if (dateGroup_->checkedId() >= 0)
        o.DateCAP = static_cast<MonthCapitalsFormat>(dateGroup_->checkedId());
    o.keepsRecords = keepRecordBox_->isChecked();
    o.templatePrinter = printerPerDocumentBox_->isChecked() ? TemplatePrinter::Taken : TemplatePrinter::Ignored;
    o.emptyCellsOverwrite = importEmptyCellsBox_->isChecked();
    return o;
}

void PrintOptionsDialog::accept()
{
    // options_ is updated first, so that applied and the template write both see the edited
    // values.
    options_ = editedOptions();
    StorePrintOptionsIni(DataIniPath(), options_);
    emit applied(options_);
    // A currentDocument_ callback, when set, names the document at accept time instead of the name
    // given at construction.
    const QString name = currentDocument_ ? currentDocument_() : documentName_;
    const QString path = TemplatePathFor(name);
    // Only a plain document name whose template file exists gets the printer columns.
    if (IsPlainDocumentName(name) && QFileInfo::exists(path)) {
        try {
            WriteTemplatePrinterColumns(path, options_.printer);
        } catch (const AppError &e) {
            // A failed template write is shown, and the dialog still closes as accepted.
            showFailure(e, QStringLiteral("操作失败！"));
        }
    }
    QDialog::accept();
}

bool PrintOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == downOffsetBox_ || box == rightOffsetBox_) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Anything other than a single printable character passes through, as do Backspace, Return
        // and Enter, so editing and navigation keys keep working.
        if (typed.size() != 1 || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter || typed.at(0).unicode() < 0x20)
            return QDialog::eventFilter(watched, event);
        // AcceptOffsetCharacter judges the character against the box's current text and cursor
        // position.
        if (AcceptOffsetCharacter(box->text(), box->cursorPosition(), typed.at(0)))
            return QDialog::eventFilter(watched, event);
        // A space typed over a selection deletes the selection; like any refused character, it
        // then beeps and is swallowed.
        if (typed == QLatin1String(" ") && box->hasSelectedText())
            box->del();
        QApplication::beep();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rz
