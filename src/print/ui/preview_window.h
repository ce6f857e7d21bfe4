#pragma once
// The preview window FormDYYL: the page the print job would print for the printing window's
// current contents, drawn once at real size (millimetres through the screen's dots per inch).
// Scroll bars move the canvas when the page is larger than the screen; a right click on the
// page offers 打印 (closes the preview, then asks the printing window to print) and 退出.
#include "print/field_renderer.h"
#include "print/preview_page.h"

#include <QWidget>

class QLabel;
class QMenu;
class QScrollBar;

namespace rz {

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // `background` is the template's background copy (Temp's tazu.jpg), "" for none. `dpi` is
    // the screen's unless given.
    explicit PreviewWindow(const RenderDocument &doc, const QString &background = {}, double dpi = 0,
                           QWidget *parent = nullptr);

    const PreviewPage &page() const { return page_; }
    QLabel *canvas() const { return pagePicture_; }
    QMenu *popupMenu() const { return popup_; }

signals:
    // 打印 from the pop-up, sent after the preview has closed.
    void printRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBars();
    void scrollCanvas();

    PreviewPage page_;
    int caption_ = 0;
    QLabel *pagePicture_ = nullptr;
    QScrollBar *verticalScroll_ = nullptr;   // VScroll1
    QScrollBar *horizontalScroll_ = nullptr; // HScroll1
    QMenu *popup_ = nullptr;
};

// The background copy the printing window keeps for the preview.
QString PreviewBackgroundPath();

} // namespace rz
