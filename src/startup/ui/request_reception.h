#pragma once
// What the windows do with requests that reach them: the handlers of the login, main and
// printing windows' topics, and the two things a request can open.
#include <QString>

namespace rz {

struct LaunchRequest;
class PrintingWindow;

// Installs the handlers of the topics RariZavezevLogin, RariZavezevMain and RariZavezevPrint.
void InstallRequestTopicHandlers();

// A template file handed in: the open designer, else a new one, imports it.
void ShowDesignerForImport(const QString &path);

// A print request: the printing window (opened when needed) takes its amount, its document
// and, once that document is loaded, its values or its counterparty.
PrintingWindow *ShowPrintingWindowForRequest(const LaunchRequest &request);

} // namespace rz
