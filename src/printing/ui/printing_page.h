#pragma once
// The printing window's page (Picture3): the paper at its size, its background and picture
// fields painted on it, and one input control per field, built from the document model and
// kept in step with it. Controls are views: what the user types goes into the model, and what
// the model changes comes back to the controls.
#include "shared/ui/paper_frame.h"
#include "shared/ui/screen_twips.h"

#include <QHash>
#include <QImage>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace rz {

class PrintingDocument;

class PrintingPage : public PaperSheet {
    Q_OBJECT
public:
    PrintingPage(PrintingDocument &doc, QWidget *parent);
    ~PrintingPage() override;

    // The background stretched over the page (a file that is no picture leaves the plain colour).
    void paintBackground(const QString &path);
    // A picture field's JPEG stretched over the field's box; false when it could not be loaded.
    bool paintPictureField(int id, const QString &path);
    void clearDrawing();
    bool hasBackground() const { return !background_.isNull(); }

    // Rebuilds every field control from the model (after a load or a clear).
    void rebuildControls();

    // The controls of field id (nullptr when its kind shows none).
    QPlainTextEdit *fieldBox(int id) const { return boxes_.value(id); }
    QComboBox *listBox(int id) const { return lists_.value(id); }
    QPushButton *listButton(int id) const { return listButtons_.value(id); }
    QCheckBox *tickBox(int id) const { return ticks_.value(id); }
    // The "…" of list fields is enabled only while the list editor is there to open.
    void setListEditorAvailable(bool available);

signals:
    // Right button released on the page: the pop-up menu.
    void menuRequested(const QPoint &globalPos);
    // The "…" of a list field.
    void listEditorRequested(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // At least one pixel wide and high.
    QRect pixelRect(Twips left, Twips top, Twips width, Twips height) const;
    void removeControls();
    void showField(int id);
    bool fieldKeyFilter(int id, QPlainTextEdit *box, QKeyEvent *event);

    PrintingDocument &doc_;
    QImage background_;
    QList<QPair<TwipsRect, QImage>> pictures_;
    QPixmap cache_;
    QHash<int, QPlainTextEdit *> boxes_;
    QHash<int, QComboBox *> lists_;
    QHash<int, QPushButton *> listButtons_;
    QHash<int, QCheckBox *> ticks_;
    QHash<QObject *, int> idOf_;
    int mouseEntered_ = -1; // amount field a mouse press is entering
    bool syncing_ = false;
    bool listEditorAvailable_ = false;
};

} // namespace rz
