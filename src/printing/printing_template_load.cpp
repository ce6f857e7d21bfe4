/*
 * Loads a template for the printing window and prepares its scratch pictures.
 * ReadTemplateForPrinting checks the name, reads the file, writes the background and each picture
 * field's bytes into the printing scratch folder, and collects start values through startValue. An
 * AppError anywhere on the way becomes a Failed status carrying the error's number and text, with
 * the document and start values emptied. DeletePrintingPictures clears the same scratch files
 * before new ones are written.
 */
#include "printing/printing_template_load.h"

#include "platform/app_error.h"
#include "platform/text_excerpt.h"
#include "print/field_renderer.h"
#include "printing/field_value_rules.h"
#include "document/document_name.h"
#include "document/field_kinds.h"
#include "document/scratch_pictures.h"
#include "document/template_file.h"

#include <QFile>
#include <QFileInfo>

namespace rz {
namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write fails like a failed open, so a partly written picture raises an AppError
    // instead of being used.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + path);
}

QString startValue(const TemplateField &f, const QString &requestPurpose, bool &has)
{
    // `has` tells the caller whether the kind starts from the file at all, so an empty start value
    // can be told apart from none.
    has = true;
    const QString remembered = f.initialize.value_or(QString());
    switch (f.kind().id()) {
    // A non-empty request purpose wins; otherwise the remembered initialize text is used, empty
    // when none is stored.
    case FieldKindId::Purpose: return requestPurpose.isEmpty() ? remembered : requestPurpose;
    case FieldKindId::TickOption:
    case FieldKindId::ChoiceList:
    case FieldKindId::InputBox: return remembered;
    case FieldKindId::SerialNumber: return SerialStartValue(f.initialize);
    // Every other kind gets no entry in startValues.
    default: has = false; return {};
    }
}

} // namespace

QString TemplateNotFoundMessage(const QString &name)
{
    return QStringLiteral("未找到") + TextExcerpt(name) + QStringLiteral("模板文件 ！");
}

void DeletePrintingPictures()
{
    ScratchPictures &scratch = PrintingScratch();
    // The background is removed only when present; field pictures go through the scratch object.
    if (QFileInfo::exists(scratch.backgroundPath()))
        QFile::remove(scratch.backgroundPath());
    scratch.deleteFieldPictures();
}

PrintingTemplate ReadTemplateForPrinting(const QString &name, const QString &requestPurpose)
{
    PrintingTemplate t;
    t.name = name;
    // Whatever the source of the name, it becomes a path only when it is a plain file name.
    if (!IsPlainDocumentName(name))
        return t;
    t.path = TemplatePathFor(name);
    if (!QFileInfo(t.path).isFile())
        return t;
    // Set before the try so that any throw below leaves the status at Failed.
    t.status = TemplateLoadStatus::Failed;
    try {
        t.doc = ReadTemplateFile(t.path);
        // A blank WH or HT, or a false SameJE, rejects the file through an AppError, which the
        // catch below turns into Failed.
        if (t.doc.header.WH.text().trimmed().isEmpty() || t.doc.header.HT.text().trimmed().isEmpty()
            || !t.doc.header.SameJE)
            throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("无效使用 Null"));
        SettleSpacedAlignment(t.doc);
        ScratchPictures &scratch = PrintingScratch();
        // Old pictures are deleted before new ones are written, so no picture of an earlier
        // template stays in the folder.
        DeletePrintingPictures();
        scratch.ensureFolder();
        writeBytes(scratch.backgroundPath(), t.doc.header.Pic);
        for (const TemplateField &f : std::as_const(t.doc.fields)) {
            if (f.kind() == FieldKindId::Picture) {
                // Every picture field raises the highest id, even one without bytes, so later
                // deletions cover its file name too.
                scratch.raiseHighest(f.id);
                if (!f.Pic.isEmpty()) {
                    QFile::remove(scratch.fieldPicturePath(f.id));
                    writeBytes(scratch.fieldPicturePath(f.id), f.Pic);
                }
            }
            bool has = false;
            const QString v = startValue(f, requestPurpose, has);
            if (has)
                t.startValues.insert(f.id, v);
        }
        t.status = TemplateLoadStatus::Loaded;
    } catch (const AppError &e) {
        // The partly read document and any start values are dropped; pictures already written stay
        // in the folder.
        t.errorNumber = e.number();
        t.errorDescription = e.description();
        t.doc = TemplateDocument();
        t.startValues.clear();
    }
    return t;
}

} // namespace rz
