/*
 * Ties an outside request to the document it opened and fills that document once it loads. open
 * records the request and its document and marks a fill as pending. documentChosen ends the
 * request when another document is picked. fill, called after the load, clears the pending mark
 * and calls FillDocumentFromRequest, which fills only when the shown document is the request's and
 * it loaded.
 */
#include "printing/request_fill.h"

#include "printing/printing_document.h"

namespace rz {

bool FillDocumentFromRequest(PrintingDocument &doc, const PrintingHandOver &request, bool loaded)
{
    if (!loaded)
        return false;
    if (request.request.carriesFieldValues())
        doc.applyRequestValues(request.request.values, static_cast<int>(request.request.values.size()) - 1);
    else
        doc.refreshCounterparty(request.counterparty);
    return true;
}

void OpenedRequest::open(PrintingHandOver request, const QString &currentDocument)
{
    // A request without a template name belongs to the document already shown.
    document_ = request.request.templateName.isEmpty() ? currentDocument : request.request.templateName;
    request_ = std::move(request);
    fillPending_ = true;
}

void OpenedRequest::forget()
{
    request_.reset();
    document_.clear();
    fillPending_ = false;
}

void OpenedRequest::documentChosen(const QString &name)
{
    // Choosing the request's own document again keeps the request.
    if (request_ && name != document_)
        forget();
}

QString OpenedRequest::purposeFor(const QString &name) const
{
    return concerns(name) ? request_->request.purpose : QString();
}

const UnitDetails *OpenedRequest::counterpartyFor(const QString &name) const
{
    return concerns(name) ? &request_->counterparty : nullptr;
}

bool OpenedRequest::closesAfterPrint(const QString &name) const
{
    return concerns(name) && request_->request.closeAfterPrint;
}

bool OpenedRequest::fill(PrintingDocument &doc, const QString &shownDocument, bool loaded)
{
    if (!fillPending_ || !request_)
        return false;
    // Cleared before filling, so a failed load still ends the wait and one open never fills twice.
    fillPending_ = false;
    // A document that failed to load is no ground for the request's values.
    return FillDocumentFromRequest(doc, *request_, loaded && shownDocument == document_);
}

} // namespace rz
