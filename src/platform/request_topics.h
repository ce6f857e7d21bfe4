#pragma once
// The topics requests arrive on. A window offers its topic while it exists and says whether it
// takes a text now; the program's start says what each topic does with a text. The answer is
// given at once, from the topic's state alone. What the text asks runs afterwards from the
// event loop, one text at a time and only while no modal window or nested event loop is
// running, so a message box neither holds up the sender nor runs a request inside another
// handler.
#include <QString>
#include <QStringList>

#include <functional>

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

// The answer to a text sent to a topic: true when the topic exists, its window takes texts now
// and the topic has a handler. An accepted text is queued for the handler.
bool AnswerRequestText(const QString &topic, const QString &text);

// Sees every answer as it is given (the start-up probe prints them).
using RequestAnswerObserver = std::function<void(const QString &topic, const QString &text, bool accepted)>;
void SetRequestAnswerObserver(RequestAnswerObserver observer);

// Texts accepted whose handler has not run yet.
int PendingRequestTexts();

} // namespace rz
