// Starts of the real program while one runs: a later start hands its command line over and
// ends without a window, and its request fills the running instance's printing window; starts
// at the same moment elect one instance; a killed instance is replaced by the next start; a
// busy instance answers a text once, at once; a start whose text is not taken says so by its
// status, and its text is not taken afterwards.
// ctest-apart: handOverNotTakenFails
#include "program_instance.h"
#include "../printing/printing_fixture.h"

#include "document/field_kinds.h"
#include "platform/gbk.h"
#include "platform/request_channel.h"
#include "platform/request_topics.h"
#include "startup/launch_request.h"

#include "platform/sql_connection.h"
#include "shared/password_store.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>

using namespace rz;
using test::ProgramInstance;

namespace {

const QString kRequest = QStringLiteral("0,没有的单据,0,张三,张,工商银行,6222,中国,浙江,杭州,西湖,文三路,310000,"
                                        "李四,138,0571,传真,备注,12.50,x,货款");

// Fields 0 and 2 input boxes, 1 the counterparty's name.
void writeWaybill()
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("200");
    doc.header.HT = QStringLiteral("100");
    test::addKind(doc, 0, kinds::InputBox);
    test::addKind(doc, 1, QStringLiteral("单位名称_对方"));
    test::addKind(doc, 2, kinds::InputBox);
    test::writeTemplate(QStringLiteral("快递单"), doc);
}

void setAdminPassword(const QString &plain)
{
    auto conn = SqlConnection::open(ProgramFolder::rel(QStringLiteral("data/data.mdb")));
    conn->execute(QStringLiteral("UPDATE xtyh SET pass = ?"), {HashPassword(plain)});
}

} // namespace

class TestSecondStart : public QObject {
    Q_OBJECT
private slots:
    void init() { folder_ = std::make_unique<test::TempProgramFolder>(); }
    void cleanup() { folder_.reset(); }

    void secondStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("received");
        QTest::newRow("no arguments") << QStringList() << "Show";
        QTest::newRow("a request") << QStringList{kRequest} << kRequest;
        QTest::newRow("an address, in pieces") << QStringList{"rarizavezev://MCzxy", "/"} << "rarizavezev://MCzxy /";
    }

    void secondStartHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, received);
        ProgramInstance first(folder_->path());
        first.start();
        QVERIFY(!first.waitForLine("ready").isEmpty());
        ProgramInstance second(folder_->path());
        second.start(arguments);
        QVERIFY(second.endsWithSuccess());
        // It showed nothing: no login window of its own, no line of its own.
        QCOMPARE(second.lines(), QStringList());
        QCOMPARE(first.waitForLine("answer "), "answer RariZavezevLogin accepted " + received);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    // A request on a second start logs the first instance in and fills its printing window; a
    // third start's address reaches that window's topic and fills it again.
    void requestFillsThePrintingWindow()
    {
        writeWaybill();
        ProgramInstance first(folder_->path());
        first.start();
        QVERIFY(!first.waitForLine("ready").isEmpty());
        ProgramInstance second(folder_->path());
        second.start({QStringLiteral("1,快递单,0,值零,值一,值二")});
        QVERIFY(second.endsWithSuccess());
        QCOMPARE(first.waitForLine("filled "), QStringLiteral("filled 快递单 0=值零|1=值一|2=值二"));

        const QString unit = QStringLiteral("0,快递单,0,请求的单位,简称,,,,,,,,,,,,,,88,,用途");
        ProgramInstance third(folder_->path());
        third.start({kRequestUrlScheme + QString::fromLatin1(ToGbk(unit).toBase64()) + QLatin1Char('/')});
        QVERIFY(third.endsWithSuccess());
        QTRY_COMPARE_WITH_TIMEOUT(first.countLines("filled "), 2, test::kProgramWaitMs);
        QCOMPARE(first.lines().filter("filled ").last(), QStringLiteral("filled 快递单 0=值零|1=请求的单位|2=值二"));
        QVERIFY(first.lines().contains(QStringLiteral("answer RariZavezevPrint accepted ")
                                       + third.process().arguments().first()));
    }

    // Three starts at the same moment: one instance runs, the other two hand "Show" to it.
    void simultaneousStartsElectOne()
    {
        std::vector<std::unique_ptr<ProgramInstance>> starts;
        for (int i = 0; i < 3; ++i)
            starts.push_back(std::make_unique<ProgramInstance>(folder_->path()));
        for (auto &s : starts)
            s->start();
        // Two of them end (two instances running would leave one ended); the one left runs.
        const auto endedCount = [&] {
            return int(std::count_if(starts.begin(), starts.end(), [](const auto &instance) {
                return instance->process().state() == QProcess::NotRunning;
            }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(endedCount(), 2, test::kProgramWaitMs);
        ProgramInstance *server = nullptr;
        int ended = 0;
        for (auto &s : starts) {
            if (s->process().state() == QProcess::NotRunning) {
                QCOMPARE(s->process().exitStatus(), QProcess::NormalExit);
                QCOMPARE(s->process().exitCode(), 0);
                ++ended;
                QCOMPARE(s->lines(), QStringList());
            } else {
                QVERIFY2(!server, "two instances run");
                server = s.get();
            }
        }
        QCOMPARE(ended, 2);
        QVERIFY(server);
        QVERIFY(!server->waitForLine("ready").isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(server->countLines("answer RariZavezevLogin accepted Show"), 2, test::kProgramWaitMs);
    }

    // An instance killed outright leaves its lock and socket: the next start runs in its place
    // and serves the start after it.
    void killedInstanceIsReplaced()
    {
        {
            ProgramInstance first(folder_->path());
            first.start();
            QVERIFY(!first.waitForLine("ready").isEmpty());
            first.process().kill(); // SIGKILL: nothing is cleaned up
            QVERIFY(first.process().waitForFinished(5000));
        }
        ProgramInstance next(folder_->path());
        next.start();
        QVERIFY2(!next.waitForLine("ready").isEmpty(), "the next start did not run");
        ProgramInstance after(folder_->path());
        after.start();
        QVERIFY(after.endsWithSuccess());
        QCOMPARE(next.waitForLine("answer "), QStringLiteral("answer RariZavezevLogin accepted Show"));
    }

    // While the first instance shows a message box, a third start's text is answered at once and
    // taken once; it waits for the box before it runs.
    void busyInstanceAnswersOnce()
    {
        setAdminPassword(QStringLiteral("secret"));
        ProgramInstance first(folder_->path(), QStringLiteral("show"));
        first.start({kRequest}); // logs in automatically: the password is wrong, a box stays up
        QCOMPARE(first.waitForLine("message "), QStringLiteral("message 密码错误！"));
        ProgramInstance third(folder_->path());
        third.start({kRequest + QStringLiteral("，第三次")});
        QVERIFY(third.endsWithSuccess());
        QVERIFY(!first.waitForLine("answer ").isEmpty());
        QThread::msleep(1500); // a sender that timed out would have tried again meanwhile
        QCOMPARE(first.countLines("answer "), 1);
        QCOMPARE(first.lines().filter("answer ").first(),
                 "answer RariZavezevLogin accepted " + kRequest + QStringLiteral("，第三次"));
        // Not run inside the box: no second login attempt yet.
        QCOMPARE(first.countLines("message "), 1);
    }

    // The running instance does not take a start's text: every topic refuses it, or the instance
    // is too busy to answer any topic before the start gives up on it. The start ends with status
    // 1, showing nothing, and the text it tried on each topic is not taken afterwards either.
    void handOverNotTakenFails_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("every topic refuses") << false;
        QTest::newRow("the instance answers too late") << true;
    }
    void handOverNotTakenFails()
    {
        QFETCH(bool, busy);
        // This test serves the channel of the program folder, as the running instance would.
        RequestChannel running(RequestChannelPlaceFor(folder_->path()));
        QCOMPARE(running.open(), RequestChannel::Role::Server);
        QObject window;
        QStringList taken;
        const QStringList topics = RequestTopicOrder();
        for (const QString &topic : topics) {
            OfferRequestTopic(topic, &window, [busy] { return busy; });
            SetRequestTopicHandler(topic,
                                   [&taken, topic](QObject *, const QString &text) { taken << topic + ':' + text; });
        }
        const auto withdraw = qScopeGuard([&] {
            for (const QString &topic : topics)
                SetRequestTopicHandler(topic, {});
        });
        ProgramInstance second(folder_->path());
        second.start({kRequest});
        if (busy) // no event of this thread runs meanwhile
            QVERIFY(second.process().waitForFinished(test::kProgramWaitMs));
        else
            QTRY_COMPARE_WITH_TIMEOUT(second.process().state(), QProcess::NotRunning, test::kProgramWaitMs);
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 1);
        QCOMPARE(second.lines(), QStringList());
        // A text sent after the start's tries is taken, and it alone.
        RequestChannelAnswer answer = RequestChannelAnswer::NoServer;
        std::unique_ptr<QThread> after(QThread::create(
            [&] { answer = SendRequestText(running.place().socketPath, topics.last(), QStringLiteral("之后")); }));
        if (!busy)
            OfferRequestTopic(topics.last(), &window, {});
        after->start();
        while (!after->wait(5))
            QCoreApplication::processEvents();
        QCOMPARE(answer, RequestChannelAnswer::Accepted);
        QTRY_COMPARE(taken, QStringList{topics.last() + QStringLiteral(":之后")});
    }

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
};

RZ_TEST_MAIN(TestSecondStart)
#include "tst_second_start.moc"
