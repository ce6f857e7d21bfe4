/*
 * Drives the main window's commands against a temporary program folder and a scripted UI: deleting
 * ticked units after a confirmation, showing the help file or else the maker's web page, and
 * starting the online updater with a fresh token. Each test starts with the three units S00001 to
 * S00003 in the khxx table. The UI answers come from queued results, and the test reads back the
 * prompts it collected. The desktop URL handler and the file opener are swapped for recorders, so
 * no real program is launched.
 */
#include "rz_widget_test.h"

#include "platform/desktop_opener.h"
#include "platform/install_settings.h"
#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "shared/hex_text_cipher.h"
#include "shared/ini_settings.h"
#include "units/help_and_upgrade.h"
#include "units/ui/main_window_commands.h"
#include "units/user_accounts.h"

#include <QDesktopServices>
#include <QFile>

using namespace rz;

namespace {

// Replaces every khxx row with one row per given number, filling only BH.
void putUnits(const QStringList &numbers)
{
    auto conn = SqlConnection::open(MainDatabasePath());
    conn->execute(QStringLiteral("DELETE FROM khxx"));
    for (const QString &n : numbers)
        conn->execute(QStringLiteral("INSERT INTO khxx (BH) VALUES (?)"), {n});
}

int unitCount()
{
    auto conn = SqlConnection::open(MainDatabasePath());
    SqlStatement st(*conn, QStringLiteral("SELECT count(*) FROM khxx"));
    st.step();
    return st.value(0).toInt();
}

// Collects each URL passed to its open slot. It is registered as the https handler by name and
// called directly from the swapped file opener.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestMainWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<test::TempProgramFolder>();
        ui_ = &installScriptedUi();
        putUnits({"S00001", "S00002", "S00003"});
    }
    void cleanup() { folder_.reset(); }

    void deleteAnsweredCancel()
    {
        // The queued Cancel answers the confirmation, so nothing is deleted, the refresh callback
        // never runs, and the question is the only message.
        ui_->messageAnswers << MsgResult::Cancel;
        int refreshed = 0;
        DeleteTickedUnits(nullptr, {"S00001"}, [&] { ++refreshed; });
        QCOMPARE(unitCount(), 3);
        QCOMPARE(refreshed, 0);
        QCOMPARE(ui_->messageTexts(), QStringList{"确定将所有选中的单位信息删除吗？"});
    }

    void deleteNoneTicked()
    {
        int refreshed = 0;
        // With nothing ticked no answer is queued, yet the refresh still runs once and the last
        // message is 操作完成!.
        DeleteTickedUnits(nullptr, {}, [&] { ++refreshed; });
        QCOMPARE(unitCount(), 3);
        QCOMPARE(refreshed, 1);
        QCOMPARE(ui_->lastMessage(), QStringLiteral("操作完成!"));
    }

    void deleteTicked()
    {
        QWidget window;
        int refreshed = 0;
        // The refresh runs while the window shows the wait cursor, and the arrow is back once the
        // call returns; two of the three rows go.
        DeleteTickedUnits(&window, {"S00001", "S00003"}, [&] {
            ++refreshed;
            QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
        });
        QCOMPARE(unitCount(), 1);
        QCOMPARE(refreshed, 1);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void deleteFailureDeletesNone()
    {
        {
            auto conn = SqlConnection::open(MainDatabasePath());
            // The trigger aborts the delete of S00002, so S00001, ticked alongside it, must
            // survive too. The inner block drops this connection before the delete opens its own.
            conn->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON khxx WHEN OLD.BH = 'S00002' "
                                         "BEGIN SELECT RAISE(ABORT, 'in use'); END"));
        }
        int refreshed = 0;
        DeleteTickedUnits(nullptr, {"S00001", "S00002"}, [&] { ++refreshed; });
        QCOMPARE(unitCount(), 3);
        QCOMPARE(refreshed, 0);
        // On failure the refresh is skipped and the 操作完成! message never appears.
        QVERIFY(!ui_->messageTexts().contains(QStringLiteral("操作完成!")));
        QVERIFY(ui_->lastMessage().contains(QStringLiteral("操作失败")));
    }

    void helpWithoutFileOpensHomePage()
    {
        InstallSettings::setValue(QStringLiteral("MakerWebAddress"), QStringLiteral("https://www.example.com/"));
        LinkRecorder rec;
        // Routing https to the recorder means the web page fallback is seen without opening a
        // browser; the handler is removed before the checks.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &rec, "open");
        ShowHelp();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(ui_->lastMessage(), QStringLiteral("无法找到帮助文件"));
        QCOMPARE(rec.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/"))});
    }

    void helpFileOpens()
    {
        // An empty file is enough for the help file to be found.
        QFile help(HelpFilePath());
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        LinkRecorder rec;
        const FileOpener kept = DesktopFileOpener();
        // The opener is a replaceable function returned by reference. This one records the path
        // and reports success, and it is restored before the checks so that a failed comparison
        // cannot leave it installed.
        DesktopFileOpener() = [&rec](const QString &path, const OpenedReport &report) {
            rec.open(QUrl::fromLocalFile(path));
            report(true);
        };
        ShowHelp();
        DesktopFileOpener() = kept;
        QVERIFY(ui_->prompts.isEmpty());
        QCOMPARE(rec.opened, QList<QUrl>{QUrl::fromLocalFile(HelpFilePath())});
    }

    // No program opened the file (the tests' opener opens nothing): the user is told.
    void helpWithoutViewerSaysSo()
    {
        QFile help(HelpFilePath());
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        ShowHelp();
        // Exactly one prompt: the message that no program opens the help file.
        QCOMPARE(ui_->prompts.size(), 1);
        QVERIFY(ui_->lastMessage().startsWith(QStringLiteral("没有可以打开帮助文件的程序")));
    }

    void upgradeWithoutUpdaterKeepsVersionKey()
    {
        InstallSettings::setValue(QStringLiteral("UpdaterPassPhrase"), QStringLiteral("58"));
        QVERIFY(!StartOnlineUpgrade());
        QCOMPARE(ui_->lastMessage(), QStringLiteral("未找到升级服务程序!"));
        // The 32-character Version key is written even though the updater is missing.
        QCOMPARE(ReadIniValue(DataIniPath(), QStringLiteral("Update"), QStringLiteral("Version")).size(), 32);
    }

    void upgradeStartsUpdaterWithToken()
    {
        InstallSettings::setValue(QStringLiteral("UpdaterPassPhrase"), QStringLiteral("58"));
        const QString out = folder_->file(QStringLiteral("token.txt"));
        QFile script(UpdaterProgramPath());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + out.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(StartOnlineUpgrade());
        QVERIFY(ui_->prompts.isEmpty());
        // The updater runs as a separate process, so QTRY_VERIFY polls until the whole
        // 32-character token has been written.
        QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() == 32);
        QFile tokenFile(out);
        QVERIFY(tokenFile.open(QIODevice::ReadOnly));
        QString token = QString::fromLatin1(tokenFile.readAll());
        QVERIFY(DecryptText(token, QStringLiteral("58")).value);
        // The token's day is today's, zero-padded, so the 7th of the month gives 07.
        QCOMPARE(token.left(2), QStringLiteral("%1").arg(QDate::currentDate().day(), 2, 10, QLatin1Char('0')));
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    ScriptedUi *ui_ = nullptr;
};

RZ_WIDGET_TEST_MAIN(TestMainWindowCommands)
#include "tst_main_window_commands.moc"
