#pragma once
// The designer's side of the template files: save, load, new, import, export, delete, the
// template list and the registration in the document list djlb. The window implements
// DesignerStoreView; everything that decides lives here, so it runs without widgets and without a
// user: the questions and file dialogs are the window's, and the boxes come back as notices.
#include "designer/designer_state.h"
#include "document/template_model.h"
#include "platform/notice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

// What the store needs of the designer window.
class DesignerStoreView {
public:
    virtual ~DesignerStoreView() = default;

    // The field set on screen (the header's WH/HT/Name are taken from the boxes below).
    virtual TemplateDocument &document() = 0;
    virtual DesignerState &designerState() = 0;

    virtual QString nameText() const = 0; // Text5
    virtual void setNameText(const QString &text) = 0;
    virtual QString widthText() const = 0; // TextW
    virtual void setWidthText(const QString &text) = 0;
    virtual QString heightText() const = 0; // TextH
    virtual void setHeightText(const QString &text) = 0;
    virtual void setTemplateList(const QStringList &names) = 0; // ListView1

    virtual void focusNameBox() {}
    virtual void focusWidthBox() {}
    virtual void focusHeightBox() {}
    virtual void setBusy(bool) {} // hourglass pointer
    // The field set was replaced or reset: rebuild the boxes from document().
    virtual void documentReplaced() {}
    virtual void redrawAllFieldsNow() {} // the full redraw, run at once
    virtual void requestRedraw() {}      // Timer1: the full redraw 50 ms later
    // Paper Width/Height in twips; Left 0, Top 100.
    virtual void setPaperSize(Twips, Twips) {}
    // Scroll bars shown or hidden by the paper's size against the frame.
    virtual void placeScrollBars() {}
    virtual void clearPaperPicture() {}
    virtual void paintBackground(const QString &) {}
    virtual void repaintPaperAndGrid() {} // Check1 Click
    // The banner strip's refresh guard, run by the save command before its question.
    virtual void runBannerGuard() {}
};

// Settings key of the designer's current background copy ("" for none).
QString DesignerBackgroundSetting();
void SetDesignerBackgroundSetting(const QString &path);
// Deletes the background copy named by IMG when it lies in the designer's scratch folder, then
// empties IMG. A failed deletion keeps IMG as it was.
void DeleteBackgroundCopy();

// What a store command leaves for the window: the boxes to show, in order, and the question that
// stopped it before it replaced an existing template. The window asks that question (OK/Cancel,
// title "提示", information icon) and, on OK, runs the command again with the overwrite confirmed.
struct StoreOutcome {
    QList<Notice> notices;
    std::optional<QString> overwriteQuestion;
};

inline const QString StorePromptTitle = QStringLiteral("提示");
inline const QString ConfirmSaveQuestion = QStringLiteral("确定保存吗？");
inline const QString ConfirmExportQuestion = QStringLiteral("确定导出吗？");
inline const QString ConfirmDeleteQuestion = QStringLiteral("确定删除数据记录吗？");

// A name from the name box, a list or another program that is no plain file name is refused before
// any file is touched; the empty name goes on to each command's own handling.
std::optional<Notice> BadNameRefusal(const QString &name);

// Command2, the checks before the save's question: the name, width and height boxes must be
// filled and the name plain. Focuses the box at fault.
std::optional<Notice> CheckSaveBoxes(DesignerStoreView &view);
// Command2 once the user confirmed: saves the document under the name box's text (the checks
// run again). An existing template is replaced only with overwriteConfirmed.
StoreOutcome SaveDesignerTemplate(DesignerStoreView &view, bool overwriteConfirmed = false);
// Replaces the document by Template/<name>.vqx. On failure the document is blank with an empty
// name box; value is false and refusal says why.
Outcome<bool> LoadTemplateIntoDesigner(DesignerStoreView &view, const QString &name);
// Command4: a blank document.
std::optional<Notice> ResetDesignerDocument(DesignerStoreView &view);
// Command5 (and Timer3): the file another program handed in, taken out of the designer's state;
// nullopt when none was handed in (the window then lets the user choose one).
std::optional<QString> TakeHandedInTemplate(DesignerState &state);
// Command5 with the chosen or handed-in file.
StoreOutcome ImportDesignerTemplate(DesignerStoreView &view, const QString &source, bool overwriteConfirmed = false);
// Command6 once the user confirmed and chose the target file.
StoreOutcome ExportDesignerTemplate(DesignerStoreView &view, const QString &target);
// Command7 once the user confirmed.
StoreOutcome DeleteDesignerTemplate(DesignerStoreView &view);
// ListView1 DblClick with the selected item's text ("" when the list is empty).
std::optional<Notice> LoadTemplateFromList(DesignerStoreView &view, const QString &itemText, bool listEmpty);

// The names of Template/*.vqx (lower-case extension only), sorted.
QStringList ListTemplateNames(const QString &folder);
void RefreshDesignerTemplateList(DesignerStoreView &view);
// Adds `name` to the list of frequently used documents when missing. True on success; a failure
// gives its notice.
Outcome<bool> RegisterTemplateInDocumentList(const QString &name);

} // namespace rz
