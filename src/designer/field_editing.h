#pragma once
// The designer's field commands on the document and the selection: add, copy the selected
// fields, delete, the four alignments, equal width and height, underline, strikethrough and
// the removal of a field's scratch picture. Refusals come back as notices for the window.
#include "designer/designer_state.h"
#include "document/template_model.h"
#include "platform/notice.h"

#include <QList>
#include <QString>

namespace rz {

// 增加打印内容: a field at the lowest free id with the defaults of a new field, centred at the top
// of the paper, unselected. Returns its id, -1 when every id is taken.
int AddDesignerField(TemplateDocument &doc, DesignerState &st, Twips paperWidth);

// 复制选中字段: copies the selected fields (ascending id) so that the copy of the lowest one lands
// on the last press on the paper and the others keep their offsets from it; each copy is kept on
// the paper by itself. The selection moves to the copies. Gives the new ids; with nothing
// selected none, refused with "复制前请先选中字段!".
Outcome<QList<int>> CopySelectedFields(TemplateDocument &doc, DesignerState &st, Twips paperWidth, Twips paperHeight);

// 删除 on field menuFieldId: every selected field but field 0 when menuFieldId is selected, else field
// menuFieldId alone; on an unselected field 0 refused with "不能删除该标签！". Gives the deleted ids.
Outcome<QList<int>> DeleteDesignerFields(TemplateDocument &doc, DesignerState &st);

enum class FieldAlignment { Left, Right, Top, Bottom, EqualWidth, EqualHeight };
// Lines the selected fields up on the outermost edge, or widens / heightens them to the largest
// size. Nothing is clamped; unselected fields never move. Returns the ids changed.
QList<int> AlignSelectedFields(TemplateDocument &doc, const DesignerState &st, FieldAlignment how);

// 下划线 / 删除线 on field menuFieldId: `checked` is the item's mark (set from the field when the
// menu opened); the field's flag becomes !checked. Returns the new state.
bool ToggleFieldUnderline(TemplateDocument &doc, const DesignerState &st, bool checked);
bool ToggleFieldStrikethrough(TemplateDocument &doc, const DesignerState &st, bool checked);

// 删除图片: deletes the scratch picture of field menuFieldId when there is one. A file that cannot
// be deleted gives the standard failure message.
std::optional<Notice> DeleteFieldPicture(const DesignerState &st);

} // namespace rz
