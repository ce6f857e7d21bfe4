/*
 * Applies the designer's field commands to a TemplateDocument and keeps the selection in
 * DesignerState in step. Each command returns the ids it touched, or the notice the window shows,
 * so the caller decides what to redraw. menuFieldId names the field the menu commands act on, and
 * paperPressX/Y give the point where copies land.
 */
#include "designer/field_editing.h"

#include "designer/canvas_logic.h"
#include "platform/app_error.h"
#include "document/scratch_pictures.h"

#include <QFile>

#include <algorithm>

namespace rz {

int AddDesignerField(TemplateDocument &doc, DesignerState &st, Twips paperWidth)
{
    TemplateField *f = doc.addField(paperWidth);
    if (!f)
        return -1;
    // A new field can reuse an id still in the selection set, so the id is removed to keep the new
    // field unselected.
    st.selectedFieldIds.remove(f->id);
    return f->id;
}

Outcome<QList<int>> CopySelectedFields(TemplateDocument &doc, DesignerState &st, Twips paperWidth, Twips paperHeight)
{
    QList<int> sources;
    // Sources leave the selection as they are collected, so afterwards the copies make up the
    // whole selection.
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it) {
        if (st.selectedFieldIds.contains(it.key())) {
            sources << it.key();
            st.selectedFieldIds.remove(it.key());
        }
    }
    QList<int> copies;
    if (sources.isEmpty())
        return {copies, Notice{QStringLiteral("复制前请先选中字段!"), QStringLiteral("提示"), MsgIcon::Exclamation}};
    // The first source collected is the anchor. Each copy moves by the press point minus the
    // anchor's position: with the anchor at (1000, 500) and the press at (3000, 2000), every copy
    // moves by (2000, 1500).
    const Twips firstLeft = doc.find(sources.first())->PX;
    const Twips firstTop = doc.find(sources.first())->PY;
    for (int s : std::as_const(sources)) {
        // When no id is free, copying stops. Copies already made remain, and the sources not yet
        // copied stay unselected.
        const int j = doc.lowestFreeId();
        if (j < 0)
            break;
        // Everything but the picture and the remembered content goes with the copy.
        TemplateField copy = *doc.find(s);
        copy.id = j;
        copy.Pic.clear();
        copy.initialize.reset();
        copy.PX += st.paperPressX - firstLeft;
        copy.PY += st.paperPressY - firstTop;
        // Each copy is clamped on its own, so a copy near the edge can lose its offset from the
        // others.
        ClampFieldToPaper(copy, paperWidth, paperHeight);
        doc.fields.insert(j, copy);
        st.selectedFieldIds.insert(j);
        copies << j;
    }
    return {copies, std::nullopt};
}

Outcome<QList<int>> DeleteDesignerFields(TemplateDocument &doc, DesignerState &st)
{
    QList<int> deleted;
    const int target = st.menuFieldId;
    // The keys are copied first because removeField changes the map during the loop. Field 0 is
    // never deleted this way.
    if (st.selectedFieldIds.contains(target)) {
        const QList<int> ids = doc.fields.keys();
        for (int id : ids) {
            if (id > 0 && st.selectedFieldIds.contains(id)) {
                doc.removeField(id);
                st.selectedFieldIds.remove(id);
                deleted << id;
            }
        }
    } else if (target != 0) {
        // An unselected menu field is deleted alone, and its id leaves the selection even when
        // removeField fails.
        if (doc.removeField(target))
            deleted << target;
        st.selectedFieldIds.remove(target);
    } else {
        return {deleted, Notice{QStringLiteral("不能删除该标签！"), QStringLiteral("提示"), MsgIcon::Exclamation}};
    }
    return {deleted, std::nullopt};
}

QList<int> AlignSelectedFields(TemplateDocument &doc, const DesignerState &st, FieldAlignment how)
{
    auto measure = [how](const TemplateField &f) {
        switch (how) {
        case FieldAlignment::Left: return f.PX;
        case FieldAlignment::Right: return f.PX + f.WH;
        case FieldAlignment::Top: return f.PY;
        case FieldAlignment::Bottom: return f.PY + f.HT;
        case FieldAlignment::EqualWidth: return f.WH;
        case FieldAlignment::EqualHeight: return f.HT;
        }
        return Twips(0);
    };
    // Left and top align to the smallest value; the other four use the largest.
    const bool smallest = how == FieldAlignment::Left || how == FieldAlignment::Top;

    QList<int> changed;
    bool any = false;
    Twips reference;
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it) {
        if (!st.selectedFieldIds.contains(it.key()))
            continue;
        const Twips v = measure(it.value());
        // The first selected field seeds the reference. Right edges of 3000, 4200 and 3800 give
        // 4200.
        if (!any)
            reference = v;
        else
            reference = smallest ? std::min(reference, v) : std::max(reference, v);
        any = true;
    }
    if (!any)
        return changed;

    for (auto it = doc.fields.begin(); it != doc.fields.end(); ++it) {
        if (!st.selectedFieldIds.contains(it.key()))
            continue;
        TemplateField &f = it.value();
        const Twips v = measure(f);
        // Fields already at the reference are skipped, so only the fields that change are
        // returned. Right and bottom keep each field's size and move the field so its far edge
        // meets the reference.
        if (smallest ? !(v > reference) : !(v < reference))
            continue;
        switch (how) {
        case FieldAlignment::Left: f.PX = reference; break;
        case FieldAlignment::Right: f.PX = reference - f.WH; break;
        case FieldAlignment::Top: f.PY = reference; break;
        case FieldAlignment::Bottom: f.PY = reference - f.HT; break;
        case FieldAlignment::EqualWidth: f.WH = reference; break;
        case FieldAlignment::EqualHeight: f.HT = reference; break;
        }
        changed << it.key();
    }
    return changed;
}

bool ToggleFieldUnderline(TemplateDocument &doc, const DesignerState &st, bool checked)
{
    // checked is the mark before the click, so the new state is its negation. That state is
    // returned even when no field has menuFieldId.
    if (TemplateField *f = doc.find(st.menuFieldId))
        f->font.underline = !checked;
    return !checked;
}

bool ToggleFieldStrikethrough(TemplateDocument &doc, const DesignerState &st, bool checked)
{
    if (TemplateField *f = doc.find(st.menuFieldId))
        f->font.strikethrough = !checked;
    return !checked;
}

std::optional<Notice> DeleteFieldPicture(const DesignerState &st)
{
    const QString path = DesignerScratch().fieldPicturePath(st.menuFieldId);
    QFile file(path);
    // A missing file counts as success; only a failed removal gives a notice.
    if (!file.exists() || file.remove())
        return std::nullopt;
    return Notice{FailureText(ErrorNumber::PathFileAccess, file.errorString(), QStringLiteral("操作失败！")),
                  QStringLiteral("提示"), MsgIcon::Exclamation};
}

} // namespace rz
