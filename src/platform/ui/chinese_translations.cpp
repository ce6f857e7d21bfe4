/*
 * Forces a Chinese locale on Qt in two steps that share one SessionLocale record.
 * PrepareChineseSystemLocale sets LC_ALL before the application object exists and records the
 * prior value. InstallChineseLocale, called afterwards, sets the default locale, restores LC_ALL
 * and installs the translators. Only InstallChineseLocale clears the record, so a second Prepare
 * before it does nothing.
 */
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
    // True from Prepare until Install puts the setting back, so the forced value is never saved as
    // the session's own.
    bool overridden = false;
    bool wasSet = false;
    QByteArray value;
};

SessionLocale &sessionLocale()
{
    static SessionLocale saved;
    return saved;
}

// What Qt's own catalogue lacks: the type names its file dialog gives folders and drives (it
// has them only under the dialog's older context).
class FileTypeNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("驱动器");
        return {};
    }
    // A QTranslator with no file loaded counts as empty; this one says otherwise, since its texts
    // come from code.
    bool isEmpty() const override { return false; }
};

} // namespace

void PrepareChineseSystemLocale()
{
    SessionLocale &saved = sessionLocale();
    if (saved.overridden)
        return;
    // wasSet tells an empty LC_ALL from an absent one, so the restore can unset it rather than set
    // it empty.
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
    // The main translator's object name marks an earlier success. The file-type translator is
    // looked up by its own name, because a failed load leaves it installed while the main one is
    // deleted.
    if (app->findChild<QTranslator *>(kName, Qt::FindDirectChildrenOnly))
        return true;
    static const QString kFileTypesName = QStringLiteral("rz_file_types_zh_CN");
    if (!app->findChild<QTranslator *>(kFileTypesName, Qt::FindDirectChildrenOnly)) {
        auto *fileTypes = new FileTypeNames(app);
        fileTypes->setObjectName(kFileTypesName);
        QCoreApplication::installTranslator(fileTypes);
    }
    auto *translator = new QTranslator(app);
    translator->setObjectName(kName);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted before it is installed, so a later call tries the load again.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace rz
