// The main window's 单位信息导出到EXCEL, 从EXCEL导入单位信息, 数据备份 and 数据恢复, pressed
// through their menu items on the real window offscreen, with every prompt answered by script.
#include "rz_widget_test.h"
#include "sheet_texts.h"
#include "unit_table_fixture.h"

#include "platform/desktop_opener.h"
#include "platform/sheet_reader.h"
#include "platform/sql_connection.h"
#include "shared/session_state.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_list_model.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QUrl>

using namespace rz;

namespace {

// Casts whatever ui() holds to ScriptedUi, so installScriptedUi() or setUi() with a ScriptedUi
// subclass must have run first; init() installs one before each test.
ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

// Two units stored in data/data.mdb before each test; later checks expect 北京饭店 listed before 中国银行,
// so the list's order is not this insertion order.
const QList<test::UnitFields> kUnits{
    {"S00001", "中国银行", "中行", "北京西路1号", "100000", "王五", "", "", "", "", "", "", "", "是", "否"},
    {"S00002", "北京饭店", "北京饭店", "长安街2号", "", "李四", "", "", "", "", "", "", "", "否", "是"},
};

// Receives the files the program hands to the desktop to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Local paths, in the order the opener received them; init() empties the list before each
    // test.
    QStringList files;
public slots:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};

// Collects column 2, the unit name, of every row in the model's current order, so checks see what
// the list shows after a command.
QStringList listNames(UnitListWindow *w)
{
    QStringList names;
    for (int row = 0; row < w->model()->rowCount(); ++row)
        names << w->model()->textAt(row, 2);
    return names;
}

// Counts the list's rows when a message comes up: what the user sees while deciding.
class ListAtMessage : public ScriptedUi {
public:
    explicit ListAtMessage(UnitListWindow *window) : window_(window) {}
    QList<int> rows;
    QString firstName;
    // Counts rows before passing the prompt on to ScriptedUi, so the count is the list as it
    // stands while the message is up; the first row's name is kept only at the first message.
    MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override
    {
        rows << window_->model()->rowCount();
        if (rows.size() == 1)
            firstName = window_->model()->textAt(0, 2);
        return ScriptedUi::message(text, title, buttons, icon);
    }

private:
    UnitListWindow *window_;
};

// Fails the check when the file cannot be opened or fewer bytes than given are written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Opens its own connection and returns each khxx row as "number|name", e.g. "S00003|unit0xxx…", in
// rowid order.
QStringList storedNumbersAndNames(const QString &dbPath)
{
    auto conn = SqlConnection::open(dbPath);
    SqlStatement st(*conn, QStringLiteral("SELECT BH, DWMC FROM khxx ORDER BY rowid"));
    QStringList rows;
    while (st.step())
        rows << st.value(0).toString() + u'|' + st.value(1).toString();
    return rows;
}

// Flattens the recorded prompts: a message becomes its text, any other prompt becomes kind and
// title, e.g. "open:选择单位信息数据文件" for the file dialog.
QStringList promptKinds()
{
    QStringList kinds;
    for (const auto &p : scripted().prompts)
        kinds << (p.kind == QLatin1String("message") ? p.text : p.kind + QLatin1Char(':') + p.title);
    return kinds;
}

} // namespace

// Runs the commands through menus() actions on a shown window; every test starts from a new
// program folder holding kUnits and a freshly loaded window.
class TstUnitDataCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramFolder> folder_;
    // QPointer turns null if the window is destroyed elsewhere, so the delete in cleanup() then
    // does nothing.
    QPointer<UnitListWindow> window_;
    OpenedFiles opened_;

private slots:
    // Replaces the desktop opener for the whole run: it records the path and reports success at
    // once, so no outside program starts and exports can be checked by what was handed over.
    void initTestCase()
    {
        DesktopFileOpener() = [this](const QString &path, const OpenedReport &report) {
            opened_.open(QUrl::fromLocalFile(path));
            report(true);
        };
    }
    void cleanupTestCase()
    {
        // After the run the opener reports failure for every file.
        DesktopFileOpener() = [](const QString &, const OpenedReport &report) { report(false); };
    }
    void init()
    {
        // The scripted UI is in place before the window loads, so any prompt during load is
        // answered by script.
        installScriptedUi();
        folder_ = std::make_unique<test::TempProgramFolder>();
        // Units go into the file before load(), so the list starts with both kUnits rows.
        test::insertUnits(folder_->file("data/data.mdb"), kUnits);
        Session().user = CurrentUser{"admin", QStringLiteral("管理员"), ""};
        window_ = new UnitListWindow;
        window_->load();
        window_->show();
        // Drops whatever load and show produced, so each test's prompt list begins with its own
        // command.
        scripted().prompts.clear();
        opened_.files.clear();
    }
    void cleanup()
    {
        // The window goes before the folder it reads from is removed.
        delete window_;
        folder_.reset();
    }

    void exportFollowsTheSearchBoxes()
    {
        // 联系地址 with 长安街 matches only the second unit's address, so the export should hold one data
        // row.
        window_->categoryBox()->setEditText(QStringLiteral("联系地址"));
        window_->searchBox()->setText(QStringLiteral("长安街"));
        const QString path = folder_->file(QStringLiteral("单位"));
        // The answer has no extension; the checks expect .xlsx appended to it.
        scripted().fileAnswers << path;
        window_->menus().exportUnits->trigger();
        QCOMPARE(opened_.files, QStringList{path + ".xlsx"});
        auto reader = OpenSheet(path + ".xlsx");
        SheetRow row;
        // The first two rows read are the title and heading rows; the third is the one matching
        // unit, and no fourth row follows.
        QVERIFY(reader->next(row) && reader->next(row) && reader->next(row));
        QCOMPARE(row.text(2), QStringLiteral("北京饭店"));
        QVERIFY(!reader->next(row));
    }

    // The desktop's opener finds no program for the workbook ("no method available"): the
    // program says where the workbook was saved once the opener has given up.
    void exportNobodyOpensSaysWhereItIs()
    {
        // A script named xdg-open that prints the opener's failure text and exits with status 3.
        QTemporaryDir bin;
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        const FileOpener kept = DesktopFileOpener();
        // PATH holds only that folder, so OpenWithXdgOpen finds no other xdg-open.
        qputenv("PATH", QFile::encodeName(bin.path()));
        DesktopFileOpener() = [](const QString &file, const OpenedReport &report) { OpenWithXdgOpen(file, report); };
        const QString workbook = folder_->file(QStringLiteral("单位.xlsx"));
        scripted().fileAnswers << workbook;
        window_->menus().exportUnits->trigger();
        // PATH and the kept opener are restored right after the trigger; the failure report
        // arrives later, so only the save dialog has been seen here and QTRY_COMPARE waits for the
        // message.
        qputenv("PATH", path);
        DesktopFileOpener() = kept;
        QCOMPARE(promptKinds(), QStringList{"save:单位信息导出到EXCEL"}); // nothing said yet
        QTRY_COMPARE(scripted().lastMessage(), "单位信息已导出到:\n" + workbook);
        QCOMPARE(scripted().prompts.last().icon, MsgIcon::Information);
        QVERIFY(QFile::exists(workbook));
    }

    void exportWithNothingSelected()
    {
        // Neither unit's contact person matches, so the command stops at the error message: no
        // save dialog appears and nothing reaches the opener.
        window_->categoryBox()->setEditText(QStringLiteral("联系人"));
        window_->searchBox()->setText(QStringLiteral("没有这个人"));
        window_->menus().exportUnits->trigger();
        QCOMPARE(promptKinds(), QStringList{"没有可以导出的记录！"});
        QCOMPARE(scripted().prompts[0].title, QStringLiteral("错误提示"));
        QVERIFY(opened_.files.isEmpty());
    }

    void importSavesOnOk_data()
    {
        // Each row gives the confirmation prompt an OK or a Cancel.
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK saves") << true;
        QTest::newRow("Cancel saves nothing") << false;
    }
    void importSavesOnOk()
    {
        QFETCH(bool, ok);
        const QString path = folder_->file(QStringLiteral("units.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Rows one and two are title and headings and row three is 长城宽带; the empty row four ends
        // the read, so the row after it is never imported.
        f.write(QStringLiteral("标题\n表头\n,长城宽带,长城,,,张三\n,,,,,\n,不读,,,,\n").toUtf8());
        f.close();
        scripted().fileAnswers << path;
        // Answers the confirmation, the only message here that asks a question.
        scripted().messageAnswers << (ok ? MsgResult::Ok : MsgResult::Cancel);
        window_->menus().importUnits->trigger();
        const QStringList expectedPrompts =
            ok ? QStringList{"open:选择单位信息数据文件", "保存导入的单位资料吗？", "保存成功！"}
               : QStringList{"open:选择单位信息数据文件", "保存导入的单位资料吗？"};
        QCOMPARE(promptKinds(), expectedPrompts);
        // After OK the new unit sits between the two stored ones; after Cancel the list shows only
        // the stored units again.
        QStringList names{"北京饭店", "中国银行"};
        if (ok)
            names.insert(1, QStringLiteral("长城宽带"));
        QCOMPARE(listNames(window_), names);
        // The saved unit takes the next number after S00001 and S00002.
        if (ok)
            QCOMPARE(window_->model()->textAt(1, 1), QStringLiteral("S00003"));
    }

    void unreadableImportFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("saying"); // in the message; "" when what it says is the reader's own
        // Plain text saved under a .xls name, which the reader must reject.
        QTest::newRow("no workbook") << QByteArray("no workbook") << QString();
        // A file that crashes the .xls library ends its reader process; the window says so.
        QFile crash(QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/hostile/open-crash.xls"));
        QVERIFY(crash.open(QIODevice::ReadOnly));
        QTest::newRow("crash in the .xls library") << crash.readAll() << QString();
        // A few kilobytes whose units show one text of a million characters in eight cells each:
        // past the text an import stages at the fifth unit.
        QList<QStringList> shared{{QStringLiteral("标题")}, {QStringLiteral("表头")}};
        // Five units, each an empty cell and eight cells of one 1 << 20 = 1,048,576-character
        // text; after two header rows the fifth unit is sheet row 7, the row the expected message
        // names.
        for (int u = 0; u < 5; ++u)
            shared << QStringList{QString()} + QStringList(8, QString(1 << 20, u'x'));
        QTest::newRow("past the text an import stages")
            << test::SharedTextSheetBytes(shared) << QStringLiteral("（文件过大，至第 7 行要导入的文字已超过 ");
    }
    void unreadableImportFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, saying);
        const QString path = folder_->file(QStringLiteral("units.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        scripted().fileAnswers << path;
        window_->menus().importUnits->trigger();
        // Two prompts only, the file dialog and the error: no confirmation is asked.
        QCOMPARE(scripted().prompts.size(), 2);
        QVERIFY(scripted().lastMessage().startsWith(QStringLiteral("错误1004:")));
        QVERIFY(scripted().lastMessage().endsWith(QStringLiteral("\n操作失败")));
        // An empty saying is contained in any text, so those rows check only the prefix and
        // suffix.
        QVERIFY2(scripted().lastMessage().contains(saying), qPrintable(scripted().lastMessage()));
        // The list keeps the two stored units.
        QCOMPARE(listNames(window_).size(), 2);
        QCOMPARE(scripted().prompts.last().icon, MsgIcon::Information);
    }

    // A save that fails adds no unit and leaves the list as read: unnumbered and not reloaded.
    void failedImportSaveLeavesTheListAsRead()
    {
        const QString path = folder_->file(QStringLiteral("units.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("标题\n表头\n,长城宽带,长城,,,张三\n,北京银行,北行\n").toUtf8());
        f.close();
        // A trigger makes every insert into khxx abort, so the save must fail; this connection is
        // closed before the window runs its import.
        auto conn = SqlConnection::open(folder_->file("data/data.mdb"));
        conn->execute(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON khxx "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        conn.reset();
        scripted().fileAnswers << path;
        window_->menus().importUnits->trigger();
        QCOMPARE(promptKinds().mid(0, 2), (QStringList{"open:选择单位信息数据文件", "保存导入的单位资料吗？"}));
        QCOMPARE(scripted().prompts.size(), 3);
        QVERIFY(scripted().lastMessage().endsWith(QStringLiteral("\n操作失败")));
        QCOMPARE(scripted().prompts.last().icon, MsgIcon::Information);
        QCOMPARE(scripted().prompts.last().title, QStringLiteral("提示"));
        // Both read rows stay, in sheet order, and the stored units are not shown again.
        QCOMPARE(listNames(window_), (QStringList{"长城宽带", "北京银行"}));
        // Column 1, the number, stays empty because no number was assigned.
        QCOMPARE(window_->model()->textAt(0, 1), QString());
    }

    // A value longer than its column declares fails the save with the standard failure message,
    // naming the sheet row and the column's heading; no unit is added, and the list shows what
    // was read, the long text cut to what a cell shows.
    void overLongValueFailsTheSave()
    {
        const QString path = folder_->file(QStringLiteral("units.csv"));
        // One million characters as the name in sheet row 4, after the title, heading and 长城宽带
        // rows.
        const QString longName(1000000, u'名');
        writeFile(path, QStringLiteral("标题\n表头\n,长城宽带,长城,,,张三\n,%1,北行\n").arg(longName).toUtf8());
        // Taken before the import so the save can be shown to change nothing.
        const QStringList stored = storedNumbersAndNames(folder_->file("data/data.mdb"));
        scripted().fileAnswers << path;
        window_->menus().importUnits->trigger();
        QCOMPARE(promptKinds().mid(0, 2), (QStringList{"open:选择单位信息数据文件", "保存导入的单位资料吗？"}));
        QCOMPARE(scripted().prompts.size(), 3);
        QCOMPARE(scripted().lastMessage(), QStringLiteral("错误-2147217887:第 4 行的“单位名称”超过 255 个字符，"
                                                          "字段太小而不能接受所要添加的数据的数量。\n操作失败"));
        QCOMPARE(scripted().prompts.last().icon, MsgIcon::Information);
        QCOMPARE(scripted().prompts.last().title, QStringLiteral("提示"));
        QCOMPARE(storedNumbersAndNames(folder_->file("data/data.mdb")), stored);
        QCOMPARE(listNames(window_).size(), 2);
        QCOMPARE(listNames(window_).at(0), QStringLiteral("长城宽带"));
        const QString shown = listNames(window_).at(1);
        // The list holds a cut text: under 10000 characters and a prefix of the full name.
        QVERIFY(shown.size() < 10000);
        QVERIFY(longName.startsWith(shown));
    }

    // A sheet with more text than the list should hold: the list shows its first units while the
    // user decides, and the save adds every unit, in sheet order, with its whole texts.
    void longSheetShowsItsFirstUnitsAndSavesAll()
    {
        // Each row carries about eighteen texts of up to 255 characters, so 7000 rows hold more
        // than the list shows while the user decides.
        constexpr int kRows = 7000;
        const QByteArray text(255, 'x');
        QByteArray csv = "title\nheadings\n";
        for (int r = 0; r < kRows; ++r) {
            // Cell 1 is empty and cell 2 is the name, "unit" with the row number and 240 x's.
            QByteArray line = ",unit" + QByteArray::number(r) + text.left(240);
            // Cells 3 to 20: cell 5 is fifty 1s, cells 14 and 15 are 是, cell 18 is empty, every
            // other is a full 255-character text.
            for (int c = 3; c <= 20; ++c)
                line += c == 5 ? "," + QByteArray(50, '1') : c == 14 || c == 15 ? ",是" : c == 18 ? "," : "," + text;
            csv += line + "\n";
        }
        const QString path = folder_->file(QStringLiteral("units.csv"));
        writeFile(path, csv);
        // ListAtMessage takes the scripted UI's place; the reference stays usable after ownership
        // moves to setUi.
        auto watch = std::make_unique<ListAtMessage>(window_);
        ListAtMessage &seen = *watch;
        setUi(std::move(watch));
        seen.fileAnswers << path;
        window_->menus().importUnits->trigger();
        QCOMPARE(seen.messageTexts(), (QStringList{"保存导入的单位资料吗？", "保存成功！"}));
        // At the confirmation the list shows some rows but fewer than the sheet holds.
        QVERIFY2(seen.rows.at(0) > 0 && seen.rows.at(0) < kRows, qPrintable(QString::number(seen.rows.at(0))));
        QCOMPARE(seen.firstName, "unit0" + text.left(240));
        const QStringList stored = storedNumbersAndNames(folder_->file("data/data.mdb"));
        // Every sheet row is stored after the two kUnits rows.
        QCOMPARE(stored.size(), kUnits.size() + kRows);
        QCOMPARE(stored.at(kUnits.size()), "S00003|unit0" + text.left(240));
        // Numbers run on from S00003: the last unit, unit6999, gets kRows + 2 = 7002 padded to
        // five digits, S07002.
        QCOMPARE(stored.constLast(),
                 QStringLiteral("S%1|unit%2").arg(kRows + 2, 5, 10, QLatin1Char('0')).arg(kRows - 1) + text.left(240));
        auto conn = SqlConnection::open(folder_->file("data/data.mdb"));
        // Counts rows whose texts came through whole: 255 x's in LXDZ and QZ and fifty 1s in YZBM.
        QCOMPARE(conn->selectValue(QStringLiteral("SELECT count(*) FROM khxx WHERE LXDZ = ? AND YZBM = ? AND QZ = ?"),
                                   {QString::fromLatin1(text), QString(50, u'1'), QString::fromLatin1(text)})
                     .toInt(),
                 kRows);
    }

    void backupThenRestore()
    {
        const QString data = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        const QString records = folder_->file(QStringLiteral("RARIzavezev.Record.mdb.bak"));
        // One file answer per save dialog: the system data first, then the print records.
        scripted().fileAnswers << data << records;
        window_->menus().backup->trigger();
        QCOMPARE(promptKinds(),
                 (QStringList{"确定备份系统数据吗？", "save:岚木打印助手备份数据文件", "系统数据已经备份到:\n" + data,
                              "需要备份打印记录吗？", "save:岚木打印助手打印记录备份数据文件",
                              "打印记录数据已经备份到:\n" + records, "模板格式请在设计器内备份!"}));

        // A unit added after the backup must be gone once the restore finishes.
        test::insertUnits(folder_->file("data/data.mdb"), {{"S00009", "后加单位", "后加"}});
        scripted().prompts.clear();
        // The same two files are chosen again, now in the restore's open dialogs.
        scripted().fileAnswers << data << records;
        window_->menus().restore->trigger();
        QCOMPARE(promptKinds(),
                 (QStringList{"将删除所有数据,并从备份文件内恢复,确定吗？", "open:岚木打印助手备份数据文件",
                              "数据恢复成功!需要恢复打印记录数据吗？", "open:岚木打印助手备份数据文件",
                              "打印记录数据恢复成功!", "数据恢复成功!\n用户列表需手动重新编辑!"}));
        // Only the backed-up units remain, and the list has been reloaded.
        QCOMPARE(listNames(window_), (QStringList{"北京饭店", "中国银行"}));
    }

    void restoreRefusesOtherNames()
    {
        // Differs from the backup name the other tests use only in letter case; the restore
        // answers with the wrong-name message and the list keeps its two units.
        scripted().fileAnswers << folder_->file(QStringLiteral("rarizavezev.mdb.bak"));
        window_->menus().restore->trigger();
        QCOMPARE(scripted().lastMessage(), QStringLiteral("文件选择错误!请选择系统默认的备份文件名!"));
        QCOMPARE(listNames(window_).size(), 2);
    }

    void restoreOfABrokenBackupReportsIt()
    {
        const QString data = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of x are not a database, so the restore fails after its confirmation and file
        // dialog.
        f.write(QByteArray(8192, 'x'));
        f.close();
        scripted().fileAnswers << data;
        window_->menus().restore->trigger();
        // Confirmation, file dialog and the failure message.
        QCOMPARE(scripted().prompts.size(), 3);
        QVERIFY(scripted().lastMessage().endsWith(QStringLiteral("\n恢复操作失败")));
        QCOMPARE(listNames(window_).size(), 2);
        QCOMPARE(scripted().prompts.last().icon, MsgIcon::Information);
    }

    // Cancelling the dialog for the print records' backup ends the restore silently: no closing
    // message, and the list is not refreshed.
    void restoreEndsSilentlyWhenTheRecordsDialogIsCancelled()
    {
        const QString data = folder_->file(QStringLiteral("RARIzavezev.mdb.bak"));
        scripted().fileAnswers << data;
        // OK to back up, OK to the saved-to message, Cancel to backing up print records, so only
        // the data file is written.
        scripted().messageAnswers << MsgResult::Ok << MsgResult::Ok << MsgResult::Cancel; // no records backup
        window_->menus().backup->trigger();
        test::insertUnits(folder_->file("data/data.mdb"), {{"S00009", "后加单位", "后加"}});
        // Reload so the list shows three units before the restore.
        window_->reloadUnits();
        scripted().prompts.clear();
        // std::nullopt cancels the second file dialog, the one for the print records.
        scripted().fileAnswers << data << std::nullopt;
        window_->menus().restore->trigger();
        QCOMPARE(promptKinds(),
                 (QStringList{"将删除所有数据,并从备份文件内恢复,确定吗？", "open:岚木打印助手备份数据文件",
                              "数据恢复成功!需要恢复打印记录数据吗？", "open:岚木打印助手备份数据文件"}));
        QCOMPARE(listNames(window_).size(), 3); // as before the restore
    }
};

RZ_WIDGET_TEST_MAIN(TstUnitDataCommands)
#include "tst_unit_data_commands.moc"
