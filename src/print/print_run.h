#pragma once
// A print run as its callers see it, without the printer: what a run prints (PrintJobSource,
// PrintRun), whom it tells between pages (PrintRunObserver), what it keeps per document
// (PrintRecordSink), what it ends with (PrintOutcome), and the job that runs it (PrintRunner).
// The print job (print_job.h) is the one runner; code that prints nothing itself, such as the
// printing session, needs only this header.
#include "platform/message_kinds.h"
#include "print/field_renderer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace rz {

class SqlConnection;

// What a serial field prints in a document.
struct SerialChoice {
    QString number;
    // nullopt: the template's number moves on past `number`. Otherwise `number` printed before (a
    // reprint of its record): the template's number stays where it stands, and the field holds
    // this, the template's number, after the document.
    std::optional<QString> kept;
};

// The documents of a run. Every document draws from the template of the first one, which stays
// as it is for the whole run; the source gives each document's values. Nothing the job asks of
// it changes what anyone else shows.
class PrintJobSource {
public:
    virtual ~PrintJobSource() = default;
    // Document 1: the template, its values and the print settings.
    virtual RenderDocument currentDocument() = 0;
    // The values of document `recordNumber` (2 .. count), asked in rising order before it prints.
    virtual QHash<int, QString> documentValues(qint64 recordNumber) = 0;
    // Document `recordNumber` (2 .. count) into `doc`, which holds the one before: its values,
    // and what its record keeps.
    virtual void takeDocument(qint64 recordNumber, RenderDocument &doc) { doc.values = documentValues(recordNumber); }
    // The number serial field `id` prints, given the number the document holds and the one its
    // template holds now (nullopt: none), read under the run's lock. By default the held number
    // prints and moves on; a source that answers another number keeps it as the field's value.
    virtual SerialChoice serialToPrint(int id, const QString &shown, const std::optional<QString> &stored)
    {
        Q_UNUSED(id);
        Q_UNUSED(stored);
        return {shown, std::nullopt};
    }
    // A document printed: serial field `id` holds `next` for the documents after it (the number
    // moved on, or the template's kept one); `stored` when the template holds it too.
    virtual void serialMovedOn(int id, const QString &next, bool stored)
    {
        Q_UNUSED(id);
        Q_UNUSED(next);
        Q_UNUSED(stored);
    }
    // Around a run: open and close what the documents' values need, once per run.
    virtual void beginRun() {}
    virtual void endRun() {}
};

// Keeps one print record per printed document; throws AppError when it cannot.
class PrintRecordSink {
public:
    virtual ~PrintRecordSink() = default;
    virtual void beginRun() {}
    virtual void save(const RenderDocument &doc) = 0;
    // The file the records go to, when the run can write them in commits of its own, each after
    // the commit of its document's serial numbers; "" when they are saved on their own.
    virtual QString databasePath() const { return {}; }
    // The writing of the record of `doc` within the open transaction of a connection where
    // databasePath() is the schema given, run later on a thread of the run's own; it gives the
    // record's xh (0: none). What it needs of the document is taken now. Only asked when
    // databasePath() is not "".
    using RecordWriter = std::function<qint64(SqlConnection &conn, const QString &schema)>;
    virtual RecordWriter recordWriter(const RenderDocument &doc)
    {
        return [this, doc](SqlConnection &, const QString &) {
            save(doc);
            return qint64(0);
        };
    }
    virtual void endRun() {}
};

// Follows a run from outside: between pages (at most every 40 ms, and not while the run holds
// the template's lock) the job says how far it is and asks whether to stop. A window lets its
// events in here; without an observer a run goes through without stopping.
class PrintRunObserver {
public:
    virtual ~PrintRunObserver() = default;
    // Document `record` of `recordCount` is under way. True stops the run after the page printed.
    virtual bool stopRequested(qint64 record, qint64 recordCount) = 0;
};

struct PrintRun {
    QString copiesText = QStringLiteral("1"); // the copies box
    qint64 recordCount = 1;                   // documents of the run; below 1 nothing is printed
    QString documentName;                     // the document box: template and print job name
    // Asked after the copies check ("确定打印吗？"); no function is a yes.
    std::function<bool()> confirm;
    // Each printed document's next serial numbers stored in the template; off for previews in
    // tests. The printing session stores the run's other results only when this is on.
    bool storeRunResults = true;
    PrintRunObserver *observer = nullptr;
    // Called once the last page is drawn and the template's numbers are stored, before the
    // printer finishes the job, with the documents printed: what the caller stores after the run
    // can start here and go on beside the printer.
    std::function<void(qint64 documentsPrinted)> pagesDone;
};

struct PrintOutcome {
    enum class Status {
        Refused,      // nothing printed: bad copies, no documents, no or unknown printer, a run already going
        NotConfirmed, // the user said no
        Completed,    // every document printed
        Cancelled,    // stopped by the user after a page
        Stopped,      // a print record could not be kept: the run stopped after that document
        Failed,       // the printer or the drawing failed, or a serial number could not be stored
    };
    Status status = Status::Refused;
    QString message; // what to show, "" for none
    MsgIcon icon = MsgIcon::Information;
    qint64 documentsPrinted = 0;
    int pagesPrinted = 0;
    // Steps after good prints that failed (record, remembered contents, settings, usual document).
    QStringList problems;
    // Serial fields whose next number the template had no List row for, when the run stored numbers.
    QStringList serialFieldsWithoutRow;
    bool printedAll() const { return status == Status::Completed; }
    // Problems of steps after the run: listed under the message; a completed run's "操作完成！"
    // gives way to "打印完成，但有以下问题：".
    void addProblems(const QStringList &more);
};

// The job that runs prints, one at a time.
class PrintRunner {
public:
    virtual ~PrintRunner() = default;
    virtual bool isRunning() const = 0;
    // Print records are kept through `sink` while it is set (the 打印记录 option).
    virtual void setRecordSink(PrintRecordSink *sink) = 0;
    // One run; returns when the last page is written.
    virtual PrintOutcome run(PrintJobSource &source, const PrintRun &run) = 0;
};

// Copies: a whole number 1 .. 999, blanks around allowed; nullopt for anything else.
std::optional<int> ParseCopies(const QString &text);

inline const QString CopiesRefusedMessage = QStringLiteral("打印份数输入错误,必须是1至999之间的整数！");
inline const QString NoPrinterMessage = QStringLiteral("无法打印!检测到系统没有安装打印机!");
inline const QString ConfirmPrintMessage = QStringLiteral("确定打印吗？");
inline const QString RunBusyMessage = QStringLiteral("正在打印，请等本次打印结束后再试！");
// No template loaded (a missing one, or one that failed to load): nothing to print.
inline const QString NoDocumentMessage = QStringLiteral("没有可打印的单据！");
// A run of no documents (a batch with no ticked unit) prints nothing and says so.
inline const QString NothingToPrintMessage = QStringLiteral("没有要打印的单据，本次未打印任何单据！");
QString UnknownPrinterMessage(const QString &printer);

} // namespace rz
