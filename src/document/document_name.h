#pragma once
// Document names become file names under Template/. Only plain file names pass: a name from the
// name box, a dialog or another program never reaches a path outside that folder.
#include <QString>

#include <optional>

namespace rz {

// The message shown when a name is refused.
inline const QString BadDocumentNameMessage =
    QStringLiteral("单据名称只能是普通文件名，不能包含路径、\"..\"、控制字符或 <>:\"|?* 等字符！");

// True when `name` can be used as it stands as Template/<name>.vqx: not empty, no "/", "\",
// "..", control character, format character, default-ignorable code point (the invisible ones
// and the writing direction controls; a zero width joiner between pictographs, with the emoji
// variation selector of a pictograph it joins, apart), blank braille pattern, private-use or
// unassigned code point, unpaired surrogate or character that file systems of the offices
// refuse, not "." and not so long that the journal file beside it ("<name>.vqx-journal") would
// exceed 255 bytes.
bool IsPlainDocumentName(const QString &name);

// Template/<name>.vqx under the program folder (no check).
QString TemplatePathFor(const QString &name);

// The file name part of a path handed in or chosen: the text after the last "/" or "\".
QString FileNamePart(const QString &path);
// The document name of an imported file name: without a trailing ".vqx" in any letter case.
QString DocumentNameFromFileName(const QString &fileName);

} // namespace rz
