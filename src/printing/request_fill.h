#pragma once
// A request from another program in the printing session: the document it opens, the amount,
// and either values for the fields by id or its unit (a hand-over of origin OutsideRequest). The
// request belongs to the document it opened: its unit, purpose and close-after-print flag go with
// that document only, and choosing another document (or taking a unit from the unit list) ends it.
#include "printing/printing_hand_over.h"

#include <QString>

#include <optional>

namespace rz {

class PrintingDocument;

// Fills a loaded document from a request: its values by field id, ids beyond the template and
// above the last value left as they are; without values, the counterparty fields from its unit.
// Fills nothing unless loaded is true.
bool FillDocumentFromRequest(PrintingDocument &doc, const PrintingHandOver &request, bool loaded);

// The request that opened the session's document, for as long as that document stays.
class OpenedRequest {
public:
    // A request (a hand-over of origin OutsideRequest) arrives while `currentDocument` is shown.
    void open(PrintingHandOver request, const QString &currentDocument);
    void forget();
    // The document box took `name`: a document other than the request's ends the request.
    void documentChosen(const QString &name);

    bool active() const { return request_.has_value(); }
    // The request's document: its template name, or the document shown when it came.
    QString document() const { return document_; }
    // What the request gives the document `name`; nothing for another document.
    QString purposeFor(const QString &name) const;
    const UnitDetails *counterpartyFor(const QString &name) const;
    bool closesAfterPrint(const QString &name) const;

    // The fill waits for the load; it runs once.
    bool fillPending() const { return fillPending_; }
    // The fill tick after the load: fills when the request's document loaded, and in any case
    // ends the wait. True when it filled.
    bool fill(PrintingDocument &doc, const QString &shownDocument, bool loaded);

private:
    bool concerns(const QString &name) const { return request_ && name == document_; }

    std::optional<PrintingHandOver> request_;
    QString document_;
    bool fillPending_ = false;
};

} // namespace rz
