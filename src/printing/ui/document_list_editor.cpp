#include "printing/ui/document_list_editor.h"

#include "platform/ui/guarded_handler.h"
#include "platform/ui_services.h"
#include "printing/document_list.h"
#include "printing/ui/list_editor_frame.h"
#include "printing/ui/printing_window.h"
#include "shared/document_list_table.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rz {

DocumentListEditor::DocumentListEditor(PrintingWindow *window) : QWidget(window), window_(window)
{
    SetUpListEditorWindow(this, "FormCYDJSZ");
    templateList_ = MakeEntryList(this, "List1");
    documentList_ = MakeEntryList(this, "List2");
    for (QListWidget *list : {templateList_, documentList_})
        list->setMinimumSize(160, 240);
    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *right = button("Command1", QStringLiteral(">"), QStringLiteral("增加到常用单据列表"));
    QPushButton *left = button("Command2", QStringLiteral("<"), QStringLiteral("从常用单据列表删除"));
    QPushButton *allRight = button("Command7", QStringLiteral(">>"), QStringLiteral("全部增加到常用单据列表"));
    QPushButton *allLeft = button("Command6", QStringLiteral("<<"), QStringLiteral("清空常用单据列表"));
    upButton_ = button("Command3", QStringLiteral("↑"), QStringLiteral("上移"));
    downButton_ = button("Command4", QStringLiteral("↓"), QStringLiteral("下移"));
    QPushButton *ok = button("Command8", QStringLiteral("确定"), QString());
    QPushButton *back = button("Command5", QStringLiteral("返回"), QString());
    setMoveButtonsEnabled(false);

    auto *moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    for (QPushButton *b : {right, left, allRight, allLeft})
        moveColumn->addWidget(b);
    moveColumn->addStretch();
    auto *orderColumn = new QVBoxLayout;
    orderColumn->addStretch();
    orderColumn->addWidget(upButton_);
    orderColumn->addWidget(downButton_);
    orderColumn->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("常用单据设置"), this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("单据列表"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("常用单据列表"), this), 1, 2);
    grid->addWidget(templateList_, 2, 0);
    grid->addLayout(moveColumn, 2, 1);
    grid->addWidget(documentList_, 2, 2);
    grid->addLayout(orderColumn, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    grid->addLayout(buttons, 3, 0, 1, 4);

    connect(right, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveRight); });
    connect(left, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveLeft); });
    connect(allRight, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveAllRight); });
    connect(allLeft, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveAllLeft); });
    connect(upButton_, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveUp); });
    connect(downButton_, &QPushButton::clicked, this, [this] { run(&TwoListChoice::moveDown); });
    connect(templateList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveRight); });
    connect(documentList_, &QListWidget::itemDoubleClicked, this, [this] { run(&TwoListChoice::moveLeft); });
    connect(templateList_, &QListWidget::itemClicked, this, [this] { setMoveButtonsEnabled(false); });
    connect(documentList_, &QListWidget::itemClicked, this, [this] { setMoveButtonsEnabled(true); });
    connect(ok, &QPushButton::clicked, this, Guarded(this, &DocumentListEditor::store));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    templateList_->installEventFilter(this);

    choice_ = OpenDocumentListChoice();
    showChoice();
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool DocumentListEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == templateList_ && event->type() == QEvent::FocusOut)
        setMoveButtonsEnabled(false);
    return QWidget::eventFilter(watched, event);
}

void DocumentListEditor::setMoveButtonsEnabled(bool enabled)
{
    upButton_->setEnabled(enabled);
    downButton_->setEnabled(enabled);
}

void DocumentListEditor::run(void (TwoListChoice::*step)())
{
    choice_.leftSelected = SelectedRow(templateList_);
    choice_.rightSelected = SelectedRow(documentList_);
    (choice_.*step)();
    showChoice();
}

void DocumentListEditor::showChoice()
{
    auto fill = [](QListWidget *list, const QStringList &entries, int selected) {
        ShowEntries(list, entries);
        if (selected >= 0) {
            const QSignalBlocker quiet(list);
            list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
        }
    };
    fill(templateList_, choice_.left, choice_.leftSelected);
    fill(documentList_, choice_.right, choice_.rightSelected);
}

void DocumentListEditor::store()
{
    try {
        StoreFrequentDocuments(choice_.right);
    } catch (const AppError &e) {
        // The former list stays whole, and the editor stays open with the user's choice.
        showFailure(e, QStringLiteral("操作失败！"));
        return;
    }
    if (window_)
        window_->setDocumentList(choice_.right);
    close();
}

DocumentListEditor *ShowDocumentListEditor(PrintingWindow &window)
{
    DocumentListEditor *editor = nullptr;
    // A closed editor waits for its deletion hidden; only an open one is brought back.
    for (DocumentListEditor *open : window.findChildren<DocumentListEditor *>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = new DocumentListEditor(&window);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace rz
