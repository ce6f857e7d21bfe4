// What a user sees of the real dialogs: Chinese standard buttons, whole titles, a sensible first
// folder, file dialogs in Chinese throughout in a session that is not Chinese, and every box and
// dialog staying up, and answering, when the window it sits on goes while it waits.
#include "rz_widget_test.h"
#include "user_steps.h"

#include "platform/ui/chinese_translations.h"
#include "platform/ui/qt_ui_services.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QWindow>

using namespace rz;
using rz::test::ShownBox;
using rz::test::UserSteps;

namespace {

enum class BoxKind { Message, Question, Input, Open, Save, Font, Colour };
enum class WindowGoing { Closed, OwnerDeleted };

QString resultText(MsgResult r) { return QStringLiteral("result %1").arg(int(r)); }

// Asks through the services; the answer as text, "none" for none.
QString ask(UiServices &services, BoxKind kind, const QString &folder)
{
    const QString none = QStringLiteral("none");
    const QString filter = QStringLiteral("EXCEL打印数据文件 (*.xls *.xlsx *.csv)");
    switch (kind) {
    case BoxKind::Message:
        return resultText(services.message(QStringLiteral("已保存至打印记录！"), QStringLiteral("提示")));
    case BoxKind::Question:
        return resultText(services.message(QStringLiteral("确定删除吗？"), QStringLiteral("提示"), MsgButtons::YesNo,
                                           MsgIcon::Question));
    case BoxKind::Input:
        return services.inputBox(QStringLiteral("请输入列表项(20字以内)"), QStringLiteral("提示")).value_or(none);
    case BoxKind::Open:
        return services.openFile({QStringLiteral("选择打印数据文件"), filter, folder, {}}).value_or(none);
    case BoxKind::Save:
        return services.saveFile({QStringLiteral("导出"), filter, folder, QStringLiteral("单位信息.xlsx")})
            .value_or(none);
    case BoxKind::Font: {
        const std::optional<QFont> font = services.chooseFont(QFont(QStringLiteral("Arial"), 10));
        return font ? font->toString() : none;
    }
    case BoxKind::Colour: {
        const std::optional<QColor> colour = services.chooseColor(Qt::red);
        return colour ? colour->name() : none;
    }
    }
    return none;
}

// Answers the box shown as a user would; the answer as ask() writes it.
QString answer(QDialog *box, BoxKind kind, const QString &folder)
{
    switch (kind) {
    case BoxKind::Message:
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        return resultText(MsgResult::Ok);
    case BoxKind::Question:
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        return resultText(MsgResult::No);
    case BoxKind::Input:
        qobject_cast<QInputDialog *>(box)->setTextValue(QStringLiteral("新用途"));
        box->accept();
        return QStringLiteral("新用途");
    case BoxKind::Open:
    case BoxKind::Save: {
        const QString path =
            folder + (kind == BoxKind::Open ? QStringLiteral("/打印数据.csv") : QStringLiteral("/导出.xlsx"));
        // Typed into the name box, which has the keyboard.
        box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        box->accept();
        return path;
    }
    case BoxKind::Font: {
        auto *dialog = qobject_cast<QFontDialog *>(box);
        QFont font = dialog->currentFont();
        font.setPointSize(17);
        dialog->setCurrentFont(font);
        const QString chosen = dialog->currentFont().toString();
        box->accept();
        return chosen;
    }
    case BoxKind::Colour:
        qobject_cast<QColorDialog *>(box)->setCurrentColor(QColor(12, 34, 56));
        box->accept();
        return QStringLiteral("#0c2238");
    }
    return {};
}

} // namespace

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

    // Qt's own file dialog as the program shows it, in this test's session, which is not Chinese:
    // folders are 文件夹, sizes and dates are written as the program writes them, and the size, type
    // and date columns are wide enough for their texts.
    void fileDialogsInChinese_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }
    void fileDialogsInChinese()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
        const QString workbook = dir.filePath(QStringLiteral("单位信息.xlsx"));
        QFile file(workbook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1500000, 'x'));
        file.close();
        const FileDialogRequest req{QStringLiteral("选择单位信息数据文件"),
                                    QStringLiteral("单位信息数据文件 (*.xls *.xlsx *.csv)"), dir.path(),
                                    mode == QFileDialog::AcceptSave ? QStringLiteral("单位信息.xlsx") : QString()};
        const std::unique_ptr<QFileDialog> dialog =
            QtUiServices().makeFileDialog(req, static_cast<QFileDialog::AcceptMode>(mode));
        dialog->show();
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        const auto shown = [view](const QString &name, int column) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                if (model->index(row, 0, view->rootIndex()).data().toString() == name)
                    return model->index(row, column, view->rootIndex()).data().toString();
            return QString();
        };
        const QString xlsxType = QMimeDatabase().mimeTypeForFile(workbook, QMimeDatabase::MatchExtension).comment();
        QTRY_COMPARE(shown(QStringLiteral("单位信息.xlsx"), 2), xlsxType);
        QTRY_COMPARE(shown(QStringLiteral("子文件夹"), 2), QStringLiteral("文件夹"));
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        QCOMPARE(shown(QStringLiteral("单位信息.xlsx"), 1), chinese.formattedDataSize(1500000));
        QCOMPARE(shown(QStringLiteral("单位信息.xlsx"), 3),
                 chinese.toString(QFileInfo(workbook).lastModified(), QLocale::ShortFormat));
        // Each text with the room the style keeps beside it.
        const auto cutTexts = [view] {
            QStringList cut;
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                for (int column = 1; column <= 3; ++column) {
                    const QString text = model->index(row, column, view->rootIndex()).data().toString();
                    if (view->fontMetrics().horizontalAdvance(text) + 6 > view->header()->sectionSize(column))
                        cut << text;
                }
            return cut;
        };
        QTRY_COMPARE(cutTexts(), QStringList());
        if (mode == QFileDialog::AcceptSave)
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), req.initialName);
    }

    // Each box and dialog opens over the active window, and that window goes while it waits:
    // closed (its deletion comes in the box's own event loop) or deleted with the window it
    // belongs to. The box stays up, is answered, and gives that answer.
    void boxOutlivesItsWindow_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<WindowGoing>("going");
        const QList<std::pair<const char *, BoxKind>> kinds = {
            {"message", BoxKind::Message}, {"question", BoxKind::Question}, {"input box", BoxKind::Input},
            {"open file", BoxKind::Open},  {"save file", BoxKind::Save},    {"font", BoxKind::Font},
            {"colour", BoxKind::Colour}};
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s, window closed", name) << kind << WindowGoing::Closed;
            QTest::addRow("%s, owner deleted", name) << kind << WindowGoing::OwnerDeleted;
        }
    }
    void boxOutlivesItsWindow()
    {
        QFETCH(BoxKind, kind);
        QFETCH(WindowGoing, going);
        QTemporaryDir dir;
        QFile data(dir.filePath(QStringLiteral("打印数据.csv")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.close();
        // A window of the program's kind (WA_DeleteOnClose) that belongs to another, as an editor
        // belongs to the printing window.
        QPointer<QWidget> owner = new QWidget;
        const auto cleanup = qScopeGuard([&] { delete owner.data(); });
        owner->resize(640, 480);
        owner->show();
        QPointer<QWidget> window = new QWidget(owner, Qt::Dialog);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(320, 240);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        bool overTheWindow = false;
        bool shownWhenGone = false;
        QString expected;
        UserSteps user({
            {QStringLiteral("the box"), [] { return ShownBox<QDialog>() != nullptr; },
             [&] {
                 overTheWindow = ShownBox<QDialog>()->windowHandle()->transientParent() == window->windowHandle();
                 if (going == WindowGoing::Closed)
                     window->close();
                 else
                     delete owner.data();
             }},
            {QStringLiteral("the window gone"), [&] { return window.isNull(); },
             [&] {
                 QDialog *box = ShownBox<QDialog>();
                 shownWhenGone = box && box->isVisible();
                 if (box)
                     expected = answer(box, kind, dir.path());
             }},
        });
        QtUiServices services;
        const QString given = ask(services, kind, dir.path());
        QVERIFY2(user.done(), qPrintable(QStringLiteral("waiting for ") + user.waitingFor()));
        QVERIFY(overTheWindow);
        QVERIFY(shownWhenGone);
        QCOMPARE(given, expected);
    }
};

// The session's locale is not Chinese, and Qt has read it before the program could make it so.
int main(int argc, char *argv[])
{
    rz::test::prepareEnvironment();
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::InstallChineseLocale();
    rz::installScriptedUi();
    TestQtUiServices tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return rz::test::runTests(tc, argc, argv);
}
#include "tst_qt_ui_services.moc"
