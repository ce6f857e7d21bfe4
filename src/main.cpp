#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RariZavezev"));
    rz::installFontSubstitutions();
    rz::setUi(std::make_unique<rz::QtUiServices>());
    rz::ProgramFolder::seedFromShipped();

    QLabel placeholder(QStringLiteral("岚木打印助手V4.48"));
    placeholder.setObjectName(QStringLiteral("placeholder"));
    placeholder.resize(400, 120);
    placeholder.show();
    return app.exec();
}
