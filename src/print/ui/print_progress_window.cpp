/*
 * Shows a print job's progress in a small floating window laid out at fixed twip positions.
 * follow() ties the window to a PrintJob. Each recordStarted only stores the newest numbers and
 * queues one showLatest at a time, which passes them to setProgress. 取消打印 cancels the job through
 * cancelRequested, then closes and so deletes the window.
 */
#include "print/ui/print_progress_window.h"

#include "platform/pixels.h"
#include "print/printer/print_job.h"
#include "print/window_geometry.h"
#include "shared/product.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace rz {

namespace {
// Twips as the window was laid out.
int px(int twips) { return ToPixels(Twips(twips), DesignTwipsPerPixel); }
} // namespace

PrintProgressWindow::PrintProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormDYJD"));
    // Closing deletes the window, so no pointer to it may be used after 取消打印 or any other close;
    // its connections to the job end with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(px(7020), px(2070));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button)); // the scroll-bar colour of the face
    setPalette(pal);

    progressLabel_ = new QLabel(QStringLiteral("正在打印:"), this);
    progressLabel_->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(14.25);
    progressLabel_->setFont(f);
    progressLabel_->move(px(240), px(240));
    progressLabel_->resize(px(6375), progressLabel_->sizeHint().height());

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(px(240), px(720), px(6375), px(375));
    progressBar_->setTextVisible(false);
    // The range stays 0..100 until runStarted or setProgress sets the maximum to the document
    // count.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    cancelButton_ = new QPushButton(QStringLiteral("取消打印"), this);
    cancelButton_->setObjectName(QStringLiteral("Command1"));
    cancelButton_->setGeometry(px(5400), px(1320), px(1215), px(495));
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        emit cancelRequested();
        close();
    });

    // Centred across and a third of the free height down: a 400×150 window on a 1920×1040
    // available area lands at (760, 296).
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 3);
    }
}

void PrintProgressWindow::follow(PrintJob &job)
{
    connect(&job, &PrintJob::runStarted, this,
            [this](qint64 count) { progressBar_->setMaximum(int(std::min<qint64>(count, INT_MAX))); });
    connect(&job, &PrintJob::recordStarted, this, [this](qint64 record, qint64 count) {
        latestRecord_ = record;
        latestCount_ = count;
        // Only one showLatest is queued at a time; later records overwrite latestRecord_ and
        // latestCount_, so the queued call shows the newest one.
        if (!showQueued_) {
            showQueued_ = true;
            QMetaObject::invokeMethod(this, &PrintProgressWindow::showLatest, Qt::QueuedConnection);
        }
    });
    connect(this, &PrintProgressWindow::cancelRequested, &job, &PrintJob::cancel);
}

void PrintProgressWindow::showLatest()
{
    // The flag is cleared before showing so that the next recordStarted can queue another update.
    showQueued_ = false;
    setProgress(latestRecord_, latestCount_);
}

void PrintProgressWindow::setProgress(qint64 record, qint64 count)
{
    progressLabel_->setText(QStringLiteral("正在打印: ") + QString::number(record) + QLatin1Char('/')
                            + QString::number(count));
    progressLabel_->adjustSize();
    progressBar_->setMaximum(int(std::min<qint64>(count, INT_MAX)));
    progressBar_->setValue(int(std::min<qint64>(record, INT_MAX)));
}

QString PrintProgressWindow::labelText() const { return progressLabel_->text(); }
int PrintProgressWindow::barValue() const { return progressBar_->value(); }
int PrintProgressWindow::barMaximum() const { return progressBar_->maximum(); }

void PrintProgressWindow::mousePressEvent(QMouseEvent *event)
{
    // Stores the press point in window coordinates, the point of the face that then follows the
    // cursor.
    dragStart_ = event->position().toPoint();
    setCursor(Qt::SizeAllCursor);
}

void PrintProgressWindow::mouseMoveEvent(QMouseEvent *event)
{
    QPoint to = pos();
    // Only moves with the left button shift the window; other moves still run the clamp below at
    // the current position.
    if (event->buttons() & Qt::LeftButton)
        to += event->position().toPoint() - dragStart_;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Clamps to the screen's full geometry, not its available area, so the window may cover a task
    // bar.
    if (screen)
        to = ClampToScreen(to, size(), screen->geometry());
    if (to != pos())
        move(to);
}

void PrintProgressWindow::mouseReleaseEvent(QMouseEvent *) { unsetCursor(); }

} // namespace rz
