/*
 * Runs the designer's template file commands (save, load, import, export and delete) against a
 * DesignerStoreView, which supplies the box texts, the document and the drawing calls. New or
 * imported template files are staged beside the target and moved into place by rename; picture
 * bytes move between the file and the designer's scratch folder; the background picture path is
 * kept in a data ini setting. Commands return notices for the caller to show. Save and import
 * first return an overwrite question and expect a second call with overwriteConfirmed set.
 * Failures arrive as DbError and become failure notices.
 */
#include "designer/template_store.h"

#include "platform/db_error.h"
#include "platform/file_permissions.h"
#include "platform/program_folder.h"
#include "platform/text_excerpt.h"
#include "shared/document_list_table.h"
#include "shared/ini_settings.h"
#include "designer/designer_paper.h"
#include "document/document_name.h"
#include "document/field_kinds.h"
#include "shared/jpeg_file.h"
#include "document/scratch_pictures.h"
#include "document/template_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <utility>

namespace rz {
namespace {

const QString &kPrompt = StorePromptTitle;
const QString kErrorPrompt = QStringLiteral("错误提示");
const QString kOverwrite = QStringLiteral("该单据信息已经存在。覆盖原有数据吗？");

// Keeps the busy pointer on for its lifetime, so every return and every exception out of a command
// turns it off again. release() may be called early, and on_ stops the destructor from switching
// it a second time.
class BusyPointer {
public:
    explicit BusyPointer(DesignerStoreView &v) : v_(v) { v_.setBusy(true); }
    ~BusyPointer() { release(); }
    void release()
    {
        if (on_) {
            v_.setBusy(false);
            on_ = false;
        }
    }

private:
    DesignerStoreView &v_;
    bool on_ = true;
};

Notice errorPrompt(const QString &text) { return {text, kErrorPrompt, MsgIcon::Exclamation}; }

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    // A failed open throws instead of returning empty bytes, so a picture that vanished after its
    // existence check aborts the command.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + path);
    return f.readAll();
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate drops any longer old content, and a short write counts as a failure just like a
    // failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + path);
}

bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as the same file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies src to dst through a temporary file beside dst, so dst is either the old or the new file.
void copyReplacing(const QString &src, const QString &dst, const std::function<void(const QString &)> &check = {})
{
    const QFileInfo target(dst);
    // The staging file sits in the target's folder, so the final rename stays within one file
    // system.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.rz_copy_XXXXXX"));
    if (!tmp.open())
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + dst);
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(ErrorNumber::FileNotFound, QStringLiteral("文件未找到：") + src);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (tmp.write(chunk) != chunk.size())
            throw DbError(ErrorNumber::DiskFull, QStringLiteral("磁盘已满"));
    }
    tmp.close();
    tmp.setPermissions(DocumentPermissions()); // a temporary file starts owner-only
    // The check sees the complete staged copy before the target is touched. If the check throws,
    // the target stays as it was and the temporary file is removed with its object.
    if (check)
        check(tmp.fileName());
    if (target.exists() && !QFile::remove(dst))
        throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("没有权限：") + dst);
    if (!tmp.rename(dst))
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + dst);
    // Without this, the temporary object's destructor would delete the file now living under dst.
    tmp.setAutoRemove(false);
}

// A new template is built from the blank one under a temporary name and renamed at the end, so
// a save cut short (even by a kill) never leaves an empty template in the list.
void createTemplateFile(const QString &target, const TemplateDocument &doc)
{
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    QTemporaryFile staging(folder + QStringLiteral("/.rz_new_XXXXXX"));
    if (!staging.open())
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + target);
    // SQLite opens the file itself; our descriptor must not hold (or drop) its locks.
    staging.close();
    {
        QFile in(BlankTemplatePath());
        if (!in.open(QIODevice::ReadOnly))
            throw DbError(ErrorNumber::FileNotFound, QStringLiteral("文件未找到：") + BlankTemplatePath());
        QFile out(staging.fileName());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + target);
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (out.write(chunk) != chunk.size())
                throw DbError(ErrorNumber::DiskFull, QStringLiteral("磁盘已满"));
        }
        // A failed flush is reported as a full disk; the blank copy must be complete before
        // WriteTemplateFile opens the staging file.
        if (!out.flush())
            throw DbError(ErrorNumber::DiskFull, QStringLiteral("磁盘已满"));
    }
    // The document is written into the staged blank copy; a throw from here on leaves the staging
    // file to be removed by QTemporaryFile.
    WriteTemplateFile(staging.fileName(), doc);
    // rename() does not replace: a file that appeared under the name meanwhile is kept.
    if (!staging.rename(target))
        throw DbError(ErrorNumber::PathFileAccess, QStringLiteral("路径/文件访问错误：") + target);
    staging.setAutoRemove(false);
}

void removeIfOwned(const QString &path)
{
    // Only files the scratch folder owns are removed, so a background picture chosen elsewhere on
    // disk is never deleted.
    if (path.size() > 5 && QFileInfo::exists(path) && DesignerScratch().owns(path))
        QFile::remove(path);
}

// The document as it goes into the file: the boxes' texts and the pictures of the scratch folder.
TemplateDocument documentToSave(DesignerStoreView &view)
{
    TemplateDocument doc;
    doc.header.Name = view.nameText();
    doc.header.WH = view.widthText();
    doc.header.HT = view.heightText();
    const QString img = DesignerBackgroundSetting();
    // A background path of five characters or fewer, a missing file, or a file that is not JPEG
    // leaves the header picture empty.
    if (img.size() > 5 && QFileInfo::exists(img) && IsJpegFile(img))
        doc.header.Pic = readWholeFile(img);
    for (TemplateField f : view.document().fields) {
        // Each field is a copy, so clearing its picture bytes and initialize value changes only
        // what is saved, not the designer's document.
        f.Pic.clear();
        f.initialize.reset();
        if (f.kind() == FieldKindId::Picture) {
            const QString pic = DesignerScratch().fieldPicturePath(f.id);
            // Picture fields take their JPEG from the scratch file named by their id. A missing or
            // non-JPEG file saves the field without a picture.
            if (QFileInfo::exists(pic) && IsJpegFile(pic))
                f.Pic = readWholeFile(pic);
        }
        doc.fields.insert(f.id, f);
    }
    return doc;
}

void placePaper(DesignerStoreView &view)
{
    for (auto [get, set] : {std::pair{&DesignerStoreView::widthText, &DesignerStoreView::setWidthText},
                            std::pair{&DesignerStoreView::heightText, &DesignerStoreView::setHeightText}}) {
        // Each size box is clamped and written back before the paper size is read from the boxes,
        // so the paper and the box texts agree.
        const QString text = (view.*get)();
        if (PaperSizeNeedsClamp(text))
            (view.*set)(ClampedPaperText(text));
    }
    view.setPaperSize(ToTwips(PaperMillimetres(view.widthText())), ToTwips(PaperMillimetres(view.heightText())));
    view.placeScrollBars();
}

void resetDocument(DesignerStoreView &view)
{
    // The background is cleared first (the picture on screen, the owned copy and its setting),
    // then the empty paper is repainted.
    view.clearPaperPicture();
    DeleteBackgroundCopy();
    view.repaintPaperAndGrid();

    view.setNameText(QString());
    view.setWidthText(QStringLiteral("230"));
    view.setHeightText(QStringLiteral("127"));
    // The paper takes its size from the default constants, not from the "230" and "127" texts just
    // written.
    const Twips paperW = ToTwips(DefaultPaperWidth);
    const Twips paperH = ToTwips(DefaultPaperHeight);
    view.setPaperSize(paperW, paperH);

    TemplateDocument &doc = view.document();
    // Field 0 keeps its box size, its other font flags and its formula.
    TemplateField zero = doc.fields.value(0, TemplateDocument::blank().fields.value(0));
    zero.id = 0;
    zero.JJ = QStringLiteral("0");
    zero.diminish = QStringLiteral("0");
    zero.LB = FieldKindId::Author;
    zero.font.name = QStringLiteral("宋体");
    zero.font.size = 10.5;
    zero.props = FieldProperties();
    zero.Pic.clear();
    zero.initialize.reset();
    // Centres field 0 across the paper and places it 35% of the free height down. For example, a
    // paper 1000 twips taller than the box puts the box's top 350 twips down.
    zero.PX = (paperW - zero.WH) / 2;
    zero.PY = (paperH - zero.HT) * 0.35;
    doc = TemplateDocument();
    doc.fields.insert(0, zero);
    // The selection is cleared before documentReplaced, so no stale id refers to a removed field.
    view.designerState().selectedFieldIds.clear();
    view.documentReplaced();
    view.requestRedraw();
}

// The standard failure message with the icon each command uses.
Notice failure(int number, const QString &description, const QString &what, MsgIcon icon)
{
    return {FailureText(number, description, what), kPrompt, icon};
}
Notice failure(const DbError &e, const QString &what, MsgIcon icon)
{
    return failure(e.number(), e.description(), what, icon);
}

} // namespace

QString DesignerBackgroundSetting() { return ReadIniValue(DataIniPath(), UnnamedSection, QStringLiteral("IMG")); }

void SetDesignerBackgroundSetting(const QString &path)
{
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("img"), path);
}

void DeleteBackgroundCopy()
{
    const QString img = DesignerBackgroundSetting();
    // A failed delete returns before the setting is cleared, so the path stays recorded. A file
    // the scratch folder does not own stays on disk and is only forgotten.
    if (img.size() > 5 && QFileInfo::exists(img) && DesignerScratch().owns(img)) {
        if (!QFile::remove(img))
            return;
    }
    SetDesignerBackgroundSetting(QString());
}

std::optional<Notice> BadNameRefusal(const QString &name)
{
    // An empty name raises no refusal here; the save checks for an empty name separately, before
    // this.
    if (name.isEmpty() || IsPlainDocumentName(name))
        return std::nullopt;
    return errorPrompt(BadDocumentNameMessage);
}

std::optional<Notice> ResetDesignerDocument(DesignerStoreView &view)
{
    try {
        resetDocument(view);
    } catch (const DbError &e) {
        return failure(e, QStringLiteral("设计器初始化失败！"), MsgIcon::Exclamation);
    }
    return std::nullopt;
}

std::optional<Notice> CheckSaveBoxes(DesignerStoreView &view)
{
    const QString name = view.nameText();
    // Checks run in the order name, width, height, then name format. The first failure moves focus
    // to its box and is the only notice.
    if (name.trimmed().isEmpty()) {
        view.focusNameBox();
        return errorPrompt(QStringLiteral("单据名称不能为空！"));
    }
    if (view.widthText().isEmpty()) {
        view.focusWidthBox();
        return errorPrompt(QStringLiteral("单据宽不能为空！"));
    }
    if (view.heightText().isEmpty()) {
        view.focusHeightBox();
        return errorPrompt(QStringLiteral("单据高不能为空！"));
    }
    if (std::optional<Notice> refusal = BadNameRefusal(name)) {
        view.focusNameBox();
        return refusal;
    }
    return std::nullopt;
}

StoreOutcome SaveDesignerTemplate(DesignerStoreView &view, bool overwriteConfirmed)
{
    StoreOutcome out;
    if (std::optional<Notice> refusal = CheckSaveBoxes(view)) {
        out.notices << *refusal;
        return out;
    }
    const QString name = view.nameText();
    // Set only after the box checks, so a refusal there never switches the busy pointer on.
    BusyPointer busy(view);
    const QString target = TemplatePathFor(name);
    try {
        if (!QFileInfo::exists(BlankTemplatePath())) {
            out.notices << errorPrompt(QStringLiteral("初始模板文件丢失！"))
                        << failure(0, QString(), QStringLiteral("操作失败！"), MsgIcon::Exclamation);
            return out;
        }
        // With an existing target, the first call only returns the question; the caller asks and
        // then calls again with overwriteConfirmed set.
        if (QFileInfo::exists(target)) {
            if (!overwriteConfirmed) {
                out.overwriteQuestion = kOverwrite;
                return out;
            }
            // An existing file is rewritten in place by WriteTemplateFile; only a new file goes
            // through the staged copy of the blank template.
            WriteTemplateFile(target, documentToSave(view));
        } else {
            createTemplateFile(target, documentToSave(view));
        }
    } catch (const DbError &e) {
        // An existing file kept its content; a new one was never put in place.
        out.notices << failure(e, QStringLiteral("操作失败！"), MsgIcon::Exclamation);
        return out;
    }
    RefreshDesignerTemplateList(view);
    const Outcome<bool> registered = RegisterTemplateInDocumentList(name);
    // A failed registration replaces the success notice, even though the file was saved.
    if (registered.refusal)
        out.notices << *registered.refusal;
    else
        out.notices << Notice{QStringLiteral("保存成功！"), kPrompt, MsgIcon::Exclamation};
    return out;
}

Outcome<bool> LoadTemplateIntoDesigner(DesignerStoreView &view, const QString &name)
{
    if (std::optional<Notice> refusal = BadNameRefusal(name))
        return {false, refusal};
    BusyPointer busy(view);
    // The designer is reset before reading, so a failed load leaves the default document rather
    // than a mix with the previous one.
    resetDocument(view);
    TemplateDocument loaded;
    try {
        loaded = ReadTemplateFile(TemplatePathFor(name));

        // Field pictures go to the designer's scratch folder; the save reads them back there.
        ScratchPictures &scratch = DesignerScratch();
        scratch.ensureFolder();
        TemplateDocument &doc = view.document();
        for (TemplateField f : loaded.fields) {
            if (f.kind() == FieldKindId::Picture) {
                const QString pic = scratch.fieldPicturePath(f.id);
                // A picture field without bytes also deletes any scratch picture left under its
                // id, so an earlier template's picture is not saved with this one.
                if (!f.Pic.isEmpty())
                    writeWholeFile(pic, f.Pic);
                else if (QFileInfo::exists(pic))
                    QFile::remove(pic);
                scratch.raiseHighest(f.id);
            }
            // Cleared after being written out, so the document in memory never holds picture
            // bytes.
            f.Pic.clear();
            f.initialize.reset();
            doc.fields.insert(f.id, f);
        }
        doc.header = loaded.header;
        doc.header.Pic.clear();
        view.documentReplaced();
        // Fields are drawn once before the paper is set up, then again after the background is
        // painted so they appear over it.
        view.redrawAllFieldsNow();

        // The previous background copy is deleted only when the scratch folder owns it, before
        // this template's picture goes to the scratch background path.
        removeIfOwned(DesignerBackgroundSetting());
        view.setNameText(loaded.header.Name);
        view.setWidthText(loaded.header.WH.text());
        view.setHeightText(loaded.header.HT.text());
        const QString tazu = scratch.backgroundPath();
        if (!loaded.header.Pic.isEmpty())
            writeWholeFile(tazu, loaded.header.Pic);
        else if (QFileInfo::exists(tazu))
            QFile::remove(tazu);
        // placePaper runs after the size boxes are filled, so a loaded size that needs clamping is
        // clamped before it becomes the paper size.
        placePaper(view);
        // The setting always points at the scratch background path, even when the template has no
        // picture and that file was just removed.
        SetDesignerBackgroundSetting(tazu);
        view.paintBackground(tazu);
        view.redrawAllFieldsNow();
    } catch (const DbError &e) {
        // Never leave half a document under a name: a later save would overwrite the file with it.
        resetDocument(view);
        return {false, failure(e, QStringLiteral("模板加载失败！"), MsgIcon::Information)};
    }
    return {true, std::nullopt};
}

std::optional<Notice> LoadTemplateFromList(DesignerStoreView &view, const QString &itemText, bool listEmpty)
{
    // With an empty list, the click does nothing and returns no notice.
    if (listEmpty)
        return std::nullopt;
    const Outcome<bool> loaded = LoadTemplateIntoDesigner(view, itemText);
    if (!loaded.value)
        return loaded.refusal;
    // The name box takes the list's text after the load, which had set it from the header's Name.
    view.setNameText(itemText);
    view.repaintPaperAndGrid();
    return std::nullopt;
}

std::optional<QString> TakeHandedInTemplate(DesignerState &state)
{
    if (state.handedInTemplatePath.isEmpty())
        return std::nullopt;
    // Clears the path as it returns it, so a handed-in template is taken only once.
    return std::exchange(state.handedInTemplatePath, QString());
}

StoreOutcome ImportDesignerTemplate(DesignerStoreView &view, const QString &source, bool overwriteConfirmed)
{
    StoreOutcome out;
    const QString fileName = FileNamePart(source);
    const QString docName = DocumentNameFromFileName(fileName);
    // The document name comes from the chosen file's name, so a file whose name is not a plain
    // document name is refused before anything is copied.
    if (!IsPlainDocumentName(docName)) {
        out.notices << errorPrompt(BadDocumentNameMessage);
        return out;
    }
    const QString target = TemplatePathFor(docName);
    if (QFileInfo::exists(target) && !overwriteConfirmed) {
        // This question puts the document name on its own line before the standard text.
        out.overwriteQuestion = docName + QLatin1Char('\n') + kOverwrite;
        return out;
    }

    BusyPointer busy(view);
    // The check runs on the staging copy; its message names the file the user chose.
    auto checkFile = [&source](const QString &path) {
        // The reported problem names the staging file. Replacing that path with an excerpt of the
        // source path makes the message name the user's file, and the throw stops copyReplacing
        // before the target is replaced.
        if (std::optional<QString> problem = CheckTemplateFile(path))
            throw DbError(DbErrorNumber::NotADatabase, problem->replace(path, TextExcerpt(source, kPathExcerptLength)));
    };
    try {
        if (sameFile(source, target)) {
            // The file is already in Template/: nothing to copy.
            checkFile(target);
        } else {
            if (!QFileInfo(source).isFile())
                throw DbError(ErrorNumber::FileNotFound,
                              QStringLiteral("文件未找到：") + TextExcerpt(source, kPathExcerptLength));
            QDir().mkpath(QFileInfo(target).absolutePath());
            copyReplacing(source, target, checkFile);
        }
    } catch (const DbError &e) {
        // Any copy or check failure resets the designer to the default document.
        resetDocument(view);
        out.notices << failure(e, QStringLiteral("导入操作失败"), MsgIcon::Information);
        return out;
    }
    // The imported file is then loaded by name; a failed load has already reset the designer and
    // brings its own notice.
    const Outcome<bool> loaded = LoadTemplateIntoDesigner(view, docName);
    if (!loaded.value) {
        if (loaded.refusal)
            out.notices << *loaded.refusal;
        return out;
    }
    view.setNameText(docName);
    view.repaintPaperAndGrid();
    RefreshDesignerTemplateList(view);
    if (std::optional<Notice> registration = RegisterTemplateInDocumentList(docName).refusal)
        out.notices << *registration;
    // The completion notice is added even after a registration refusal, and it names the document
    // from the name box.
    out.notices << Notice{QStringLiteral("导入完毕。") + QLatin1Char('\n') + view.nameText(), kPrompt,
                          MsgIcon::Information};
    return out;
}

StoreOutcome ExportDesignerTemplate(DesignerStoreView &view, const QString &target)
{
    StoreOutcome out;
    const QString name = view.nameText();
    if (std::optional<Notice> refusal = BadNameRefusal(name)) {
        out.notices << *refusal;
        return out;
    }
    // The export copies the saved template file, so edits not yet saved are not exported.
    const QString source = TemplatePathFor(name);
    if (!QFileInfo::exists(source)) {
        // A name with no template file on disk gives the standard failure with number 0 and no
        // description.
        out.notices << failure(0, QString(), QStringLiteral("导出操作失败"), MsgIcon::Information);
        return out;
    }
    try {
        // Exporting onto the template itself would destroy it; the file is already there.
        if (!sameFile(source, target))
            copyReplacing(source, target);
    } catch (const DbError &e) {
        out.notices << failure(e, QStringLiteral("导出操作失败"), MsgIcon::Information);
        return out;
    }
    out.notices << Notice{QStringLiteral("已成功导出到") + target, kPrompt, MsgIcon::Exclamation};
    return out;
}

StoreOutcome DeleteDesignerTemplate(DesignerStoreView &view)
{
    StoreOutcome out;
    const QString name = view.nameText();
    if (std::optional<Notice> refusal = BadNameRefusal(name)) {
        out.notices << *refusal;
        return out;
    }
    const QString path = TemplatePathFor(name);
    if (!QFileInfo::exists(path)) {
        out.notices << Notice{QStringLiteral("名称: ") + name + QStringLiteral(" 模板文件不存在！"), kPrompt,
                              MsgIcon::Information};
        return out;
    }
    try {
        // A false return from QFile::remove becomes a permission error. The frequent-document
        // entry, the designer and the list are updated only after the file is gone.
        if (!QFile::remove(path))
            throw DbError(ErrorNumber::PermissionDenied, QStringLiteral("没有权限：") + path);
        RemoveFrequentDocument(name);
        resetDocument(view);
        RefreshDesignerTemplateList(view);
    } catch (const DbError &e) {
        out.notices << failure(e, QStringLiteral("操作失败！"), MsgIcon::Exclamation);
        return out;
    }
    out.notices << Notice{QStringLiteral("操作完成！"), kPrompt, MsgIcon::Information};
    return out;
}

QStringList ListTemplateNames(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    // Hidden files are listed too, sorted by name. Only names ending in ".vqx" in exactly that
    // case and longer than the extension are kept: "a.vqx" gives "a", and ".vqx" alone is skipped.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : files) {
        if (f.size() > 4 && f.endsWith(QStringLiteral(".vqx"), Qt::CaseSensitive))
            names << f.left(f.size() - 4);
    }
    return names;
}

void RefreshDesignerTemplateList(DesignerStoreView &view)
{
    view.setTemplateList(ListTemplateNames(TemplateFolderPath()));
}

Outcome<bool> RegisterTemplateInDocumentList(const QString &name)
{
    try {
        // A DbError here becomes a notice with value false; the caller decides where that notice
        // goes.
        AddFrequentDocument(name);
    } catch (const DbError &e) {
        return {false, failure(e, QStringLiteral("增加单据到常用单据列表失败！"), MsgIcon::Exclamation)};
    }
    return {true, std::nullopt};
}

} // namespace rz
