/*
 * Builds the file paths of a per-window scratch folder under ScratchFolderPath: a background
 * picture, one picture per field id, and copies kept under their own file names. The designer and
 * the printing window each get one function-local instance with its own subfolder. owns tells
 * whether a path lies directly in that folder. deleteFieldPictures removes the numbered pictures
 * up to highestPictureId.
 */
#include "document/scratch_pictures.h"

#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rz {

ScratchPictures::ScratchPictures(QString windowFolder) : sub_(std::move(windowFolder)) {}

QString ScratchPictures::folder() const { return ScratchFolderPath() + QLatin1Char('/') + sub_; }

// mkpath also creates any missing parent folders and returns true when the folder already exists.
bool ScratchPictures::ensureFolder() const { return QDir().mkpath(folder()); }

QString ScratchPictures::backgroundPath() const { return folder() + QStringLiteral("/tazu.jpg"); }

QString ScratchPictures::fieldPicturePath(int id) const
{
    return folder() + QLatin1Char('/') + QString::number(id) + QStringLiteral(".jpg");
}

QString ScratchPictures::copyPathFor(const QString &fileName) const { return folder() + QLatin1Char('/') + fileName; }

bool ScratchPictures::owns(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    const QString dir = QDir::cleanPath(fi.absolutePath());
    const QString mine = QDir::cleanPath(QFileInfo(folder()).absoluteFilePath());
    // Only a file directly inside the folder counts; a file in a subfolder has another parent and
    // fails the comparison.
    return dir == mine && !fi.fileName().isEmpty() && fi.fileName() != QStringLiteral("..");
}

void ScratchPictures::deleteFieldPictures()
{
    // Every id from 0 through highestPictureId is tried, and the counter then starts again at 0.
    for (int i = 0; i <= highestPictureId; ++i) {
        const QString p = fieldPicturePath(i);
        if (QFileInfo::exists(p))
            QFile::remove(p);
    }
    highestPictureId = 0;
}

ScratchPictures &DesignerScratch()
{
    static ScratchPictures s(QStringLiteral("designer"));
    return s;
}

ScratchPictures &PrintingScratch()
{
    static ScratchPictures s(QStringLiteral("printing"));
    return s;
}

} // namespace rz
