/*
 * Shows a print preview page in its own fixed-size window. The constructor draws the page once
 * with DrawPreviewPage and puts the image in a QLabel. It takes the window's size, position and
 * scroll bars from ComputePreviewLayout. Scrolling then moves only the label, through
 * PreviewCanvasLeft and PreviewCanvasTop. A right button release on the label opens the pop-up,
 * whose 打印 closes the window before signalling.
 */
#include "print/ui/preview_window.h"

#include "platform/notice.h"
#include "platform/pixels.h"
#include "platform/ui_services.h"
#include "print/window_geometry.h"
#include "shared/product.h"
#include "shared/ui/mouse_wheel_hook.h"
#include "document/scratch_pictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace rz {

namespace {
// Space kept free below the window; it is converted to pixels at the design rate before it reaches
// the layout.
constexpr int kBottomReserveTwips = 500;
} // namespace

// The file lives in the printing scratch folder.
QString PreviewBackgroundPath() { return PrintingScratch().folder() + QStringLiteral("/tazu.jpg"); }

PreviewWindow::PreviewWindow(const RenderDocument &doc, const QString &background, double dpi, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormDYYL"));
    // With this attribute, close() hands the window to deleteLater, so the window does not outlive
    // being closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetProductTitle());
    setWindowIcon(QApplication::windowIcon());

    QScreen *screen = QGuiApplication::primaryScreen();
    // A dpi of zero or below means the primary screen's logical dots per inch, or 96 when there is
    // no screen.
    if (dpi <= 0)
        dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // The title bar height from the style is taken off the client height and passed to both the
    // layout and the canvas top.
    caption_ = style()->pixelMetric(QStyle::PM_TitleBarHeight);

    QApplication::setOverrideCursor(Qt::BusyCursor);
    // A background path that does not name an existing file draws the page without a background.
    page_ = DrawPreviewPage(doc, dpi, QFileInfo::exists(background) ? background : QString());
    QApplication::restoreOverrideCursor();

    pagePicture_ = new QLabel(this);
    pagePicture_->setObjectName(QStringLiteral("Picture3"));
    pagePicture_->setPixmap(QPixmap::fromImage(page_.image));
    pagePicture_->resize(page_.image.size());
    pagePicture_->move(0, 0);
    // The filter catches the label's mouse releases for the pop-up.
    pagePicture_->installEventFilter(this);

    verticalScroll_ = new QScrollBar(Qt::Vertical, this);
    verticalScroll_->setObjectName(QStringLiteral("VScroll1"));
    horizontalScroll_ = new QScrollBar(Qt::Horizontal, this);
    horizontalScroll_->setObjectName(QStringLiteral("HScroll1"));
    for (QScrollBar *bar : {verticalScroll_, horizontalScroll_}) {
        // The bars' values stay within 0 to 100 and are passed unchanged to the canvas placement
        // functions.
        bar->setRange(0, 100);
        bar->setPageStep(5);
        bar->setFocusPolicy(Qt::StrongFocus);
        // Moved on change only, not while the thumb is dragged.
        bar->setTracking(false);
        connect(bar, &QScrollBar::valueChanged, this, &PreviewWindow::scrollCanvas);
        WatchWheelBarFocus(bar);
    }

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("LMYLXT"));
    QAction *print = popup_->addAction(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("LMYLDY"));
    popup_->addSeparator()->setObjectName(QStringLiteral("LMYLNULL"));
    QAction *quit = popup_->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("LMYLTC"));
    connect(print, &QAction::triggered, this, [this] {
        // close() only schedules the deletion, so the signal is still emitted from a live object.
        close();
        // The preview is gone before the print job asks its question.
        emit printRequested();
    });
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // With no screen, a 1920 × 1080 area is assumed.
    const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const PreviewLayout layout = ComputePreviewLayout(page_.image.size(), screenRect, caption_,
                                                      ToPixels(Twips(kBottomReserveTwips), DesignTwipsPerPixel));
    horizontalScroll_->setVisible(layout.horizontalBar);
    verticalScroll_->setVisible(layout.verticalBar);
    // The window manager adds the caption; the client area is the rest.
    setFixedSize(layout.window.width(), layout.window.height() - caption_);
    move(layout.window.topLeft());
    // This runs after visibility is set, because each bar's length depends on whether the other
    // bar is shown.
    layoutBars();

    // A drawing that failed says so while the window loads; it opens with the partial page.
    if (page_.failed())
        ui().message(FailureText(page_.errorNumber, page_.errorDescription, QStringLiteral("操作失败！")),
                     QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}

void PreviewWindow::layoutBars()
{
    // Each bar takes its thickness from its size hint. The vertical bar hugs the right edge and
    // the horizontal bar the bottom, each shortened by the other's thickness when that one is
    // visible. Both are then raised above the label that covers the client area.
    const int barW = verticalScroll_->sizeHint().width();
    const int barH = horizontalScroll_->sizeHint().height();
    verticalScroll_->setGeometry(width() - barW, 0, barW, height() - (horizontalScroll_->isVisible() ? barH : 0));
    horizontalScroll_->setGeometry(0, height() - barH, width() - (verticalScroll_->isVisible() ? barW : 0), barH);
    verticalScroll_->raise();
    horizontalScroll_->raise();
}

void PreviewWindow::scrollCanvas()
{
    // The caption height is added back so the height matches the window height the layout worked
    // with.
    const int windowHeight = height() + caption_;
    pagePicture_->move(PreviewCanvasLeft(width(), pagePicture_->width(), horizontalScroll_->value()),
                       PreviewCanvasTop(windowHeight, pagePicture_->height(), caption_, verticalScroll_->value()));
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a right button release on the label is handled, and that event is then consumed; every
    // other event goes on as usual.
    if (watched == pagePicture_ && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            popup_->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rz
