/*
 * Draws a printing document's page and keeps one edit control per template field on it.
 * rebuildControls lays a tick box, an editable drop-down with a list button, or a plain text box
 * at each field's position, skipping author and picture fields. Edits go from the controls into
 * PrintingDocument, and its fieldChanged signal comes back through showField; syncing_ stops the
 * control signals that showField's own updates raise from writing back. The background and picture
 * fields are painted into a cached pixmap that is rebuilt only when cleared or when the size
 * changes. An event filter handles focus, selection and keys for the boxes and list edits.
 */
#include "printing/ui/printing_page.h"

#include "printing/field_value_rules.h"
#include "printing/printing_document.h"
#include "shared/jpeg_file.h"
#include "shared/key_filters.h"
#include "document/field_kinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace rz {
namespace {

// Side of a tick box, in twips.
constexpr Twips kTickBox(200);
// Width of the list button beside each drop-down, in twips.
constexpr Twips kListButton(255);

QFont fieldFont(const TemplateField &f)
{
    QFont font(f.font.name);
    // A size of zero or less falls back to 9 points.
    font.setPointSizeF(f.font.size > 0 ? f.font.size : 9);
    font.setBold(f.font.bold);
    font.setItalic(f.font.italic);
    font.setUnderline(f.font.underline);
    font.setStrikeOut(f.font.strikethrough);
    return font;
}

// Picture decoded straight at the size it is shown, which is far quicker for large scans.
QImage readScaled(const QString &path, const QSize &target)
{
    // The image is scaled while decoding only when it is larger than the target in both
    // directions. Otherwise it is read at full size and stretched when painted.
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid() && target.isValid() && full.width() > target.width() && full.height() > target.height())
        reader.setScaledSize(target);
    return reader.read();
}

// The focus moved between the window's controls, not with the window's activation or a popup.
bool IsControlFocusChange(Qt::FocusReason reason)
{
    // Tab, mouse and other moves count; window activation and popups do not.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

PrintingPage::PrintingPage(PrintingDocument &doc, QWidget *parent) : PaperSheet(parent), doc_(doc)
{
    setObjectName(QStringLiteral("Picture3"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 255));
    setPalette(pal);
    // Each change the document reports is mirrored into that field's controls.
    connect(&doc_, &PrintingDocument::fieldChanged, this, &PrintingPage::showField);
}

// The controls are removed while the maps and the document are still alive.
PrintingPage::~PrintingPage() { removeControls(); }

// Width and height are at least 1 pixel, so a zero-size field still gets a control.
QRect PrintingPage::pixelRect(Twips left, Twips top, Twips width, Twips height) const
{
    return QRect(toPixels(left), toPixels(top), std::max(1, toPixels(width)), std::max(1, toPixels(height)));
}

void PrintingPage::clearDrawing()
{
    // A null pixmap's size differs from any non-empty widget size, so the next paint rebuilds the
    // cache.
    background_ = QImage();
    pictures_.clear();
    cache_ = QPixmap();
    update();
}

void PrintingPage::paintBackground(const QString &path)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Decoded at the page's pixel size, so the background fits the sheet.
    background_ = readScaled(path, QSize(toPixels(widthTwips()), toPixels(heightTwips())));
    QApplication::restoreOverrideCursor();
    cache_ = QPixmap();
    update();
}

bool PrintingPage::paintPictureField(int id, const QString &path)
{
    // True means nothing failed, including when there is nothing to paint (unknown field, missing
    // file or not a JPEG); false only when decoding fails.
    const TemplateField *f = doc_.tmpl.find(id);
    if (!f || !QFileInfo::exists(path) || !IsJpegFile(path))
        return true;
    const QImage img = readScaled(path, QSize(toPixels(f->WH), toPixels(f->HT)));
    if (img.isNull())
        return false;
    // Pictures accumulate in order until clearDrawing, so later ones are painted over earlier
    // ones.
    pictures_.append({{f->PX, f->PY, f->WH, f->HT}, img});
    cache_ = QPixmap();
    update();
    return true;
}

void PrintingPage::paintEvent(QPaintEvent *)
{
    // The cache is rebuilt on the first paint, after any clearing, and on every resize. The
    // background is stretched over the whole widget.
    if (cache_.size() != size()) {
        cache_ = QPixmap(size());
        cache_.fill(palette().color(QPalette::Window));
        QPainter p(&cache_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!background_.isNull())
            p.drawImage(rect(), background_);
        for (const auto &[r, img] : std::as_const(pictures_))
            p.drawImage(pixelRect(r.left, r.top, r.width, r.height), img);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

void PrintingPage::mouseReleaseEvent(QMouseEvent *event)
{
    // A right-button release asks for the menu at the global position; the release still goes on
    // to QWidget.
    if (event->button() == Qt::RightButton)
        emit menuRequested(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void PrintingPage::removeControls()
{
    // The controls go before the maps that name them: a box that had the focus still reports
    // losing it while it is deleted, and that must find no field behind it.
    idOf_.clear();
    // Filters on the direct children are removed before deletion; viewports go with their boxes.
    for (QObject *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->removeEventFilter(this);
    qDeleteAll(boxes_);
    qDeleteAll(lists_);
    qDeleteAll(listButtons_);
    qDeleteAll(ticks_);
    boxes_.clear();
    lists_.clear();
    listButtons_.clear();
    ticks_.clear();
}

void PrintingPage::rebuildControls()
{
    // Everything is recreated from the template's fields, so stale controls of removed fields
    // never remain.
    removeControls();
    for (const TemplateField &f : std::as_const(doc_.tmpl.fields)) {
        const int id = f.id;
        const FieldKind &kind = f.kind();
        // Field 12 gives object names such as "Check1_12".
        const QString suffix = QLatin1Char('_') + QString::number(id);
        if (kind == FieldKindId::Author || kind == FieldKindId::Picture)
            continue;
        if (kind == FieldKindId::TickOption) {
            auto *tick = new QCheckBox(this);
            tick->setObjectName(QStringLiteral("Check1") + suffix);
            tick->setFont(fieldFont(f));
            // A 200-twip square plus 4 pixels each way.
            tick->setGeometry(pixelRect(f.PX, f.PY, kTickBox, kTickBox).adjusted(0, 0, 4, 4));
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                if (!syncing_)
                    doc_.setTicked(id, on);
            });
            ticks_.insert(id, tick);
        } else if (kind.isList()) {
            auto *list = new QComboBox(this);
            list->setObjectName(QStringLiteral("Combo4") + suffix);
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
            list->setFont(fieldFont(f));
            list->setToolTip(kind.text());
            // The drop-down takes its own natural height, not the field's height.
            const int height = list->sizeHint().height();
            list->setGeometry(toPixels(f.PX), toPixels(f.PY), std::max(1, toPixels(f.WH)), height);
            connect(list, &QComboBox::editTextChanged, this, [this, id](const QString &text) {
                if (!syncing_)
                    doc_.setListText(id, text);
            });
            list->lineEdit()->installEventFilter(this);
            idOf_.insert(list->lineEdit(), id);
            auto *button = new QPushButton(QStringLiteral("…"), this);
            button->setObjectName(QStringLiteral("Command5") + suffix);
            button->setToolTip(QStringLiteral("编辑列表"));
            // Follows the current availability, so a rebuild keeps what setListEditorAvailable
            // last set.
            button->setEnabled(listEditorAvailable_);
            // Sits right after the drop-down, 255 twips wide and the same height.
            button->setGeometry(list->x() + list->width(), list->y(), std::max(1, toPixels(kListButton)), height);
            connect(button, &QPushButton::clicked, this, [this, id] { emit listEditorRequested(id); });
            lists_.insert(id, list);
            listButtons_.insert(id, button);
        } else {
            auto *box = new QPlainTextEdit(this);
            box->setObjectName(QStringLiteral("Text2") + suffix);
            box->setToolTip(kind.text());
            box->setFont(fieldFont(f));
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setTabChangesFocus(true);
            box->document()->setDocumentMargin(1);
            box->setGeometry(pixelRect(f.PX, f.PY, f.WH, f.HT));
            connect(box, &QPlainTextEdit::textChanged, this, [this, id, box] {
                if (!syncing_)
                    doc_.setFieldText(id, box->toPlainText());
            });
            // Mouse presses arrive at the viewport, while focus and key events arrive at the box,
            // so both are filtered and mapped.
            box->installEventFilter(this);
            box->viewport()->installEventFilter(this);
            idOf_.insert(box, id);
            idOf_.insert(box->viewport(), id);
            boxes_.insert(id, box);
        }
        // Each new control is filled from the document at once, under syncing_.
        showField(id);
    }
    // Controls made while the page is already visible would stay hidden without this.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
}

void PrintingPage::showField(int id)
{
    // Ids the document does not know are ignored.
    const PrintingField *f = doc_.field(id);
    if (!f)
        return;
    // Each control is written only when it differs, so the cursor and items are not reset
    // needlessly, and syncing_ keeps the signals these writes raise from reaching the document.
    syncing_ = true;
    if (QPlainTextEdit *box = boxes_.value(id); box && box->toPlainText() != f->value)
        box->setPlainText(f->value);
    if (QComboBox *list = lists_.value(id)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // Items are compared in order and rebuilt only on a difference. Clearing empties the edit
        // text, which the next step puts back.
        if (items != f->listItems) {
            list->clear();
            list->addItems(f->listItems);
        }
        if (list->currentText() != f->listText)
            list->setEditText(f->listText);
    }
    if (QCheckBox *tick = ticks_.value(id); tick && tick->isChecked() != f->ticked)
        tick->setChecked(f->ticked);
    syncing_ = false;
}

// Keys of non-amount fields pass untouched. Paste shortcuts are refused with a beep. Keys without
// text, such as arrows, pass. Only the first character of a key's text is judged, and every
// refused key beeps and is swallowed.
bool PrintingPage::fieldKeyFilter(int id, QPlainTextEdit *box, QKeyEvent *event)
{
    // Amount fields take what FilterAmountFieldKey lets in; no paste.
    if (!doc_.kindOf(id).isAmount())
        return false;
    if (event->matches(QKeySequence::Paste)) {
        QApplication::beep();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    switch (FilterAmountFieldKey(text.at(0), box->toPlainText())) {
    case AmountKey::Take: return false;
    case AmountKey::Swallow: return true;
    // The selection is deleted before the beep, and the key itself is still swallowed.
    case AmountKey::RefuseDeletingSelection: box->textCursor().removeSelectedText(); break;
    case AmountKey::Refuse: break;
    }
    QApplication::beep();
    return true;
}

bool PrintingPage::eventFilter(QObject *watched, QEvent *event)
{
    // Objects without a field id, and every object after removeControls has cleared the map, go to
    // the default filter.
    const auto it = idOf_.constFind(watched);
    if (it == idOf_.constEnd())
        return QWidget::eventFilter(watched, event);
    const int id = *it;
    if (auto *list = lists_.value(id); list && watched == list->lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(list->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    QPlainTextEdit *box = boxes_.value(id);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == box->viewport()) {
            // A pressed box is raised above any control overlapping it.
            box->raise();
            if (doc_.kindOf(id).isAmount()) {
                // Focus is given first, so the focus-in branch below can mark mouseEntered_ before
                // it is checked. The entering click is then consumed, so it selects the whole
                // amount instead of placing the cursor.
                if (!box->hasFocus())
                    box->setFocus(Qt::MouseFocusReason);
                // The click that entered the field shows its raw amount wholly selected.
                if (mouseEntered_ == id) {
                    mouseEntered_ = -1;
                    box->selectAll();
                    return true;
                }
            }
        }
        break;
    case QEvent::FocusIn:
        if (watched == box) {
            // Entering an amount field from another control shows its raw amount, once per edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // beginAmountEdit decides whether a new edit starts; only a mouse entry marks the next
            // press. Every focus-in selects the whole text.
            if (IsControlFocusChange(reason) && doc_.beginAmountEdit(id) && reason == Qt::MouseFocusReason)
                mouseEntered_ = id;
            box->selectAll();
        }
        break;
    case QEvent::FocusOut:
        // Window deactivation and popups do not end the amount edit; moving to another control
        // does.
        if (watched == box && IsControlFocusChange(static_cast<QFocusEvent *>(event)->reason())) {
            if (mouseEntered_ == id)
                mouseEntered_ = -1;
            doc_.endAmountEdit(id);
        }
        break;
    case QEvent::KeyPress:
        if (watched == box)
            return fieldKeyFilter(id, box, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        // Auto-repeated releases are skipped, so holding a key propagates the field once, on the
        // final release.
        if (watched == box && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            doc_.propagateFrom(id);
        break;
    default: break;
    }
    return false;
}

void PrintingPage::setListEditorAvailable(bool available)
{
    // Kept for buttons made by later rebuilds and applied to the existing ones now.
    listEditorAvailable_ = available;
    for (QPushButton *button : std::as_const(listButtons_))
        button->setEnabled(available);
}

} // namespace rz
