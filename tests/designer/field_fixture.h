#pragma once
// Field boxes on a 230 × 127 mm paper, for the canvas and editing tests.
#include "document/template_model.h"

namespace rz::test {

constexpr double PaperW = 13041;
constexpr double PaperH = 7200.9;

inline TemplateField box(int id, double left, double top, double width = 1200, double height = 375)
{
    TemplateField f;
    f.id = id;
    f.PX = Twips(left);
    f.PY = Twips(top);
    f.WH = Twips(width);
    f.HT = Twips(height);
    return f;
}

} // namespace rz::test
