#pragma once
// Reading a document's template for the printing window: the name check, the file, the
// scratch pictures in the printing window's own folder, and the value each field starts with.
#include "document/template_model.h"

#include <QHash>
#include <QString>

namespace rz {

enum class TemplateLoadStatus {
    Loaded,
    NotFound, // no such file, or a name that is no plain file name
    Failed,   // the file could not be read
};

struct PrintingTemplate {
    TemplateLoadStatus status = TemplateLoadStatus::NotFound;
    QString name;
    QString path;
    TemplateDocument doc;
    QHash<int, QString> startValues; // by field id, for the kinds that start from the file
    int errorNumber = 0;
    QString errorDescription;
};

// "未找到" & name & "模板文件 ！"
QString TemplateNotFoundMessage(const QString &name);
// The load failure's closing line.
inline const QString TemplateLoadFailedText = QStringLiteral("模板加载失败！");

// Loads Template/<name>.vqx: refuses a name that is not a plain file name as not found, brings
// the file to the current columns, reads it (spaced amounts settled as the renderer draws them:
// SettleSpacedAlignment), writes the background to the printing scratch
// folder's tazu.jpg and each picture field's bytes to <id>.jpg there (old pictures deleted
// first), and works out the start values: '√'选项, 选择列表 and 输入框 their remembered content,
// 款项用途 the request's purpose when there is one, 连续编号 its stored number.
PrintingTemplate ReadTemplateForPrinting(const QString &name, const QString &requestPurpose);

// Deletes the printing window's scratch pictures (tazu.jpg and 0..highest.jpg).
void DeletePrintingPictures();

} // namespace rz
