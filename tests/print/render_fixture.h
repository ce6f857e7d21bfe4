#pragma once
// A small document builder for the renderer tests: fields placed in millimetres, rendered on a
// recording surface, and helpers to pick the recorded operations apart.
#include "print/field_renderer.h"
#include "print/print_surface.h"
#include "document/template_model.h"

#include <QList>
#include <QString>

#include <cmath>
#include <memory>

namespace rz::test {

inline double mmToTwips(double mm) { return mm * TwipsPerMm; }

struct RenderFixture {
    TemplateDocument tmpl;
    RenderDocument doc;
    std::unique_ptr<PrintSurface> surface = std::make_unique<PrintSurface>(600.0);

    RenderFixture()
    {
        tmpl.header.WH = QStringLiteral("230");
        tmpl.header.HT = QStringLiteral("127");
        doc.tmpl = &tmpl;
        doc.authorTitle = QStringLiteral("岚木打印助手V4.48");
        doc.authorAddress = QStringLiteral("www.example.cn");
        surface->setRecording(true);
    }

    // A plain text field of kind 输入框 at a box given in millimetres.
    TemplateField &field(int id, double x, double y, double w, double h, const QString &value = {})
    {
        TemplateField f;
        f.id = id;
        f.LB = QStringLiteral("输入框");
        f.PX = Twips(mmToTwips(x));
        f.PY = Twips(mmToTwips(y));
        f.WH = Twips(mmToTwips(w));
        f.HT = Twips(mmToTwips(h));
        f.font.name = QStringLiteral("宋体");
        f.font.size = 12;
        tmpl.fields.insert(id, f);
        doc.values.insert(id, value);
        return tmpl.fields[id];
    }

    // A field placed in twips, as templates store it.
    TemplateField &fieldTwips(int id, double px, double py, double wh, double ht, const QString &value = {})
    {
        TemplateField &f = field(id, 0, 0, 1, 1, value);
        f.PX = Twips(px);
        f.PY = Twips(py);
        f.WH = Twips(wh);
        f.HT = Twips(ht);
        return f;
    }

    // Draws the template as the printing window loads it.
    void render(const RenderMode &mode = RenderMode::printer())
    {
        surface->clearOps();
        SettleSpacedAlignment(tmpl);
        RenderPrintPage(*surface, doc, mode);
    }

    QList<DrawOp> ops(DrawOp::Kind kind) const
    {
        QList<DrawOp> out;
        for (const DrawOp &op : surface->ops())
            if (op.kind == kind)
                out.append(op);
        return out;
    }
    QList<DrawOp> texts() const { return ops(DrawOp::Kind::Text); }
    QList<DrawOp> lines() const { return ops(DrawOp::Kind::Line); }
    QList<DrawOp> circles() const { return ops(DrawOp::Kind::Circle); }

    // Measures in a field's font at a size, on the same surface.
    double widthOf(const QString &text, double size = 12, const QString &face = QStringLiteral("宋体"))
    {
        const FieldFont saved = surface->font();
        FieldFont f;
        f.name = face;
        f.size = size;
        surface->setFont(f);
        const double w = surface->textWidth(text).value();
        surface->setFont(saved);
        return w;
    }
    double heightOf(const QString &text, double size = 12, const QString &face = QStringLiteral("宋体"))
    {
        const FieldFont saved = surface->font();
        FieldFont f;
        f.name = face;
        f.size = size;
        surface->setFont(f);
        const double h = surface->textHeight(text).value();
        surface->setFont(saved);
        return h;
    }
};

inline double roundTenth(double v) { return std::nearbyint(v * 10.0) / 10.0; }

} // namespace rz::test
