#pragma once
// The template store's tests: a stand-in for the designer window as the store sees it, and the
// save most of them start from.
#include "designer/template_store.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace rz::test {

class StoreViewStandIn : public DesignerStoreView {
public:
    TemplateDocument doc = TemplateDocument::blank();
    DesignerState state;
    QString name, width = QStringLiteral("230"), height = QStringLiteral("127");
    QStringList list;
    double paperW = 13041, paperH = 7200.9;
    QStringList calls;
    std::function<void()> whileSaving; // runs when the save takes the field set

    TemplateDocument &document() override
    {
        if (whileSaving)
            whileSaving();
        return doc;
    }
    DesignerState &designerState() override { return state; }
    QString nameText() const override { return name; }
    void setNameText(const QString &t) override { name = t; }
    QString widthText() const override { return width; }
    void setWidthText(const QString &t) override { width = t; }
    QString heightText() const override { return height; }
    void setHeightText(const QString &t) override { height = t; }
    void setTemplateList(const QStringList &n) override { list = n; }
    void setPaperSize(Twips w, Twips h) override
    {
        paperW = w.value();
        paperH = h.value();
    }
    void focusNameBox() override { calls << QStringLiteral("focusName"); }
    void focusWidthBox() override { calls << QStringLiteral("focusWidth"); }
    void focusHeightBox() override { calls << QStringLiteral("focusHeight"); }
    void runBannerGuard() override { calls << QStringLiteral("guard"); }
};

// The save as the user makes it with OK to the overwrite question: its last outcome.
inline StoreOutcome SaveOverwriting(DesignerStoreView &view)
{
    StoreOutcome out = SaveDesignerTemplate(view);
    if (out.overwriteQuestion)
        out = SaveDesignerTemplate(view, true);
    return out;
}

// The document of `view` plus `fields` saved under `name`; true when the save says it succeeded.
inline bool SaveTemplateAs(StoreViewStandIn &view, const QString &name, const QList<TemplateField> &fields = {})
{
    view.name = name;
    for (const TemplateField &f : fields)
        view.doc.fields.insert(f.id, f);
    const StoreOutcome out = SaveOverwriting(view);
    return !out.notices.isEmpty() && out.notices.last().text == QStringLiteral("保存成功！");
}

} // namespace rz::test
