// Builds one shipped database file from a schema text: rz_mkshipped <schema.sql> <out file>.
// The file is keyed like every database of the program.
#include "platform/program_folder.h"
#include "platform/sql_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: rz_mkshipped <schema.sql> <out file>\n");
        return 2;
    }
    const QString schemaPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // The installation settings (database password) of the folder being built: the parent
    // of the data/ or Template/ folder the file goes into.
    const qsizetype cut =
        std::max(outPath.lastIndexOf(QLatin1String("/data/")), outPath.lastIndexOf(QLatin1String("/Template/")));
    rz::ProgramFolder::setOverride(cut > 0 ? outPath.left(cut) : QFileInfo(outPath).absolutePath());

    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QFile::remove(outPath);
    try {
        auto conn = rz::SqlConnection::create(outPath);
        QString text = QString::fromUtf8(schema.readAll());
        QStringList statements;
        QString current;
        for (const QString &line : text.split(u'\n')) {
            if (line.trimmed().startsWith(QLatin1String("--")))
                continue;
            current += line + u'\n';
            if (line.trimmed().endsWith(u';')) {
                statements << current;
                current.clear();
            }
        }
        conn->beginTransaction();
        for (const QString &s : statements)
            conn->execute(s.trimmed());
        conn->commit();
    } catch (const rz::DbError &e) {
        std::fprintf(stderr, "%s: error %d: %s\n", argv[2], e.number(), qPrintable(e.description()));
        QFile::remove(outPath);
        return 1;
    }
    return 0;
}
