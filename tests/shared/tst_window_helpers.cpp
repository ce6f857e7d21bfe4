/*
 * Tests helpers the windows share: the JPEG check on a file's leading bytes, the ▲/▼ sort marks on
 * list captions and column sorting, keeping a window on top, and the mouse-wheel routing that
 * moves a focused scroll bar. The wheel tests all work through one shared rz::MouseWheelHook()
 * state (target, vertical and horizontal bars, hooked window), so cleanup() clears it after each
 * test to keep one test's hook or bars from reaching the next. Lists are filled by fillList and
 * read back through captions and column; wheel events come from sendWheel.
 */
#include "rz_widget_test.h"

#include "shared/jpeg_file.h"
#include "shared/list_sort_marks.h"
#include "shared/ui/mouse_wheel_hook.h"
#include "shared/ui/window_helpers.h"
#include "shared/wheel_steps.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// Counts the wheel events that get through to it.
class WheelCounter : public QWidget {
public:
    // Stays 0 while the hook takes every wheel event meant for this widget; each event that
    // reaches wheelEvent adds one.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        ++wheels;
        // Accepting keeps the event from going on to a parent widget.
        e->accept();
    }
};

// Sends a vertical wheel of angleY eighths of a degree (120 is one notch) straight to the widget,
// with no pixel delta and no buttons or modifiers; returns what the receiver's event handling
// returned.
bool sendWheel(QWidget *to, int angleY)
{
    QWheelEvent ev(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    return QCoreApplication::sendEvent(to, &ev);
}

// Header texts in column order, used to check where the sort mark landed.
QStringList captions(QTreeWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.columnCount(); ++i)
        out << list.headerItem()->text(i);
    return out;
}

// Texts of column c (0-based) from top to bottom, showing the order after a sort.
QStringList column(QTreeWidget &list, int c)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(c);
    return out;
}

} // namespace

class TestWindowHelpers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        // The path comes back even if the file could not be written, so a failed write shows up as
        // a missing or empty file in the test.
        return path;
    }

    static void fillList(QTreeWidget &list)
    {
        list.setColumnCount(5);
        list.setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("简称"),
                              QStringLiteral("地址"), QStringLiteral("邮编")});
        // Rows start out of order in every column, so each sort visibly moves them.
        const QList<QStringList> rows = {
            {"S00002", "b", "乙", "x", "3"}, {"S00001", "c", "甲", "y", "1"}, {"S00003", "a", "丙", "z", "2"}};
        for (const QStringList &r : rows)
            list.addTopLevelItem(new QTreeWidgetItem(r));
    }

private slots:
    void cleanup()
    {
        rz::MouseWheelHookState &s = rz::MouseWheelHook();
        // Unhooking first so no window keeps sending wheels to bars that the test has already
        // destroyed.
        if (s.hookedWindow)
            rz::UnhookMouseWheel(s.hookedWindow);
        s.target = rz::WheelBar::None;
        s.verticalBar = nullptr;
        s.horizontalBar = nullptr;
    }

    void jpeg_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isJpeg");
        QTest::newRow("JFIF") << "a.jpg" << QByteArray::fromHex("ffd8ffe00010") + "JFIF" + QByteArray(10, '\0') << true;
        QTest::newRow("Exif") << "b.jpg" << QByteArray::fromHex("ffd8ffe1fffe") + "Exif" + QByteArray(10, '\0') << true;
        QTest::newRow("any case") << "c.jpg" << QByteArray::fromHex("ffd8ffe00010") + "jFiF" << true;
        // The expected value holds for a ten-byte file whose last four bytes are the marker text,
        // whatever its first six bytes.
        QTest::newRow("exactly 10 bytes") << "d.bin" << QByteArray("123456JFIF") << true;
        QTest::newRow("PNG") << "e.png" << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << false;
        QTest::newRow("BMP") << "f.bmp" << QByteArray("BM") + QByteArray(60, '\0') << false;
        QTest::newRow("short") << "g.jpg" << QByteArray::fromHex("ffd8ffe00010") + "JFI" << false;
        QTest::newRow("empty file") << "h.jpg" << QByteArray() << false;
        // The same bytes as a passing row, but a name starting with a dot must give false.
        QTest::newRow("hidden file") << ".i.jpg" << QByteArray::fromHex("ffd8ffe00010") + "JFIF" << false;
        // clang-format on
    }

    void jpeg()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isJpeg);
        QCOMPARE(rz::IsJpegFile(writeFile(name, bytes)), isJpeg);
    }

    void jpegNoFile()
    {
        QVERIFY(!rz::IsJpegFile(QString()));
        QVERIFY(!rz::IsJpegFile(dir_.filePath(QStringLiteral("missing.jpg"))));
        // A folder named like a JPEG must not be read as one.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder.jpg")));
        QVERIFY(!rz::IsJpegFile(dir_.filePath(QStringLiteral("folder.jpg"))));
    }

    void captionMarks_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("without");
        QTest::addColumn<QString>("ascending");
        QTest::newRow("plain") << "名称" << "名称" << "▲名称";
        QTest::newRow("marked down") << "▼名称" << "名称" << "▲名称";
        QTest::newRow("marked up") << "▲名称" << "名称" << "▲名称";
        // Only a leading mark is stripped; a mark inside the text stays, and a new mark is still
        // put in front.
        QTest::newRow("mark inside is text") << "A▲B" << "A▲B" << "▲A▲B";
        QTest::newRow("empty") << "" << "" << "▲";
        // clang-format on
    }

    void captionMarks()
    {
        QFETCH(QString, caption);
        QFETCH(QString, without);
        QFETCH(QString, ascending);
        QCOMPARE(rz::CaptionWithoutSortMark(caption), without);
        QCOMPARE(rz::CaptionWithSortMark(caption, true), ascending);
        // A descending caption is always the stripped caption with ▼ in front, so an old ▲ is
        // replaced, never stacked.
        QCOMPARE(rz::CaptionWithSortMark(caption, false), QStringLiteral("▼") + without);
    }

    void sortTogglesOnOneColumn()
    {
        QTreeWidget list;
        fillList(list);
        list.setProperty(rz::ListViewSortOrderProperty, int(Qt::DescendingOrder));

        // The third argument looks 1-based: column 3 here sorts index 2; a stored descending order
        // flips to ascending, giving ▲.
        rz::SortListViewByColumn(&list, 3, 5);
        QCOMPARE(column(list, 2), (QStringList{"丙", "乙", "甲"})); // U+4E19 < U+4E59 < U+7532
        QCOMPARE(captions(list), (QStringList{"编号", "名称", "▲简称", "地址", "邮编"}));

        rz::SortListViewByColumn(&list, 3, 5);
        QCOMPARE(column(list, 2), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(captions(list), (QStringList{"编号", "名称", "▼简称", "地址", "邮编"}));
    }

    void markMovesToOtherColumn()
    {
        QTreeWidget list;
        fillList(list);
        // Each call flips the stored order, even when the column changes: ▼ here, then ▲ on column
        // 5, then ▼ on column 1; marks on other captions are removed.
        rz::SortListViewByColumn(&list, 3, 5); // the list starts ascending: now descending
        QCOMPARE(captions(list).at(2), QStringLiteral("▼简称"));
        rz::SortListViewByColumn(&list, 5, 5);
        QCOMPARE(captions(list), (QStringList{"编号", "名称", "简称", "地址", "▲邮编"}));
        QCOMPARE(column(list, 4), (QStringList{"1", "2", "3"}));
        rz::SortListViewByColumn(&list, 1, 5);
        QCOMPARE(captions(list), (QStringList{"▼编号", "名称", "简称", "地址", "邮编"}));
        QCOMPARE(column(list, 0), (QStringList{"S00003", "S00002", "S00001"}));
    }

    // A caption that holds a mark inside its text keeps its first character.
    void onlyLeadingMarkRemoved()
    {
        QTreeWidget list;
        fillList(list);
        list.headerItem()->setText(1, QStringLiteral("名▲称"));
        rz::SortListViewByColumn(&list, 3, 5);
        // Removing marks from other columns must not cut the first character of a caption that
        // only holds a mark inside.
        QCOMPARE(captions(list).at(1), QStringLiteral("名▲称"));
    }

    void topmost()
    {
        QWidget w;
        w.setGeometry(100, 120, 300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect before = w.geometry();
        rz::SetFormTopmost(&w);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        // Setting the on-top flag must neither hide nor move a window that is shown, and must not
        // show one that is hidden.
        QCOMPARE(w.geometry(), before);

        QWidget hidden;
        rz::SetFormTopmost(&hidden);
        QVERIFY(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!hidden.isVisible());
    }

    void steppedValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("expected");
        QTest::newRow("away from user at 3") << 3 << 1 << 0;
        QTest::newRow("towards user at 98") << 98 << -1 << 100;
        // One notch away from the user takes 5 off; the result stays inside 0..100, as the rows at
        // 3, 98 and the huge count show.
        QTest::newRow("one notch") << 50 << 1 << 45;
        QTest::newRow("two notches back") << 50 << -2 << 60;
        QTest::newRow("none") << 50 << 0 << 50;
        QTest::newRow("huge") << 50 << 1000000000 << 0;
    }

    void steppedValue()
    {
        QFETCH(int, value);
        QFETCH(int, notches);
        QFETCH(int, expected);
        QCOMPARE(rz::WheelSteppedValue(value, notches), expected);
    }

    void notchCounter()
    {
        rz::WheelNotchCounter c;
        // 120 units make one notch; whole notches come back at once and the rest is kept for later
        // calls.
        QCOMPARE(c.add(120), 1);
        QCOMPARE(c.add(-240), -2);
        int total = 0;
        for (int i = 0; i < 7; ++i)
            total += c.add(15);
        QCOMPARE(total, 0);
        // 8 × 15 = 120: the first seven parts return 0 and the eighth returns 1.
        QCOMPARE(c.add(15), 1); // the eighth part completes the notch
        QCOMPARE(c.add(60), 0);
        // Turning back drops the half notch: two halves back make exactly one notch back.
        QCOMPARE(c.add(-60), 0);
        QCOMPARE(c.add(-60), -1);
    }

    void wheelMovesFocusedBar()
    {
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 100);
        bar.setPageStep(5);
        bar.setValue(50);
        // Focus on a bar makes it the wheel target; the bar's own page step (5) is set to match
        // the wheel step.
        rz::WheelBarGotFocus(&bar);
        QCOMPARE(rz::MouseWheelHook().target, rz::WheelBar::Vertical);

        QVERIFY(sendWheel(&bar, 120));
        QCOMPARE(bar.value(), 45);
        // -360 is three notches towards the user: 45 + 3 × 5 = 60.
        QVERIFY(sendWheel(&bar, -360));
        QCOMPARE(bar.value(), 60);
        // A high-resolution wheel: eight parts make one notch of 5.
        for (int i = 0; i < 8; ++i)
            sendWheel(&bar, 15);
        QCOMPARE(bar.value(), 55);
        bar.setValue(3);
        // 3 - 5 stops at the range minimum 0.
        sendWheel(&bar, 120);
        QCOMPARE(bar.value(), 0);

        // Losing focus clears the target, the bar pointer and the hook, so later wheels reach
        // their windows as usual.
        rz::WheelBarLostFocus(&bar);
        QCOMPARE(rz::MouseWheelHook().target, rz::WheelBar::None);
        QVERIFY(!rz::MouseWheelHook().verticalBar);
        QVERIFY(!rz::MouseWheelHook().hookedWindow);
    }

    void horizontalBarFromPage()
    {
        QScrollBar bar(Qt::Horizontal);
        bar.setRange(0, 100);
        bar.setValue(98);
        WheelCounter page;
        rz::MouseWheelHookState &s = rz::MouseWheelHook();
        s.target = rz::WheelBar::Horizontal;
        s.horizontalBar = &bar;
        // The hook sits on the page, not the bar: a wheel over the page moves the horizontal bar,
        // 98 + 5 stopping at 100.
        rz::HookMouseWheel(&page);
        sendWheel(&page, -120);
        QCOMPARE(bar.value(), 100);
        QCOMPARE(page.wheels, 0); // taken, not scrolled twice
    }

    void noTargetPassesThrough()
    {
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 100);
        bar.setValue(50);
        WheelCounter page;
        rz::MouseWheelHookState &s = rz::MouseWheelHook();
        s.verticalBar = &bar;
        s.target = rz::WheelBar::None;
        rz::HookMouseWheel(&page);
        // With no target the hook lets the event through to the page and no bar moves.
        sendWheel(&page, 120);
        QCOMPARE(page.wheels, 1);
        QCOMPARE(bar.value(), 50);

        rz::UnhookMouseWheel(&page);
        s.target = rz::WheelBar::Vertical;
        // Once unhooked, even a set target has no effect: the page gets the wheel itself.
        sendWheel(&page, 120);
        QCOMPARE(page.wheels, 2); // unhooked: no bar moves
        QCOMPARE(bar.value(), 50);
    }

    void focusEventsDriveTheHook()
    {
        QWidget window;
        auto *v = new QScrollBar(Qt::Vertical, &window);
        auto *h = new QScrollBar(Qt::Horizontal, &window);
        for (QScrollBar *b : {v, h}) {
            b->setRange(0, 100);
            b->setValue(50);
            b->setFocusPolicy(Qt::StrongFocus);
            // Watching focus on each bar is what sets and clears the hook when focus moves;
            // setFocus below needs StrongFocus and an active window.
            rz::WatchWheelBarFocus(b);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        v->setFocus();
        QCOMPARE(rz::MouseWheelHook().target, rz::WheelBar::Vertical);
        sendWheel(v, 120);
        QCOMPARE(v->value(), 45);
        h->setFocus();
        QCOMPARE(rz::MouseWheelHook().target, rz::WheelBar::Horizontal);
        // Focus moving to the horizontal bar moves the hook onto it, and its wheel then leaves the
        // vertical bar at 45.
        QCOMPARE(rz::MouseWheelHook().hookedWindow.data(), h);
        sendWheel(h, 120);
        QCOMPARE(h->value(), 45);
        QCOMPARE(v->value(), 45);
    }
};

RZ_WIDGET_TEST_MAIN(TestWindowHelpers)
#include "tst_window_helpers.moc"
