#pragma once
// The topics requests arrive on. A window offers its topic while it exists and says whether it
// takes a text now; the program's start says what each topic does with a text. The answer is
// given at once, from the topic's state alone. What the text asks runs afterwards from the
// event loop, one text at a time and only while no modal window or nested event loop is
// running, so a message box neither holds up the sender nor runs a request inside another
// handler.
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace rz {

inline const QString kLoginTopic = QStringLiteral("RariZavezevLogin");
inline const QString kMainTopic = QStringLiteral("RariZavezevMain");
inline const QString kPrintTopic = QStringLiteral("RariZavezevPrint");

// The order in which a second start tries the topics.
inline QStringList RequestTopicOrder() { return {kLoginTopic, kMainTopic, kPrintTopic}; }

// `window` offers `topic` until it is destroyed or withdraws it; accepts() says whether it
// takes a text at this moment. A later offer of the same topic replaces an earlier one.
void OfferRequestTopic(const QString &topic, QObject *window, std::function<bool()> accepts);
void WithdrawRequestTopic(const QString &topic, const QObject *window);

// What a topic does with a text it accepted, given the window that offered it.
using RequestTopicHandler = std::function<void(QObject *window, const QString &text)>;
void SetRequestTopicHandler(const QString &topic, RequestTopicHandler handler);

// A text a topic has agreed to take, not yet queued for its handler.
struct AcceptedRequestText {
    QString topic;
    QPointer<QObject> window;
    QString text;
};

// The answer to a text sent to a topic, with nothing done yet: the text accepted when the topic
// exists, its window takes texts now and the topic has a handler; none when it refuses.
std::optional<AcceptedRequestText> AcceptRequestText(const QString &topic, const QString &text);
// Queues an accepted text for its handler. A text whose sender went before it learnt the answer
// is never taken.
void TakeRequestText(AcceptedRequestText accepted);
// Both at once: true when the text was accepted and queued.
bool AnswerRequestText(const QString &topic, const QString &text);

// Sees every refusal as it is given and every text as it is taken (the start-up probe prints
// them); a text accepted but never taken is not seen.
using RequestAnswerObserver = std::function<void(const QString &topic, const QString &text, bool accepted)>;
void SetRequestAnswerObserver(RequestAnswerObserver observer);

// Texts accepted whose handler has not run yet.
int PendingRequestTexts();

} // namespace rz
