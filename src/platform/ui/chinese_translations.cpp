#include "platform/ui/chinese_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rz {

bool InstallChineseTranslations()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    static const QString kName = QStringLiteral("rz_qtbase_zh_CN");
    if (app->findChild<QTranslator *>(kName, Qt::FindDirectChildrenOnly))
        return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(kName);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace rz
