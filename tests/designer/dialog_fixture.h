#pragma once
// A stand-in designer for the field dialogs: a document, the shared state, a redraw counter
// and an object whose destruction ends the link.
#include "designer/designer_link.h"

#include <QObject>

#include <memory>

namespace rz::test {

struct DesignerFixture {
    std::unique_ptr<QObject> designer = std::make_unique<QObject>();
    TemplateDocument doc = TemplateDocument::blank();
    DesignerState state;
    int redraws = 0;
    TwipsPoint frame{Twips(100), Twips(1500)};

    DesignerLink link()
    {
        DesignerLink l;
        l.designer = designer.get();
        l.document = &doc;
        l.state = &state;
        l.scheduleRedraw = [this] { ++redraws; };
        l.paperFrameOrigin = [this] { return frame; };
        return l;
    }

    // Adds a field of a kind at a place (twips) and returns it.
    TemplateField &add(int id, const QString &kind, double px = 1000, double py = 500, double wh = 1200,
                       double ht = 375)
    {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.PX = Twips(px);
        f.PY = Twips(py);
        f.WH = Twips(wh);
        f.HT = Twips(ht);
        return doc.fields.insert(id, f).value();
    }
};

} // namespace rz::test
