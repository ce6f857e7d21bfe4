/*
 * Draws picture fields from JPEG files stretched over the field box, and draws the author field as
 * a small title line over an address line.
 */
#include "print/picture_field.h"

#include "print/print_surface.h"
#include "print/render_error.h"
#include "shared/jpeg_file.h"

#include <QFileInfo>
#include <QImage>

namespace rz {

void DrawPictureField(PrintSurface &s, const FieldDraw &f, const QString &path)
{
    if (!QFileInfo::exists(path) || !IsJpegFile(path))
        return;
    // Read afresh for every copy: the file is the picture the window holds now.
    QImage picture;
    if (!picture.load(path, "JPEG") || picture.isNull())
        throw RenderError(RenderErrorNumber::InvalidPicture, QStringLiteral("无效图片"));
    s.paintPicture(picture, f.left, f.boxTop(), f.width, f.height);
}

void DrawAuthorField(PrintSurface &s, const FieldDraw &f, const QString &title, const QString &address)
{
    s.setFontSize(5.5);
    s.print(title);
    s.setFontSize(8.5);
    // The address line goes back to the field's left edge, passed through RoundTenth with the
    // field's mode.
    s.penX = RoundTenth(f.left, f.mode);
    s.print(address);
}

} // namespace rz
