#include "startup/ui/request_reception.h"

#include "designer/ui/designer_window.h"
#include "platform/request_topics.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "printing/ui/printing_window.h"
#include "shared/session_state.h"
#include "startup/launch_request.h"
#include "startup/ui/login_window.h"
#include "units/ui/unit_list_window.h"
#include "units/unit_hand_over.h"

#include <QApplication>

namespace rz {

namespace {

ReceivedText readChannelText(const QString &text)
{
    return ReadReceivedText(text, RequestSource::Channel, [] { return ui().clipboardText(); });
}

void bringToFront(QWidget *window, bool maximise)
{
    if (window->isMinimized())
        maximise ? window->showMaximized() : window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// The main and the printing window treat a text alike.
void openWhatItAsks(QWidget *receiver, const QString &text)
{
    const ReceivedText received = readChannelText(text);
    switch (received.kind) {
    case ReceivedText::Kind::Show: bringToFront(receiver, true); break;
    case ReceivedText::Kind::TemplateFile: ShowDesignerForImport(received.templatePath); break;
    case ReceivedText::Kind::Print: ShowPrintingWindowForRequest(received.request); break;
    case ReceivedText::Kind::Dropped: break;
    }
}

// The request as the printing window reads it today: the session's request and counterparty.
void writeToSession(const LaunchRequest &r)
{
    LaunchRequestValues &values = Session().request;
    values.templateName = r.templateName;
    values.closeAfterPrint = r.closeAfterPrint;
    values.values = r.values;
    values.lastIndex = r.lastIndex();
    values.amount = r.amount;
    values.purpose = r.purpose;
    CounterpartyHandOver &party = Session().counterparty;
    party = CounterpartyHandOver();
    party.texts = r.counterparty;
    party.printCount = 1;
    party.customerNumber = kRequestCustomerNumber;
}

} // namespace

void InstallRequestTopicHandlers()
{
    SetRequestTopicHandler(kLoginTopic, [](QObject *window, const QString &text) {
        auto *login = qobject_cast<LoginWindow *>(window);
        if (!login)
            return;
        RunGuarded([login, &text] {
            if (text == QStringLiteral("Show"))
                bringToFront(login, false);
            else
                login->receiveRequest(readChannelText(text));
        });
    });
    SetRequestTopicHandler(kMainTopic, [](QObject *window, const QString &text) {
        if (auto *main = qobject_cast<UnitListWindow *>(window))
            RunGuarded([main, &text] { openWhatItAsks(main, text); });
    });
    SetRequestTopicHandler(kPrintTopic, [](QObject *window, const QString &text) {
        if (auto *printing = qobject_cast<PrintingWindow *>(window))
            RunGuarded([printing, &text] { openWhatItAsks(printing, text); });
    });
}

void ShowDesignerForImport(const QString &path)
{
    DesignerWindow *designer = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if ((designer = qobject_cast<DesignerWindow *>(w)))
            break;
    }
    if (!designer)
        designer = new DesignerWindow;
    designer->handedInTemplatePath() = path;
    designer->enableImportTimer();
    bringToFront(designer, true);
}

PrintingWindow *ShowPrintingWindowForRequest(const LaunchRequest &request)
{
    writeToSession(request);
    // A new window's opening chooses the request's document itself.
    PrintingWindow *window = ShowPrintingWindow();
    window->setAmountText(request.amountBoxText());
    if (!request.templateName.isEmpty() && window->documentName() != request.templateName)
        window->setDocumentName(request.templateName);
    window->members().SelectCompany = false;
    window->startRequestFill();
    bringToFront(window, true);
    return window;
}

} // namespace rz
