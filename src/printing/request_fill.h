#pragma once
// A request from another program as the printing window takes it: the document it opens, the
// amount, and either values for the fields by id or a counterparty. The request belongs to the
// document it opened: its counterparty, purpose and close-after-print flag go with that
// document only, and choosing another document (or taking a unit from the unit list) ends it.
#include "printing/printing_hand_over.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

class PrintingDocument;

struct PrintingRequest {
    QString templateName;         // the document to open; empty: the one the window shows
    bool closeAfterPrint = false; // the window closes once the document has printed
    QStringList values;           // the value for field k at index k; applied only when there are two or more
    QString amountText = QStringLiteral("0"); // for the amount box
    QString purpose;                          // start text of the 款项用途 fields when the document loads
    PrintingHandOver counterparty;            // the request's unit, as RequestHandOver makes it

    bool carriesFieldValues() const { return values.size() > 1; }
};

// Fills a loaded document from a request: its values by field id, ids beyond the template and
// above the last value left as they are; without values, the counterparty fields from its
// counterparty. Fills nothing unless loaded is true.
bool FillDocumentFromRequest(PrintingDocument &doc, const PrintingRequest &request, bool loaded);

// The request that opened the window's document, for as long as that document stays.
class OpenedRequest {
public:
    // A request arrives while the window shows `currentDocument`.
    void open(PrintingRequest request, const QString &currentDocument);
    void forget();
    // The document box took `name`: a document other than the request's ends the request.
    void documentChosen(const QString &name);

    bool active() const { return request_.has_value(); }
    // The request's document: its template name, or the document shown when it came.
    QString document() const { return document_; }
    // What the request gives the document `name`; nothing for another document.
    QString purposeFor(const QString &name) const;
    const PrintingHandOver *counterpartyFor(const QString &name) const;
    bool closesAfterPrint(const QString &name) const;

    // The fill waits for the load; it runs once.
    bool fillPending() const { return fillPending_; }
    // The fill tick after the load: fills when the request's document loaded, and in any case
    // ends the wait. True when it filled.
    bool fill(PrintingDocument &doc, const QString &shownDocument, bool loaded);

private:
    bool concerns(const QString &name) const { return request_ && name == document_; }

    std::optional<PrintingRequest> request_;
    QString document_;
    bool fillPending_ = false;
};

} // namespace rz
