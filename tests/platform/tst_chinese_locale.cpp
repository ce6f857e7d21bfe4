// The program speaks Chinese in a session that is not Chinese (LC_ALL=C.UTF-8, as a fresh machine
// often has): Qt's file dialog shows Chinese buttons, type names and dates, and the programs it
// starts get the session's own setting back.
#include "rz_widget_test.h"

#include "platform/ui/chinese_translations.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPushButton>

using namespace rz;

namespace {

const QByteArray kSessionLocale = "C.UTF-8";

} // namespace

class TestChineseLocale : public QObject {
    Q_OBJECT
private slots:
    void sessionSettingComesBack() { QCOMPARE(qgetenv("LC_ALL"), kSessionLocale); }

    void datesAndTypeNames()
    {
        const QDateTime when(QDate(2026, 3, 5), QTime(9, 7));
        QCOMPARE(QLocale::system().toString(when, QLocale::ShortFormat), QStringLiteral("2026/3/5 09:07"));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
        // From shared-mime-info's own Chinese names.
        QCOMPARE(QMimeDatabase().mimeTypeForName(QStringLiteral("application/vnd.ms-excel")).comment(),
                 QStringLiteral("Excel 电子表格"));
    }

    // Qt's own file dialog, as the program shows it: its list of a folder with a workbook.
    void fileDialog()
    {
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("单位信息.xls"));
        QFile f(workbook);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QFileDialog dialog(nullptr, QStringLiteral("选择单位信息数据文件"), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text(),
                 QStringLiteral("打开(&O)"));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text(),
                 QStringLiteral("取消"));
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex name = model->index(workbook);
        QTRY_COMPARE(model->index(name.row(), 2, name.parent()).data().toString(), QStringLiteral("Excel 电子表格"));
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
        QCOMPARE(model->index(name.row(), 3, name.parent()).data().toString(),
                 QLocale(QLocale::Chinese, QLocale::China)
                     .toString(QFileInfo(workbook).lastModified(), QLocale::ShortFormat));
    }
};

// The session's setting is in place before the application object, as a user's session has it.
int main(int argc, char *argv[])
{
    rz::test::prepareEnvironment();
    qputenv("LC_ALL", kSessionLocale);
    qputenv("LANG", kSessionLocale);
    rz::PrepareChineseSystemLocale();
    QApplication app(argc, argv);
    rz::InstallChineseLocale();
    rz::installScriptedUi();
    TestChineseLocale tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_chinese_locale.moc"
