// The designer's template commands as the user meets them: which questions, file dialogs and
// boxes come, in which order, around the store's logic.
#include "rz_widget_test.h"
#include "store_view_stand_in.h"

#include "designer/ui/template_commands.h"
#include "document/document_name.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace rz;
using FakeView = test::StoreViewStandIn;

namespace {

// The overwrite question as the boxes show it: alone after the save question, and after the file's
// name and a line break on an import.
const QString kOverwrite = QStringLiteral("该单据信息已经存在。覆盖原有数据吗？");

// Reads a whole file for a byte comparison. A file that cannot be opened reads as an empty array,
// so it differs from any saved template.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTemplateCommands : public QObject {
    Q_OBJECT
private slots:
    void saveAsksThenReports();
    void saveRefusalComesBeforeTheQuestion();
    void saveWithoutBlankTemplate();
    void overwriteAnswered_data();
    void overwriteAnswered();
    void importAsksBeforeOverwrite();
    void exportAsksThenChoosesFile();
    void deleteAsksThenReports();
};

// With no answers scripted, the question is accepted and the save runs through to the success box.
// The view records its guard call only after the name has passed; a refused name, tested next,
// never reaches it.
void TestTemplateCommands::saveAsksThenReports()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    FakeView v;
    v.name = QStringLiteral("快递单");
    SaveTemplateCommand(v);
    QCOMPARE(u.messageTexts(), QStringList({QStringLiteral("确定保存吗？"), QStringLiteral("保存成功！")}));
    QCOMPARE(u.prompts[0].buttons, MsgButtons::OkCancel);
    QCOMPARE(u.prompts[0].icon, MsgIcon::Information);
    QCOMPARE(u.prompts[1].title, QStringLiteral("提示"));
    QCOMPARE(u.prompts[1].icon, MsgIcon::Exclamation);
    QVERIFY(v.calls.contains(QStringLiteral("guard")));

    // Cancel to the question: nothing saved.
    ScriptedUi &no = installScriptedUi();
    // A fresh recorder answers Cancel to the question, so the save stops there and no file appears
    // under the new name.
    no.messageAnswers = {MsgResult::Cancel};
    v.name = QStringLiteral("另一个");
    SaveTemplateCommand(v);
    QCOMPARE(no.messageTexts(), QStringList{QStringLiteral("确定保存吗？")});
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/另一个.vqx"))));
}

// A name with a slash is refused before anything is asked: there is one error box, and the view
// only moves focus to the name box.
void TestTemplateCommands::saveRefusalComesBeforeTheQuestion()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    FakeView v;
    v.name = QStringLiteral("a/b");
    SaveTemplateCommand(v);
    QCOMPARE(u.messageTexts(), QStringList{BadDocumentNameMessage});
    QCOMPARE(u.prompts[0].title, QStringLiteral("错误提示"));
    QCOMPARE(u.prompts[0].icon, MsgIcon::Exclamation);
    QCOMPARE(v.calls, QStringList{QStringLiteral("focusName")}); // no guard, no question
}

void TestTemplateCommands::saveWithoutBlankTemplate()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    // Without the blank template a new file cannot be started. The question still comes first,
    // then the missing-file box, then the general failure with error number 0.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("Template/initialize/initialize.vqx"))));
    FakeView v;
    v.name = QStringLiteral("n");
    SaveTemplateCommand(v);
    QCOMPARE(u.messageTexts(), QStringList({QStringLiteral("确定保存吗？"), QStringLiteral("初始模板文件丢失！"),
                                            QStringLiteral("错误0:\n操作失败！")}));
}

// Each row scripts the answer to the overwrite question and the boxes that must follow it. OK adds
// the success box and changes the file's bytes; Cancel adds nothing.
void TestTemplateCommands::overwriteAnswered_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("cancel keeps the file")
        << false << QStringList({QStringLiteral("确定保存吗？"), kOverwrite}) << false;
    QTest::newRow("ok replaces it") << true
                                    << QStringList(
                                           {QStringLiteral("确定保存吗？"), kOverwrite, QStringLiteral("保存成功！")})
                                    << true;
}

void TestTemplateCommands::overwriteAnswered()
{
    QFETCH(bool, ok);
    QFETCH(QStringList, boxes);
    QFETCH(bool, replaced);
    test::TempProgramFolder folder;
    FakeView v;
    // keep.vqx exists before the recorder is installed, so the save below meets an existing file.
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("keep")));
    const QString path = folder.file(QStringLiteral("Template/keep.vqx"));
    const QByteArray before = contents(path);

    ScriptedUi &u = installScriptedUi();
    // The first answer goes to the save question and the second to the overwrite question.
    u.messageAnswers = {MsgResult::Ok, ok ? MsgResult::Ok : MsgResult::Cancel};
    // A copy of field 0 under id 1 makes the document differ from the file, so a replaced file has
    // different bytes.
    v.doc.fields.insert(1, v.doc.fields.value(0));
    v.doc.fields[1].id = 1;
    SaveTemplateCommand(v);
    QCOMPARE(u.messageTexts(), boxes);
    // prompts[1] is the overwrite question, offered with OK and Cancel.
    QCOMPARE(u.prompts[1].buttons, MsgButtons::OkCancel);
    QCOMPARE(contents(path) != before, replaced);
}

void TestTemplateCommands::importAsksBeforeOverwrite()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("form")));
    const QString outside = folder.file(QStringLiteral("form.vqx"));
    // The outside copy has the same base name, so importing it meets the existing
    // Template/form.vqx.
    QVERIFY(QFile::copy(folder.file(QStringLiteral("Template/form.vqx")), outside));

    // Chosen in the file dialog, then refused at the question.
    ScriptedUi &u = installScriptedUi();
    // The open dialog returns the outside path, and Cancel then answers the overwrite question.
    u.messageAnswers = {MsgResult::Cancel};
    u.fileAnswers = {outside};
    FakeView w;
    ImportTemplateCommand(w);
    // The file dialog comes first as prompts[0], and the question follows it.
    QCOMPARE(u.prompts[0].kind, QStringLiteral("open"));
    QCOMPARE(u.prompts[0].title, QStringLiteral("选择单据格式数据文件"));
    QCOMPARE(u.messageTexts(), QStringList{QStringLiteral("form\n") + kOverwrite});

    // Handed in by another program: no file dialog, and the file is taken once.
    ScriptedUi &u2 = installScriptedUi();
    // A path handed in through the state takes the place of the file dialog. The default answer
    // accepts the overwrite, so the import completes and reports the name.
    w.state.handedInTemplatePath = outside;
    ImportTemplateCommand(w);
    QCOMPARE(u2.prompts.first().kind, QStringLiteral("message"));
    QCOMPARE(u2.messageTexts(),
             QStringList({QStringLiteral("form\n") + kOverwrite, QStringLiteral("导入完毕。\nform")}));
    // Once taken, the path is cleared, so the next import opens the dialog again.
    QVERIFY(w.state.handedInTemplatePath.isEmpty());

    // A cancelled file dialog is silent.
    ScriptedUi &u3 = installScriptedUi();
    // No file answer is scripted, so the dialog returns nothing and no message box follows.
    ImportTemplateCommand(w);
    QCOMPARE(u3.messageTexts(), QStringList());
}

void TestTemplateCommands::exportAsksThenChoosesFile()
{
    test::TempProgramFolder folder;
    ScriptedUi &u = installScriptedUi();
    FakeView v;
    v.name = QStringLiteral("未保存");
    const QString target = folder.file(QStringLiteral("out.vqx"));
    u.fileAnswers = {target};
    ExportTemplateCommand(v);
    // The name has never been saved, so there is no template file to export. The question comes
    // first, then the save dialog, then the export failure with number 0.
    QCOMPARE(u.messageTexts(), QStringList({QStringLiteral("确定导出吗？"), QStringLiteral("错误0:\n导出操作失败")}));
    QCOMPARE(u.prompts[1].kind, QStringLiteral("save"));
    QCOMPARE(u.prompts[1].title, QStringLiteral("导出单据格式数据文件"));

    // Cancelling the dialog is silent; a bad name is refused before the question.
    ScriptedUi &u2 = installScriptedUi();
    // With no file answer the question is asked, and the cancelled dialog adds no box after it.
    ExportTemplateCommand(v);
    QCOMPARE(u2.messageTexts(), QStringList{QStringLiteral("确定导出吗？")});
    ScriptedUi &u3 = installScriptedUi();
    // '..' is refused before the question, and the bad-name message is the only box.
    v.name = QStringLiteral("..");
    ExportTemplateCommand(v);
    QCOMPARE(u3.messageTexts(), QStringList{BadDocumentNameMessage});
}

void TestTemplateCommands::deleteAsksThenReports()
{
    test::TempProgramFolder folder;
    FakeView v;
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("gone")));
    ScriptedUi &u = installScriptedUi();
    // The default answer confirms the deletion, so the file goes and the completion box follows.
    DeleteTemplateCommand(v);
    QCOMPARE(u.messageTexts(), QStringList({QStringLiteral("确定删除数据记录吗？"), QStringLiteral("操作完成！")}));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Template/gone.vqx"))));

    ScriptedUi &u2 = installScriptedUi();
    u2.messageAnswers = {MsgResult::Cancel};
    // The helper's save adds no box to this recorder. Only the delete question appears below; it
    // is answered with Cancel, so kept.vqx stays.
    QVERIFY(test::SaveTemplateAs(v, QStringLiteral("kept")));
    DeleteTemplateCommand(v);
    QCOMPARE(u2.messageTexts(), QStringList{QStringLiteral("确定删除数据记录吗？")});
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Template/kept.vqx"))));
}

RZ_WIDGET_TEST_MAIN(TestTemplateCommands)
#include "tst_template_commands.moc"
