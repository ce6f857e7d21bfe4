/*
 * Connects the designer's paper widget and its field boxes to the document and designer state.
 * Mouse events from the paper and from each FieldBox go to free functions (PressOnField,
 * MoveOverField, ReleaseOnField, RubberBandAt, SelectFieldsInBand), which change the document and
 * state. The canvas then brings its widgets in line with them: one FieldBox and one frame QLabel
 * per field id, kept in two maps, with the labels held beneath the boxes. Paintings are planned
 * with PlanFieldDrawing and painted into the box image. Most changes end in view_.requestRedraw()
 * rather than a redraw at once. The two context menus are built once, and their actions are looked
 * up later by object name.
 */
#include "designer/ui/designer_canvas.h"

#include "platform/install_settings.h"
#include "platform/ui/notice_box.h"
#include "platform/ui_services.h"
#include "shared/jpeg_file.h"
#include "shared/product.h"
#include "designer/field_drawing.h"
#include "document/field_kinds.h"
#include "designer/field_painting.h"
#include "document/scratch_pictures.h"
#include "designer/ui/designer_paper_widget.h"
#include "designer/ui/field_box.h"
#include "designer/ui/field_font_dialog.h"
#include "designer/ui/field_properties_dialog.h"
#include "designer/ui/formula_editor_dialog.h"
#include "designer/ui/position_tuning_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinterInfo>

namespace rz {

namespace {

const QString kCanvasPrompt = QStringLiteral("提示");

// The return after the switch covers a value outside the four enumerators, which falls back to the
// move cursor.
Qt::CursorShape cursorFor(FieldPointer p)
{
    switch (p) {
    case FieldPointer::Move: return Qt::SizeAllCursor;
    case FieldPointer::SizeWE: return Qt::SizeHorCursor;
    case FieldPointer::SizeNS: return Qt::SizeVerCursor;
    case FieldPointer::SizeNWSE: return Qt::SizeFDiagCursor;
    }
    return Qt::SizeAllCursor;
}

// Only the first text step sets the sample and only the first line step sets the colour; later
// steps never override them. For example, steps [Line red, Text "A", Text "B"] give sample "A" and
// colour red. The look is dotted only for a quick redraw.
FieldBoxLook lookOf(const FieldDrawing &d, FieldRedraw redraw)
{
    FieldBoxLook look;
    look.dotted = redraw == FieldRedraw::Quick;
    for (const FieldDrawStep &s : d.steps) {
        if (const auto *t = std::get_if<DrawTextStep>(&s); t && look.sample.isEmpty())
            look.sample = t->text;
        if (const auto *l = std::get_if<DrawLineStep>(&s); l && !look.colour.isValid())
            look.colour = l->colour;
    }
    return look;
}

// The product title and maker web address are filled only on request; drawBox asks for them for
// Author fields alone. ctx.state points at st, so the context must not outlive the state.
FieldDrawContext drawContext(const DesignerState &st, bool withAuthorTexts)
{
    FieldDrawContext ctx;
    ctx.now = QDateTime::currentDateTime();
    ctx.state = &st;
    if (withAuthorTexts) {
        ctx.productTitle = GetProductTitle();
        ctx.makerWebAddress = InstallSettings::makerWebAddress();
    }
    return ctx;
}

} // namespace

// The canvas is a child of the paper and is destroyed with it. popupMenu is a replaceable function
// member, and showMenu calls it for every menu.
DesignerCanvas::DesignerCanvas(DesignerStoreView &view, DesignerPaperWidget *paper, QWidget *menuOwner)
    : QObject(paper), view_(view), paper_(paper)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    popupMenu = [](QMenu *menu, const QPoint &at) { menu->exec(at); };

    // The rubber band of a paper drag. It ignores the mouse, so moves over it still reach the
    // paper underneath.
    band_ = new QLabel(paper_);
    band_->setObjectName(QStringLiteral("Label4"));
    band_->setFrameShape(QFrame::Box);
    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    band_->hide();

    // The button flags are converted with MouseButtonBits and the modifiers are dropped before the
    // handlers run.
    connect(paper_, &DesignerPaperWidget::mousePressed, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPointF t) { paperPressed(MouseButtonBits(b), t); });
    connect(paper_, &DesignerPaperWidget::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPointF t) { paperMoved(MouseButtonBits(b), t); });
    connect(paper_, &DesignerPaperWidget::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPointF t) { paperReleased(MouseButtonBits(b), t); });
    buildMenus(menuOwner);
    // Each request signal opens its dialog with a freshly built link.
    connect(this, &DesignerCanvas::fieldPropertiesRequested, this, [this] { ShowFieldPropertiesDialog(link()); });
    connect(this, &DesignerCanvas::positionTuningRequested, this, [this] { ShowPositionDialog(link()); });
    connect(this, &DesignerCanvas::formulaEditorRequested, this, [this] { ShowFormulaEditor(link()); });
    connect(this, &DesignerCanvas::formulaOperandPicked, this, [](int id) { PickFormulaOperand(id); });
}

// The link is rebuilt on each call. Its lambdas capture this, so a link must not outlive the
// canvas. paperFrameOrigin gives the frame's top-left in window pixels times twipsPerPixel, and
// (0,0) when the paper has no parent. For example, a frame at (10,20) px with 15 twips per pixel
// gives (150,300) twips.
DesignerLink DesignerCanvas::link()
{
    DesignerLink l;
    l.designer = this;
    l.document = &view_.document();
    l.state = &view_.designerState();
    l.scheduleRedraw = [this] { view_.requestRedraw(); };
    l.paperFrameOrigin = [this] {
        QWidget *frame = paper_->parentWidget();
        if (!frame)
            return TwipsPoint();
        const QPointF at = QPointF(frame->mapTo(frame->window(), QPoint(0, 0))) * paper_->twipsPerPixel();
        return TwipsPoint{Twips(at.x()), Twips(at.y())};
    };
    l.paperSize = [this] { return paper_->sizeTwips(); };
    return l;
}

Twips DesignerCanvas::paperWidth() const { return paper_->widthTwips(); }
Twips DesignerCanvas::paperHeight() const { return paper_->heightTwips(); }

void DesignerCanvas::buildMenus(QWidget *owner)
{
    // Each action is stored in actions_ under its object name, which is how fieldReleased finds
    // the marks and enabled states to set. run may take the triggered signal's checked flag.
    auto item = [this](QMenu *menu, const char *name, const QString &text, auto run) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        actions_.insert(a->objectName(), a);
        return a;
    };

    fieldMenu_ = new QMenu(QStringLiteral("MAIN"), owner);
    fieldMenu_->setObjectName(QStringLiteral("LMSJMAIN"));
    item(fieldMenu_, "LMSJZDDY", QStringLiteral("字段定义"), [this] { emit fieldPropertiesRequested(); });
    item(fieldMenu_, "LMSJGLGS", QStringLiteral("关联公式"), [this] {
        // Starts formula pick mode with clicks not yet allowed; fieldClicked ignores fields until
        // FormulaPickAccepts agrees.
        state().formulaPickMode = true;
        state().formulaPickClickAllowed = false;
        emit formulaEditorRequested();
    });
    item(fieldMenu_, "LMSJWZWT", QStringLiteral("位置微调"), [this] { emit positionTuningRequested(); });
    fieldMenu_->addSeparator();
    item(fieldMenu_, "LMKDXD", QStringLiteral("═宽度相等"), [this] { align(FieldAlignment::EqualWidth); });
    item(fieldMenu_, "LMGDXD", QStringLiteral("║高度相等"), [this] { align(FieldAlignment::EqualHeight); });
    fieldMenu_->addSeparator();
    item(fieldMenu_, "LMSSDQ", QStringLiteral("↑上对齐"), [this] { align(FieldAlignment::Top); });
    item(fieldMenu_, "LMXXDQ", QStringLiteral("↓下对齐"), [this] { align(FieldAlignment::Bottom); });
    item(fieldMenu_, "LMZZDQ", QStringLiteral("←左对齐"), [this] { align(FieldAlignment::Left); });
    item(fieldMenu_, "LMYYDQ", QStringLiteral("→右对齐"), [this] { align(FieldAlignment::Right); });
    fieldMenu_->addSeparator();
    // Reuses the double-click handler on the menu's field, so it also toggles that field's
    // selection.
    item(fieldMenu_, "LMSJXZTP", QStringLiteral("选择图片"), [this] { fieldDoubleClicked(state().menuFieldId); });
    item(fieldMenu_, "LMSJSCTP", QStringLiteral("删除图片"), [this] { ShowNotice(DeleteFieldPicture(state())); });
    fieldMenu_->addSeparator();
    item(fieldMenu_, "LMSJZT", QStringLiteral("字体…"), [this] { showFieldFontDialog(state().menuFieldId); });
    // The marks were set from the field as the menu opened; Qt has flipped them on the way here.
    QAction *underline = item(fieldMenu_, "LMSJXHX", QStringLiteral("下划线"), [this](bool checked) {
        // The value passed is the mark as it stood before the click. The change is drawn by the
        // delayed redraw.
        ToggleFieldUnderline(doc(), state(), !checked);
        view_.requestRedraw();
    });
    underline->setCheckable(true);
    QAction *strike = item(fieldMenu_, "LMSJSCX", QStringLiteral("删除线"), [this](bool checked) {
        ToggleFieldStrikethrough(doc(), state(), !checked);
        view_.requestRedraw();
    });
    strike->setCheckable(true);
    fieldMenu_->addSeparator();
    item(fieldMenu_, "LMSJDEL", QStringLiteral("删除"), [this] { deleteFields(); });

    paperMenu_ = new QMenu(QStringLiteral("PIC3"), owner);
    paperMenu_->setObjectName(QStringLiteral("LMSJPIC3"));
    item(paperMenu_, "LMSJADD", QStringLiteral("增加打印内容"), [this] { addField(); });
    paperMenu_->addSeparator();
    item(paperMenu_, "LMFZXZ", QStringLiteral("复制选中字段"), [this] { copySelectedFields(); });
    paperMenu_->addSeparator();
    item(paperMenu_, "LMSJXZBJTP", QStringLiteral("选择背景图片"), [this] { emit backgroundPictureRequested(); });
    item(paperMenu_, "LMQCBJTP", QStringLiteral("删除背景图片"), [this] { emit backgroundRemovalRequested(); });
    paperMenu_->addSeparator();
    item(paperMenu_, "LMXZBJYS", QStringLiteral("选择背景颜色"), [this] { emit backgroundColourRequested(); });
}

// ---- boxes and labels ----

FieldBox *DesignerCanvas::ensureBox(int id)
{
    // An existing box is returned as it is; callers that need a fresh position place it
    // themselves.
    if (FieldBox *b = boxes_.value(id))
        return b;
    auto *label = new QLabel(paper_);
    label->setObjectName(QStringLiteral("Label1_") + QString::number(id));
    label->setFrameShape(QFrame::Box);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->lower(); // labels lie beneath every box
    labels_.insert(id, label);

    // Every box signal is forwarded with the box's field id.
    auto *b = new FieldBox(id, paper_);
    connect(b, &FieldBox::mousePressed, this,
            [this](int i, int button, int mods, QPointF t) { fieldPressed(i, button, mods, t); });
    connect(b, &FieldBox::mouseMoved, this,
            [this](int i, int buttons, int mods, QPointF t) { fieldMoved(i, buttons, mods, t); });
    connect(b, &FieldBox::mouseReleased, this,
            [this](int i, int button, int mods, QPointF t) { fieldReleased(i, button, mods, t); });
    connect(b, &FieldBox::clicked, this, [this](int i) { fieldClicked(i); });
    connect(b, &FieldBox::doubleClicked, this, [this](int i) { fieldDoubleClicked(i); });
    boxes_.insert(id, b);
    // A new box for an existing field gets the field's geometry and an image of the paper beneath
    // it with a blank look. A box for an id with no field keeps its default geometry but is still
    // shown.
    if (const TemplateField *f = doc().find(id)) {
        b->place(*f);
        QImage img = NewBoxImage(b->size(), paper_->twipsPerPixel());
        LayPaperUnderBox(img, b->pos(), paper_->backColor(), paper_->drawing());
        b->setImage(img, FieldBoxLook());
        placeLabel(id);
    }
    b->show();
    label->show();
    return b;
}

void DesignerCanvas::removeBox(int id)
{
    // The box may be the one whose event is being handled: it goes once that event is done.
    for (QWidget *w : {static_cast<QWidget *>(boxes_.take(id)), static_cast<QWidget *>(labels_.take(id))}) {
        // An id with no box or no label gives null from take, and that slot is skipped.
        if (!w)
            continue;
        w->hide();
        w->setObjectName(QString());
        // The name is cleared and the signals cut so that nothing finds or hears the widget while
        // it waits for deletion.
        w->disconnect(this);
        w->deleteLater();
    }
}

void DesignerCanvas::syncBoxes()
{
    // First drops the boxes whose field is gone, then makes sure every field has one. Boxes made
    // here are already placed by ensureBox; older ones are moved to the field's current geometry.
    const QList<int> shown = boxes_.keys();
    for (int id : shown)
        if (!doc().contains(id))
            removeBox(id);
    // Over a copy of the ids: a new box looks its field up through the document, which unshares
    // its fields from a copy kept elsewhere and leaves iterators into them behind.
    for (const int id : doc().fields.keys()) {
        const bool existed = boxes_.contains(id);
        FieldBox *b = ensureBox(id);
        if (existed) {
            b->place(*doc().find(id));
            placeLabel(id);
        }
    }
}

void DesignerCanvas::placeLabel(int id)
{
    QLabel *label = labels_.value(id);
    FieldBox *b = boxes_.value(id);
    // Both are created together in ensureBox and removed together in removeBox, so usually both or
    // neither exist.
    if (label && b)
        label->setGeometry(b->geometry());
}

void DesignerCanvas::drawBox(int id, FieldRedraw redraw)
{
    // A vanished field leaves its box untouched.
    TemplateField *f = doc().find(id);
    if (!f)
        return;
    FieldBox *b = ensureBox(id);
    const double tpp = paper_->twipsPerPixel();
    FieldDrawContext ctx = drawContext(state(), f->kind() == FieldKindId::Author);
    // A picture field draws from the field's scratch copy.
    ctx.picturePath = DesignerScratch().fieldPicturePath(id);
    const FontSampleMetrics metrics(f->font, tpp);
    const FieldDrawing d = PlanFieldDrawing(*f, ctx, redraw, metrics);
    if (d.pictureField)
        DesignerScratch().raiseHighest(id);

    b->place(*f);
    QImage img = NewBoxImage(b->size(), tpp);
    LayPaperUnderBox(img, b->pos(), paper_->backColor(), paper_->drawing());
    // Paint failures are reported through showFailure, and the box still gets whatever was
    // painted.
    PaintFieldDrawing(img, d, f->font, tpp, [](const QString &error) {
        showFailure(ErrorNumber::InvalidPicture, error, QStringLiteral("图片载入失败或无图片！"));
    });
    b->setImage(img, lookOf(d, redraw));
    b->show();

    QLabel *label = labels_.value(id);
    placeLabel(id);
    // The label is shown only for a quick redraw. redrawAllFields hides all labels first, so a
    // full redraw leaves them hidden.
    if (redraw == FieldRedraw::Quick)
        label->show();
    // Lowering the box alone would put it under the labels, so the visible labels are lowered
    // again after it.
    if (d.sendToBottom) {
        b->lower();
        // Labels stay beneath every box.
        for (QLabel *l : std::as_const(labels_))
            if (l->isVisible())
                l->lower();
    }
}

// A quick redraw gives a dotted look and shows the field's label.
void DesignerCanvas::redrawDesignerField(int id) { drawBox(id, FieldRedraw::Quick); }

// The order matters: boxes are synced, all labels hidden, then every field is drawn in full.
void DesignerCanvas::redrawAllFields()
{
    syncBoxes();
    for (QLabel *l : std::as_const(labels_))
        l->hide();
    const QList<int> ids = doc().fields.keys();
    for (int id : ids)
        drawBox(id, FieldRedraw::Full);
}

// ---- mouse on the field boxes ----

void DesignerCanvas::fieldPressed(int id, int, int, QPointF at)
{
    // When PressOnField refuses the press, the stacking order stays as it was.
    if (!PressOnField(doc(), state(), press_, id, Twips(at.x()), Twips(at.y())))
        return;
    // The label first, then its box over it: both come above every other field.
    if (QLabel *l = labels_.value(id))
        l->raise();
    if (FieldBox *b = boxes_.value(id))
        b->raise();
}

void DesignerCanvas::fieldMoved(int id, int buttons, int, QPointF at)
{
    // In formula pick mode moves are ignored entirely, including the cursor change.
    if (state().formulaPickMode)
        return;
    FieldBox *b = boxes_.value(id);
    const TemplateField *f = doc().find(id);
    if (!b || !f)
        return;
    const Twips x(at.x()), y(at.y());
    b->setCursor(cursorFor(FieldPointerAt(f->WH, f->HT, x, y)));
    // Each id MoveOverField reports as changed is redrawn quickly. The snap flag and the paper
    // size in twips go along with the move.
    const QList<int> changed =
        MoveOverField(doc(), state(), press_, id, buttons, x, y, magnetOn(), paperWidth(), paperHeight());
    for (int c : changed)
        redrawDesignerField(c);
}

void DesignerCanvas::fieldReleased(int id, int button, int modifiers, QPointF at)
{
    const FieldRelease r = ReleaseOnField(doc(), state(), press_, id, button, modifiers, Twips(at.x()), Twips(at.y()));
    // An ignored release requests no redraw; every other result does.
    if (r == FieldRelease::Ignored)
        return;
    if (r == FieldRelease::FieldMenu) {
        // The menu's marks and enabled states come from the field before the menu opens. The
        // lookups rely on buildMenus having created these actions.
        const FieldMenuState m = FieldMenuStateFor(doc(), state(), id);
        actions_.value(QStringLiteral("LMSJXHX"))->setChecked(m.underlineChecked);
        actions_.value(QStringLiteral("LMSJSCX"))->setChecked(m.strikethroughChecked);
        actions_.value(QStringLiteral("LMSJGLGS"))->setEnabled(m.formulaEnabled);
        actions_.value(QStringLiteral("LMSJXZTP"))->setEnabled(m.pictureEnabled);
        actions_.value(QStringLiteral("LMSJSCTP"))->setEnabled(m.pictureEnabled);
        for (const char *name : {"LMKDXD", "LMGDXD", "LMSSDQ", "LMXXDQ", "LMZZDQ", "LMYYDQ"})
            actions_.value(QString::fromLatin1(name))->setEnabled(m.alignmentEnabled);
        showMenu(fieldMenu_);
    }
    view_.requestRedraw();
}

void DesignerCanvas::fieldClicked(int id)
{
    // Only a click that FormulaPickAccepts takes counts; the picked id is recorded before the
    // signal is sent.
    if (!FormulaPickAccepts(state(), id))
        return;
    state().lastPickedOperandId = id;
    const TemplateField *f = doc().find(id);
    // A field that is gone sends an empty label text.
    emit formulaOperandPicked(id, f ? f->LB.text() : QString());
    // One pick per allowance: further clicks are refused until the flag is set again.
    state().formulaPickClickAllowed = false;
    view_.requestRedraw();
}

void DesignerCanvas::fieldDoubleClicked(int id)
{
    DesignerState &st = state();
    // The selection is toggled first and for every kind, even when the dialog that follows is
    // cancelled.
    if (st.selectedFieldIds.contains(id))
        st.selectedFieldIds.remove(id);
    else
        st.selectedFieldIds.insert(id);
    view_.requestRedraw();
    const TemplateField *f = doc().find(id);
    if (!f)
        return;
    if (f->kind() != FieldKindId::Picture) {
        showFieldFontDialog(id);
        return;
    }
    FileDialogRequest req;
    req.title = QStringLiteral("选择图片");
    req.filter = QStringLiteral("图片文件(*.JPG *.jpg *.jpeg)");
    const std::optional<QString> chosen = ui().openFile(req);
    // A cancel, an empty path or a non-JPEG file returns silently.
    if (!chosen || chosen->isEmpty() || !IsJpegFile(*chosen))
        return;
    ScratchPictures &scratch = DesignerScratch();
    scratch.ensureFolder();
    const QString target = scratch.fieldPicturePath(id);
    // canonicalFilePath is empty for a missing target, so a first choice always differs and is
    // copied.
    const QString chosenPath = QFileInfo(*chosen).canonicalFilePath();
    // Choosing the field's own scratch copy keeps it rather than deleting the only copy.
    if (chosenPath != QFileInfo(target).canonicalFilePath()) {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        if (QFile::exists(target))
            QFile::remove(target);
        if (!QFile::copy(*chosen, target)) {
            showFailure(ErrorNumber::PathFileAccess, QStringLiteral("文件复制失败"),
                        QStringLiteral("图片文件选择错误！"));
            return;
        }
    }
    // The box is painted from the chosen file, not from the scratch copy.
    paintDesignerPictureField(id, *chosen);
}

void DesignerCanvas::showFieldFontDialog(int id)
{
    DesignerState &st = state();
    if (st.formulaPickMode)
        return;
    // The missing-printer warning is informational only; the dialog still opens.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        ui().message(QStringLiteral("检测到系统没有安装打印机,请安装一个打印机!"), kCanvasPrompt, MsgButtons::Ok,
                     MsgIcon::Information);
    // The menu's field is recorded even when the field turns out to be missing.
    st.menuFieldId = id;
    TemplateField *f = doc().find(id);
    if (!f)
        return;
    const std::optional<QFont> chosen = ChooseFieldFont(FieldQFont(f->font, f->font.size), paper_->window());
    if (!chosen)
        return;
    f->font.name = chosen->family();
    f->font.bold = chosen->bold();
    f->font.italic = chosen->italic();
    // A font given in pixels reports a point size of -1, so the old size is kept.
    if (chosen->pointSizeF() > 0)
        f->font.size = chosen->pointSizeF();
    view_.requestRedraw();
}

void DesignerCanvas::paintDesignerPictureField(int id, const QString &path)
{
    FieldBox *b = boxes_.value(id);
    if (!b)
        return;
    // The box's image is reused when it is present and of the box's size; otherwise a blank one is
    // made.
    QImage img = b->image().isNull() ? NewBoxImage(b->size(), paper_->twipsPerPixel()) : b->image();
    if (img.size() != b->size())
        img = NewBoxImage(b->size(), paper_->twipsPerPixel());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QString error;
    const PictureResult r = PaintPictureStretched(img, path, &error);
    QApplication::restoreOverrideCursor();
    // A result that is neither Failed nor Painted leaves the box unchanged.
    if (r == PictureResult::Failed)
        showFailure(ErrorNumber::InvalidPicture, error, QStringLiteral("图片载入失败或无图片！"));
    else if (r == PictureResult::Painted)
        b->setImage(img, b->look());
}

// ---- the paper ----

void DesignerCanvas::paperPressed(int, QPointF at)
{
    // The press point is kept for RubberBandAt and SelectFieldsInBand.
    state().paperPressX = Twips(at.x());
    state().paperPressY = Twips(at.y());
}

void DesignerCanvas::paperMoved(int buttons, QPointF at)
{
    const RubberBand band = RubberBandAt(state(), buttons, Twips(at.x()), Twips(at.y()));
    if (!band.visible) {
        band_->hide();
        return;
    }
    // The band's rectangle is in twips and is converted to pixels side by side.
    band_->setGeometry(paper_->toPixels(Twips(band.rect.left())), paper_->toPixels(Twips(band.rect.top())),
                       paper_->toPixels(Twips(band.rect.width())), paper_->toPixels(Twips(band.rect.height())));
    if (band_->isHidden()) {
        band_->lower(); // beneath the boxes, like the labels
        band_->show();
    }
}

void DesignerCanvas::paperReleased(int button, QPointF at)
{
    // Fields are selected within the band from the stored press point to the release point. Only a
    // right button opens the paper menu; every release requests a redraw.
    band_->hide();
    SelectFieldsInBand(doc(), state(), Twips(at.x()), Twips(at.y()));
    if (button == mouse::RightButton)
        showMenu(paperMenu_);
    view_.requestRedraw();
}

void DesignerCanvas::showMenu(QMenu *menu) { popupMenu(menu, QCursor::pos()); }

// ---- field commands ----

void DesignerCanvas::addField()
{
    // A negative result means no field was added, so nothing is synced or redrawn.
    if (AddDesignerField(doc(), state(), paperWidth()) < 0)
        return;
    syncBoxes();
    view_.requestRedraw();
}

void DesignerCanvas::copySelectedFields()
{
    // Any refusal is shown first. Boxes are synced only when copies were made.
    const Outcome<QList<int>> copies = CopySelectedFields(doc(), state(), paperWidth(), paperHeight());
    ShowNotice(copies.refusal);
    if (copies.value.isEmpty())
        return;
    syncBoxes();
    view_.requestRedraw();
}

void DesignerCanvas::deleteFields()
{
    const Outcome<QList<int>> deleted = DeleteDesignerFields(doc(), state());
    ShowNotice(deleted.refusal);
    // Deleting requests no redraw; the sync removes the boxes of deleted fields.
    if (!deleted.value.isEmpty())
        syncBoxes();
}

void DesignerCanvas::align(FieldAlignment how)
{
    // Boxes are synced and a redraw requested even when the alignment changed nothing.
    AlignSelectedFields(doc(), state(), how);
    syncBoxes();
    view_.requestRedraw();
}

void DesignerCanvas::runToolbar(int index)
{
    // Maps the toolbar button index to its command: 0 adds a field, 6 to 11 align.
    switch (index) {
    case 0: addField(); break;
    case 6: align(FieldAlignment::Left); break;
    case 7: align(FieldAlignment::Right); break;
    case 8: align(FieldAlignment::Top); break;
    case 9: align(FieldAlignment::Bottom); break;
    case 10: align(FieldAlignment::EqualWidth); break;
    case 11: align(FieldAlignment::EqualHeight); break;
    default: break; // 1 and 5 are hidden; 2 to 4 are the window's background commands
    }
}

} // namespace rz
