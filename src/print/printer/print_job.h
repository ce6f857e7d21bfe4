#pragma once
// The print job: prints the documents of a run in copies on one open printer (one print job, a
// new page between pages). It reads the documents through PrintJobSource and writes nothing back
// into them; it never touches widgets, and lets nobody's events in itself: an observer of the run
// does that between pages. Windows follow it through its signals (progress, cancel) and show its
// outcome. What a run leaves besides its pages and each document's record and serial numbers is
// its caller's to store.
#include "platform/app_error.h"
#include "platform/notice.h"
#include "print/print_run.h"

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace rz {

class PrinterSeam;
class PrintLedger;

class PrintJob : public QObject, public PrintRunner {
    Q_OBJECT
public:
    explicit PrintJob(PrinterSeam &printers, QObject *parent = nullptr);
    ~PrintJob() override;

    // Print records are kept through `sink` while it is set (the 打印记录 option).
    void setRecordSink(PrintRecordSink *sink) override { records_ = sink; }

    // One run; returns when the last page is written. Between pages it asks the run's observer
    // whether to stop; a second run meanwhile is refused.
    PrintOutcome run(PrintJobSource &source, const PrintRun &run) override;

    // A run is going: from its confirmation question to its last page.
    bool isRunning() const override { return running_; }
    // Runs `task` now when no run is going, else queued, after the run (in arrival order).
    void whenIdle(std::function<void()> task);

public slots:
    // Stops the run after the page being printed.
    void cancel() { cancelled_ = true; }

signals:
    void runStarted(qint64 recordCount);
    // Before each document: "正在打印: " + record + "/" + count.
    void recordStarted(qint64 record, qint64 recordCount);
    void pagePrinted(qint64 record, int copy);
    // What the printer said when it refused the custom paper; then the note below.
    void refused(const rz::Notice &notice);
    // A note the user sees while the run goes on ("不能自定义纸张！").
    void notice(const QString &text);
    void runFinished(const rz::PrintOutcome &outcome);

private:
    struct RunState;
    // The copies of the document under way that went onto the printer.
    struct DrawnCopies {
        int whole = 0;
        bool partPage = false; // a page begun and not finished
    };
    // The run's steps: the printer and its page set-up, each document with its copies, what a
    // printed document leaves (record, next serials), the end of the run and its outcome.
    PrintOutcome runChecked(PrintJobSource &source, const PrintRun &run, int copies, const QString &device);
    void openLedger(RunState &s);
    void openPrinter(RunState &s);
    void takeNumbers(RunState &s);
    void printDocument(RunState &s, qint64 record);
    // What a document that failed after its first page began keeps: its numbers, and its record
    // when a whole copy went onto the printer.
    void keepFailedDocument(RunState &s, qint64 record, const QHash<int, QString> &next,
                            const QHash<int, QString> &after, bool early, DrawnCopies drawn);
    // The fields hold `after` for the documents that follow; `next` is what the template stores.
    void moveNumbersOn(RunState &s, const QHash<int, QString> &next, const QHash<int, QString> &after);
    void newPage(RunState &s);
    void startCommit(RunState &s, qint64 record);
    void settleCommit(RunState &s);
    void endRun(RunState &s);
    void composeOutcome(RunState &s);
    void askObserver(RunState &s, qint64 record);
    void runQueued();

    PrinterSeam &printers_;
    PrintRecordSink *records_ = nullptr;
    bool running_ = false;
    bool cancelled_ = false;
    QList<std::function<void()>> queued_;
};

} // namespace rz

Q_DECLARE_METATYPE(rz::PrintOutcome)
