/*
 * Holds the helpers the small windows share. `SetUpSmallWindow` sets caption, icon and frame
 * flags, `CentreOnScreen` places a sized window in the middle of its screen's free area, and
 * `MakeHeaderStrip` builds the styled heading label.
 */
#include "units/ui/window_frame.h"

#include "shared/product.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace rz {

void SetUpSmallWindow(QWidget *window, QWidget *mainWindow)
{
    window->setWindowTitle(GetProductTitle());
    window->setWindowIcon(mainWindow ? mainWindow->windowIcon() : QApplication::windowIcon());
    // Setting window flags re-parents the widget and hides it if it is visible, so this belongs
    // before the window is shown.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

void CentreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the window is shown, the frame geometry may not include decorations, so each
    // dimension takes the larger of the frame and client sizes.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

QLabel *MakeHeaderStrip(const QString &heading, QWidget *parent)
{
    auto *strip = new QLabel(heading, parent);
    strip->setObjectName(QStringLiteral("HeaderStrip"));
    QFont font = strip->font();
    font.setPointSizeF(14);
    font.setBold(true);
    strip->setFont(font);
    strip->setMargin(8);
    strip->setAutoFillBackground(true);
    // The object-name selector keeps the blue style on this strip and off any other label.
    strip->setStyleSheet(QStringLiteral("QLabel#HeaderStrip { background: #3a6ea5; color: white; }"));
    return strip;
}

} // namespace rz
