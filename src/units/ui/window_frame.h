#pragma once
// What the small windows of the main window share: the product title as caption, the main
// window's icon, a place in the middle of the screen, and the header strip along the top.
class QLabel;
class QString;
class QWidget;

namespace rz {

// Caption, icon (mainWindow's, else the program's), no maximise or minimise box.
void SetUpSmallWindow(QWidget *window, QWidget *mainWindow);
// Puts the window in the middle of its screen; call once its size is known.
void CentreOnScreen(QWidget *window);
// The blue header strip with the window's heading ("用户管理", "密码修改").
QLabel *MakeHeaderStrip(const QString &heading, QWidget *parent);

} // namespace rz
