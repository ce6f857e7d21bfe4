#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/chinese_translations.h"
#include "platform/ui/qt_ui_services.h"
#include "shared/product.h"
#include "designer/ui/designer_window.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"

#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    rz::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RariZavezev"));
    QApplication::setApplicationDisplayName(rz::GetProductTitle());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    rz::installFontSubstitutions();
    rz::InstallChineseTranslations();
    rz::setUi(std::make_unique<rz::QtUiServices>());
    rz::ProgramFolder::seedFromShipped();
    QDir().mkpath(rz::ProgramFolder::rel(QStringLiteral("Temp")));

    // The designer is the first window the program has; start-up grows into login and main window.
    // The designer deletes itself when closed, so it must live on the heap.
    auto *designer = new rz::DesignerWindow;
    designer->show();
    // Until the main window hands units over, the printing window opens beside the designer.
    rz::InstallPrintingWindowPrintCommands();
    rz::ShowPrintingWindow();
    return app.exec();
}
