#pragma once
// The print progress window FormDYJD: a borderless, always-on-top strip with the record being
// printed, a bar and 取消打印. It only follows a print job: the job's signals move it, its
// button cancels the job. It can be dragged by its face and stays on the screen.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rz {

class PrintJob;

class PrintProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget *parent = nullptr);

    // Follows `job`: the label and bar before each record, 取消打印 cancels it. The record
    // shown moves on when the job lets events in, not at every record: redrawing the bar for
    // every record cost a long run of small documents more than reading their rows.
    void follow(PrintJob &job);

    void setProgress(qint64 record, qint64 count);
    QString labelText() const;
    int barValue() const;
    int barMaximum() const;

signals:
    // 取消打印: the window closes at once, the job stops after the page being printed.
    void cancelRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showLatest();

    QLabel *progressLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr; // ProgressBar1
    QPushButton *cancelButton_ = nullptr;
    QPoint dragStart_;
    qint64 latestRecord_ = 0; // the job's record not shown yet
    qint64 latestCount_ = 0;
    bool showQueued_ = false;
};

} // namespace rz
