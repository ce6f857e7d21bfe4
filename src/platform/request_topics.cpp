/*
 * Keeps one process-wide state of offered topics, a handler per topic, a queue of accepted texts
 * and an optional observer. AcceptRequestText decides from that state alone; TakeRequestText tells
 * the observer, appends to the queue and arms a single-shot timer on the application object.
 * runNextPending hands one text per firing to its handler and re-arms itself while more wait.
 * While a modal window or a nested event loop is running it puts the work off by kBusyRetryMs. The
 * scheduled flag keeps at most one timer outstanding.
 */
#include "platform/request_topics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace rz {

namespace {

// While a modal window or a nested event loop runs, queued texts wait this long and look again.
constexpr int kBusyRetryMs = 50;

struct Topic {
    QPointer<QObject> window;
    std::function<bool()> accepts;
};

struct TopicState {
    QHash<QString, Topic> offered;
    QHash<QString, RequestTopicHandler> handlers;
    QList<AcceptedRequestText> pending;
    RequestAnswerObserver observer;
    bool scheduled = false;
};

TopicState &topicState()
{
    // Built on first use and shared by every function in this file.
    static TopicState s;
    return s;
}

// Another handler is running when a modal window is up or an event loop runs inside the main one.
bool busyElsewhere() { return QGuiApplication::modalWindow() != nullptr || QThread::currentThread()->loopLevel() > 1; }

void schedule(int delayMs);

void runNextPending()
{
    TopicState &s = topicState();
    // Cleared first so that the schedule calls below can arm a new timer.
    s.scheduled = false;
    if (s.pending.isEmpty())
        return;
    if (busyElsewhere()) {
        schedule(kBusyRetryMs);
        return;
    }
    const AcceptedRequestText next = s.pending.takeFirst();
    // The next text is scheduled before this handler runs; texts the handler itself takes join
    // that same timer, since scheduled is already set.
    if (!s.pending.isEmpty())
        schedule(0);
    // A handler removed after the text was accepted gives an empty function here, and the text is
    // dropped.
    const RequestTopicHandler handler = s.handlers.value(next.topic);
    // The window may have gone meanwhile; its text goes with it.
    if (next.window && handler)
        handler(next.window, next.text);
}

void schedule(int delayMs)
{
    TopicState &s = topicState();
    // With no application object no timer is armed and the text only stays in the queue.
    if (s.scheduled || !QCoreApplication::instance())
        return;
    s.scheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), &runNextPending);
}

} // namespace

void OfferRequestTopic(const QString &topic, QObject *window, std::function<bool()> accepts)
{
    topicState().offered.insert(topic, Topic{window, std::move(accepts)});
}

void WithdrawRequestTopic(const QString &topic, const QObject *window)
{
    TopicState &s = topicState();
    const auto it = s.offered.constFind(topic);
    // Only the window that holds the offer now can withdraw it, so a window whose offer was
    // replaced leaves the newer one in place.
    if (it != s.offered.cend() && it->window == window)
        s.offered.erase(it);
}

void SetRequestTopicHandler(const QString &topic, RequestTopicHandler handler)
{
    if (handler)
        topicState().handlers.insert(topic, std::move(handler));
    else
        topicState().handlers.remove(topic);
}

std::optional<AcceptedRequestText> AcceptRequestText(const QString &topic, const QString &text)
{
    TopicState &s = topicState();
    const auto it = s.offered.constFind(topic);
    // accepts() is asked last, only when the topic, a live window and a handler all exist; an
    // empty accepts counts as yes.
    if (it != s.offered.cend() && it->window && s.handlers.contains(topic) && (!it->accepts || it->accepts()))
        return AcceptedRequestText{topic, it->window, text};
    if (s.observer)
        s.observer(topic, text, false);
    return std::nullopt;
}

void TakeRequestText(AcceptedRequestText accepted)
{
    TopicState &s = topicState();
    if (s.observer)
        s.observer(accepted.topic, accepted.text, true);
    s.pending.append(std::move(accepted));
    schedule(0);
}

bool AnswerRequestText(const QString &topic, const QString &text)
{
    std::optional<AcceptedRequestText> accepted = AcceptRequestText(topic, text);
    if (!accepted)
        return false;
    TakeRequestText(std::move(*accepted));
    return true;
}

void SetRequestAnswerObserver(RequestAnswerObserver observer) { topicState().observer = std::move(observer); }

int PendingRequestTexts() { return static_cast<int>(topicState().pending.size()); }

} // namespace rz
