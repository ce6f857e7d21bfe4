/*
 * Lets tests and start-up measurement watch the program through standard output, switched on by
 * environment variables. InstallProgramUi chooses between the plain message services and ProbedUi,
 * which echoes each message and, in "answer" mode, returns a default result at once. Under the
 * request probe it also reports every request answer. ProbeLoginWindow runs after the login's
 * load: it prints "ready", and with the start-up probe it waits until the login is exposed, prints
 * a line and ends the program. ProbeRequestFills prints a printing window's field values each time
 * that window reports a fill.
 */
#include "startup/ui/start_probe.h"

#include "platform/request_topics.h"
#include "platform/ui/qt_ui_services.h"
#include "printing/ui/printing_window.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace rz {

namespace {

// The program's boxes, each also written to the probe; with "answer" they take their default.
class ProbedUi : public QtUiServices {
public:
    explicit ProbedUi(bool answerAtOnce) : answerAtOnce_(answerAtOnce) {}
    MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override
    {
        // Line breaks become spaces, so one message stays on one probe line.
        ProbeLine(QStringLiteral("message ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (!answerAtOnce_)
            return QtUiServices::message(text, title, buttons, icon);
        // With nobody to click: Yes for yes/no boxes, Cancel for retry/cancel boxes, and Ok for
        // any other button set.
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgResult::Yes;
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        default: return MsgResult::Ok;
        }
    }

private:
    bool answerAtOnce_;
};

// Polls until the native window exists and is exposed, which is the point a user could first see
// it. The timer is tied to the login, so polling stops if the login is destroyed.
void probeLoginExposed(QWidget *login)
{
    QWindow *window = login->windowHandle();
    if (!window || !window->isExposed()) {
        QTimer::singleShot(1, login, [login] { probeLoginExposed(login); });
        return;
    }
    // Flushed before the exit, so the line is not left in the stdio buffer when the event loop
    // ends.
    std::puts("login window shown");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

// Only the presence of the variable counts here; its value matters only for the "answer" mode.
bool RequestProbeActive() { return qEnvironmentVariableIsSet("RARIZAVEZEV_REQUEST_PROBE"); }

void ProbeLine(const QString &line)
{
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

void InstallProgramUi()
{
    if (!RequestProbeActive()) {
        setUi(std::make_unique<QtUiServices>());
        return;
    }
    setUi(std::make_unique<ProbedUi>(qEnvironmentVariable("RARIZAVEZEV_REQUEST_PROBE") == QStringLiteral("answer")));
    // Each answer is printed as "answer <topic> accepted|refused <text>".
    SetRequestAnswerObserver([](const QString &topic, const QString &text, bool accepted) {
        ProbeLine(QStringLiteral("answer %1 %2 %3")
                      .arg(topic, accepted ? QStringLiteral("accepted") : QStringLiteral("refused"), text));
    });
}

void ProbeLoginWindow(QWidget *login)
{
    if (RequestProbeActive())
        ProbeLine(QStringLiteral("ready"));
    // Put off to the event loop, so the exposure check starts after the show has been processed.
    if (qEnvironmentVariableIsSet("RARIZAVEZEV_STARTUP_PROBE"))
        QTimer::singleShot(0, login, [login] { probeLoginExposed(login); });
}

void ProbeRequestFills(PrintingWindow *window)
{
    // A dynamic property marks a window already hooked, so repeated requests on the same window
    // add only one connection.
    static const char *kProbed = "rzRequestProbe";
    if (!RequestProbeActive() || window->property(kProbed).toBool())
        return;
    window->setProperty(kProbed, true);
    QObject::connect(window, &PrintingWindow::requestFilled, window, [window] {
        QStringList values;
        const PrintingDocument &doc = window->session().document();
        // Each field is printed as id=value in the document's id order. The list is joined with
        // '|' after the document name.
        for (const int id : doc.ids())
            values << QString::number(id) + QLatin1Char('=') + doc.field(id)->value;
        ProbeLine(QStringLiteral("filled ") + window->documentName() + QLatin1Char(' ')
                  + values.join(QLatin1Char('|')));
    });
}

} // namespace rz
