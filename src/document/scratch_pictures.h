#pragma once
// Scratch copies of a template's pictures while a window works on it. Each window has a folder
// of its own under Temp/ (Temp/designer/, Temp/printing/) and its own highest-picture count,
// so the designer and the printing window never overwrite or delete each other's files.
#include <QString>

namespace rz {

class ScratchPictures {
public:
    // `windowFolder` is the sub-folder name below Temp/, e.g. "designer".
    explicit ScratchPictures(QString windowFolder);

    // Absolute folder path (created on demand by ensureFolder()).
    QString folder() const;
    bool ensureFolder() const;
    // The background of the template last loaded: <folder>/tazu.jpg.
    QString backgroundPath() const;
    // The picture of picture field `id`: <folder>/<id>.jpg.
    QString fieldPicturePath(int id) const;
    // A copy of a chosen file kept under its own file name: <folder>/<fileName>.
    QString copyPathFor(const QString &fileName) const;
    // True when `path` names a file directly inside this window's folder (no other place).
    bool owns(const QString &path) const;

    // Highest id of a picture field drawn or loaded; bounds deleteFieldPictures().
    int highestPictureId = 0;
    void raiseHighest(int id)
    {
        if (id > highestPictureId)
            highestPictureId = id;
    }
    // Deletes <folder>/0.jpg .. <highestPictureId>.jpg that exist, then sets the count to 0.
    void deleteFieldPictures();

private:
    QString sub_;
};

// The two windows' scratch areas.
ScratchPictures &DesignerScratch();
ScratchPictures &PrintingScratch();

} // namespace rz
