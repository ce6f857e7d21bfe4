#include "printing/request_fill.h"

#include "printing/printing_document.h"

namespace rz {

bool FillDocumentFromRequest(PrintingDocument &doc, const PrintingRequest &request, bool loaded)
{
    if (!loaded)
        return false;
    if (request.carriesFieldValues())
        doc.applyRequestValues(request.values, static_cast<int>(request.values.size()) - 1);
    else
        doc.refreshCounterparty(request.counterparty.counterparty);
    return true;
}

void OpenedRequest::open(PrintingRequest request, const QString &currentDocument)
{
    document_ = request.templateName.isEmpty() ? currentDocument : request.templateName;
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
    if (request_ && name != document_)
        forget();
}

QString OpenedRequest::purposeFor(const QString &name) const { return concerns(name) ? request_->purpose : QString(); }

const PrintingHandOver *OpenedRequest::counterpartyFor(const QString &name) const
{
    return concerns(name) ? &request_->counterparty : nullptr;
}

bool OpenedRequest::closesAfterPrint(const QString &name) const { return concerns(name) && request_->closeAfterPrint; }

bool OpenedRequest::fill(PrintingDocument &doc, const QString &shownDocument, bool loaded)
{
    if (!fillPending_ || !request_)
        return false;
    fillPending_ = false;
    // A document that failed to load is no ground for the request's values.
    return FillDocumentFromRequest(doc, *request_, loaded && shownDocument == document_);
}

} // namespace rz
