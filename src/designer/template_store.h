#pragma once
// The designer's side of the template files: save, load, new, import, export, delete, the
// template list and the registration in the document list djlb. The window implements
// DesignerStoreView; everything that decides lives here, so it runs without widgets.
#include "designer/designer_state.h"
#include "document/template_model.h"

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
    virtual void setPaperSize(double, double) {}
    // Scroll bars shown or hidden by the paper's size against the frame.
    virtual void placeScrollBars() {}
    virtual void clearPaperPicture() {}
    virtual void paintBackground(const QString &) {}
    virtual void repaintPaperAndGrid() {} // Check1 Click
    // The banner strip's refresh guard, run by the save.
    virtual void runBannerGuard() {}
};

// Settings key of the designer's current background copy ("" for none).
QString DesignerBackgroundSetting();
void SetDesignerBackgroundSetting(const QString &path);
// Deletes the background copy named by IMG when it lies in the designer's scratch folder, then
// empties IMG. A failed deletion keeps IMG as it was.
void DeleteBackgroundCopy();

// Command2: save the document under the name box's text.
void SaveDesignerTemplate(DesignerStoreView &view);
// Replaces the document by Template/<name>.vqx. On failure the document is blank with an empty
// name box; returns false then.
bool LoadTemplateIntoDesigner(DesignerStoreView &view, const QString &name);
// Command4: a blank document.
void ResetDesignerDocument(DesignerStoreView &view);
// Command5 (and Timer3): import designerState().handedInTemplatePath or a chosen file.
void ImportDesignerTemplate(DesignerStoreView &view);
// Command6.
void ExportDesignerTemplate(DesignerStoreView &view);
// Command7.
void DeleteDesignerTemplate(DesignerStoreView &view);
// ListView1 DblClick with the selected item's text ("" when the list is empty).
void LoadTemplateFromList(DesignerStoreView &view, const QString &itemText, bool listEmpty);

// The names of Template/*.vqx (lower-case extension only), sorted.
QStringList ListTemplateNames(const QString &folder);
void RefreshDesignerTemplateList(DesignerStoreView &view);
// Adds `name` to djlb of data/data.mdb when missing; shows its own failure. True on success.
bool RegisterTemplateInDocumentList(const QString &name);
// The ID a new djlb row gets after the row with the highest BH (nullopt for an empty table):
// its leading number plus 1; throws DbError 6 when it does not fit 16 bits.
int NextDocumentListId(const std::optional<QString> &newestId);

} // namespace rz
