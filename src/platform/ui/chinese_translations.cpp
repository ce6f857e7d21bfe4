#include "platform/ui/chinese_translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rz {

namespace {

// LC_ALL outweighs every other setting of the session; what it was, while it is overridden.
struct SessionLocale {
    bool overridden = false;
    bool wasSet = false;
    QByteArray value;
};

SessionLocale &sessionLocale()
{
    static SessionLocale saved;
    return saved;
}

} // namespace

void PrepareChineseSystemLocale()
{
    SessionLocale &saved = sessionLocale();
    if (saved.overridden)
        return;
    saved = {true, qEnvironmentVariableIsSet("LC_ALL"), qgetenv("LC_ALL")};
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

bool InstallChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    SessionLocale &saved = sessionLocale();
    if (saved.overridden) {
        (void)QLocale::system(); // read while the setting is still Chinese
        if (saved.wasSet)
            qputenv("LC_ALL", saved.value);
        else
            qunsetenv("LC_ALL");
        saved = {};
    }
    return InstallChineseTranslations();
}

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
