#pragma once
// What a print run is given and gives back: the source of the documents, the sink of the print
// records, the run's settings and its outcome, and the refusals a run can give. The print job
// (print/printer/print_job.h) does the printing; logic that hands it documents or keeps its
// records needs only this.
#include "platform/app_error.h"
#include "platform/notice.h"
#include "print/field_renderer.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

namespace rz {

class SqlConnection;

// What the printing window hands the job.
class PrintJobSource {
public:
    virtual ~PrintJobSource() = default;
    // The document as the window holds it now: template, field values and print settings.
    virtual RenderDocument currentDocument() = 0;
    // Puts row `recordNumber` of the batch into the window (2 .. count before each document,
    // 1 again at the end of a run of several).
    virtual void loadRecord(qint64 recordNumber) = 0;
    // A raised serial number goes back into its field.
    virtual void setFieldText(int id, const QString &text) = 0;
    // The number serial field `id` prints, given the number it shows and the one its template
    // holds now (nullopt: none), read under the run's lock. By default the shown number prints.
    virtual QString serialToPrint(int id, const QString &shown, const std::optional<QString> &stored)
    {
        Q_UNUSED(id);
        Q_UNUSED(stored);
        return shown;
    }
    // The template holds `next` for serial field `id` now.
    virtual void serialStored(int id, const QString &next)
    {
        Q_UNUSED(id);
        Q_UNUSED(next);
    }
    // Around a run: open and close what the row loads need, once per run.
    virtual void beginRun() {}
    virtual void endRun() {}
};

// Keeps one print record per printed document; throws AppError when it cannot.
class PrintRecordSink {
public:
    virtual ~PrintRecordSink() = default;
    virtual void beginRun() {}
    virtual void save(const RenderDocument &doc) = 0;
    // The file the records go to, when they can be written in the commit that stores a document's
    // serial numbers; "" when they are saved on their own.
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

struct PrintRun {
    QString copiesText = QStringLiteral("1"); // the copies box
    qint64 recordCount = 1;                   // documents of the run; below 1 nothing is printed
    QString documentName;                     // the document box: template, DJMC, cydj
    QString customerNumber;                   // BH of the unit whose usual document is stored; "-1" none
    // Asked after the copies check ("确定打印吗？"); no function is a yes.
    std::function<bool()> confirm;
    // What the run stores: each document's next serial numbers in the template, and at the end
    // Data.ini, the template's remembered contents and the unit table; off for previews in tests.
    bool storeRunResults = true;
};

struct PrintOutcome {
    enum class Status {
        Refused,      // nothing printed: bad copies, no documents, no or unknown printer, a run already going
        NotConfirmed, // the user said no
        Completed,    // every document printed
        Cancelled,    // stopped by the user after a page
        Stopped,      // a print record could not be kept: the run stopped after that document
        Failed,       // the printer or the drawing failed
    };
    Status status = Status::Refused;
    QString message; // what to show, "" for none
    MsgIcon icon = MsgIcon::Information;
    qint64 documentsPrinted = 0;
    int pagesPrinted = 0;
    // Steps after good prints that failed (record, remembered contents, settings, usual document).
    QStringList problems;
    bool printedAll() const { return status == Status::Completed; }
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

Q_DECLARE_METATYPE(rz::PrintOutcome)
