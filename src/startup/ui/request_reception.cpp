/*
 * Routes request texts that reach the login, main or printing window to what they ask for. Each
 * topic handler checks that the window has the expected type, then runs its work through
 * RunGuarded. The login takes the bare text "Show" as a call to come forward and passes any other
 * text to its own receiveRequest. The main and printing windows read the text themselves and then
 * raise themselves, open the designer on a template file, or open a printing window for a print
 * request. An open designer is reused for an import before a new one is made.
 */
#include "startup/ui/request_reception.h"

#include "designer/ui/designer_window.h"
#include "platform/request_topics.h"
#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "printing/ui/printing_window.h"
#include "startup/launch_request.h"
#include "startup/request_hand_over.h"
#include "startup/ui/login_window.h"
#include "startup/ui/start_probe.h"
#include "units/ui/unit_list_window.h"

#include <QApplication>

namespace rz {

namespace {

// Reads a text as having come through the channel. The clipboard is offered only as a callback, so
// it is read only if the reader calls it.
ReceivedText readChannelText(const QString &text)
{
    return ReadReceivedText(text, RequestSource::Channel, [] { return ui().clipboardText(); });
}

// A minimised window is first restored, maximised or normal as the caller asks. A window that is
// not minimised keeps its size and state and is only shown, raised and activated.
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
    // Unlike the login, which is restored to its normal size, a Show sent to the main or printing
    // window restores it maximised. A Dropped text does nothing.
    const ReceivedText received = readChannelText(text);
    switch (received.kind) {
    case ReceivedText::Kind::Show: bringToFront(receiver, true); break;
    case ReceivedText::Kind::TemplateFile: ShowDesignerForImport(received.templatePath); break;
    case ReceivedText::Kind::Print: ShowPrintingWindowForRequest(received.request); break;
    case ReceivedText::Kind::Dropped: break;
    }
}

} // namespace

void InstallRequestTopicHandlers()
{
    // Only the login tests the literal "Show" before reading, so that text raises it without being
    // parsed as a request.
    SetRequestTopicHandler(kLoginTopic, [](QObject *window, const QString &text) {
        // A handler whose window is not of the expected type does nothing.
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
    // Takes the first designer among the top-level widgets, so a second import goes to the open
    // window rather than to a new one.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if ((designer = qobject_cast<DesignerWindow *>(w)))
            break;
    }
    if (!designer)
        designer = new DesignerWindow;
    // The path goes into the designer's handed-in slot before the import timer is enabled, so the
    // timer finds it when it fires.
    designer->handedInTemplatePath() = path;
    designer->enableImportTimer();
    bringToFront(designer, true);
}

PrintingWindow *ShowPrintingWindowForRequest(const LaunchRequest &request)
{
    // A new window's opening shows the last document; the request then names its own. The
    // window belongs to the request: one document, no unit of the list, no earlier unit's details.
    PrintingWindow *window = ShowPrintingWindowFor(PrintingRequestFrom(request));
    // Called on every request, even for a window already hooked; ProbeRequestFills connects only
    // once per window.
    ProbeRequestFills(window);
    bringToFront(window, true);
    return window;
}

} // namespace rz
