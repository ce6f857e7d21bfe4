#pragma once
// What the designer's field dialogs (properties, formula editor, fine-tuning) need of the
// designer window: its document, its shared state and a few of its services. The dialogs are
// modeless and have no owner, so the link also tells them when the designer has gone.
#include "designer/designer_state.h"
#include "document/template_model.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace rz {

struct DesignerLink {
    QPointer<QObject> designer; // the designer window; the link ends when it is destroyed
    TemplateDocument *document = nullptr;
    DesignerState *state = nullptr;
    std::function<void()> scheduleRedraw;         // the deferred redraw of every field (Timer1)
    std::function<TwipsPoint()> paperFrameOrigin; // Left and Top of the paper frame (Frame1)
    std::function<TwipsSize()> paperSize;         // Width and Height of the paper as shown

    bool alive() const { return !designer.isNull() && document && state; }

    TemplateField *field(int id) const { return alive() ? document->find(id) : nullptr; }

    void redraw() const
    {
        if (alive() && scheduleRedraw)
            scheduleRedraw();
    }

    TwipsPoint frameOrigin() const { return alive() && paperFrameOrigin ? paperFrameOrigin() : TwipsPoint(); }

    TwipsSize paper() const
    {
        if (!alive())
            return {};
        if (paperSize)
            return paperSize();
        return {document->paperWidth(), document->paperHeight()};
    }
};

} // namespace rz
