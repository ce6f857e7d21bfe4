// What a user sees of the real dialogs: Chinese standard buttons, whole titles, a sensible first folder.
#include "rz_widget_test.h"

#include "platform/ui/chinese_translations.h"
#include "platform/ui/qt_ui_services.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

using namespace rz;

class TestQtUiServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(InstallChineseTranslations());
        QVERIFY(InstallChineseTranslations()); // a second call (start-up calls it too) is harmless
    }

    void standardButtonsAreChinese()
    {
        const auto box = QtUiServices::makeMessageBox(QStringLiteral("确定导出吗？"), QStringLiteral("提示"),
                                                      MsgButtons::OkCancel, MsgIcon::Question);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void boxIsWideEnoughForItsTitle_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("short text") << QStringLiteral("1") << QStringLiteral("提示");
        QTest::newRow("longer title") << QStringLiteral("好") << QStringLiteral("票据格式数据文件导出提示");
        QTest::newRow("empty text") << QString() << QStringLiteral("错误提示");
        // clang-format on
    }
    void boxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const auto box = QtUiServices::makeMessageBox(text, title, MsgButtons::Ok, MsgIcon::Information);
        box->show();
        QFont bold = box->font();
        bold.setBold(true);
        // The title plus the window manager's icon and three buttons.
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 3 * 24 + 24;
        QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(needed)));
        box->hide();
    }

    void dialogStartFolder_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("lastUsed");
        QTest::addColumn<bool>("hasDocuments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("requested folder") << "req" << "last" << true << "req";
        QTest::newRow("last folder used") << "" << "last" << true << "last";
        QTest::newRow("documents") << "" << "" << true << "docs";
        QTest::newRow("home without documents") << "" << "" << false << "home";
        QTest::newRow("root is passed over") << "/" << "/" << true << "docs";
        QTest::newRow("missing folders are passed over") << "gone" << "gone" << false << "home";
        // clang-format on
    }
    void dialogStartFolder()
    {
        QFETCH(QString, requested);
        QFETCH(QString, lastUsed);
        QFETCH(bool, hasDocuments);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        for (const char *sub : {"req", "last"})
            QDir(home.path()).mkdir(QString::fromLatin1(sub));
        if (hasDocuments)
            QDir(home.path()).mkdir(QStringLiteral("Documents"));
        auto resolve = [&](const QString &token) {
            if (token.isEmpty() || token.startsWith(u'/'))
                return token;
            if (token == u"home")
                return home.path();
            return home.path() + u'/' + (token == u"docs" ? QStringLiteral("Documents") : token);
        };
        const QString folder = FileDialogStartFolder(resolve(requested), resolve(lastUsed));
        QtUiServices services;
        FileDialogRequest req;
        req.initialDir = resolve(requested);
        req.initialName = QStringLiteral("快递单.vqx");
        const QString start = services.dialogStartPath(req);
        qputenv("HOME", oldHome);
        QCOMPARE(folder, resolve(expected));
        QVERIFY(start.endsWith(QStringLiteral("/快递单.vqx")));
        QVERIFY(start != QStringLiteral("/快递单.vqx"));
    }
};

RZ_WIDGET_TEST_MAIN(TestQtUiServices)
#include "tst_qt_ui_services.moc"
