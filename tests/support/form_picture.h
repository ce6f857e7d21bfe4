#pragma once
// A picture that looks like a scanned waybill, for the tests that need a form behind the fields:
// a red frame, ruled rows split down the middle, a title and the row captions on off-white paper.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace rz::test {

inline QImage formPicture(int width = 1300, int height = 720)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(250, 246, 236));
    QPainter p(&img);
    p.setPen(QPen(QColor(200, 60, 60), 3));
    p.drawRect(20, 20, width - 40, height - 40);
    p.setPen(QPen(QColor(200, 60, 60), 2));
    for (int y = 120; y < height - 20; y += 90)
        p.drawLine(20, y, width - 20, y);
    p.drawLine(width / 2, 120, width / 2, height - 20);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(36);
    p.setFont(f);
    p.drawText(QRect(20, 30, width - 40, 80), Qt::AlignCenter, QStringLiteral("快 递 运 单"));
    f.setPixelSize(22);
    p.setFont(f);
    const char *captions[] = {"寄件人", "收件人", "地址", "电话", "物品", "金额"};
    for (int i = 0; i < 6; ++i)
        p.drawText(30, 150 + 90 * i, QString::fromUtf8(captions[i]));
    p.end();
    return img;
}

// The picture as JPEG bytes, as a template stores it.
inline QByteArray formPictureJpeg(int width = 1300, int height = 720)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    formPicture(width, height).save(&buf, "JPG");
    return bytes;
}

// The picture written as a JPEG file at path; returns path.
inline QString saveFormPicture(const QString &path)
{
    if (!formPicture().save(path, "JPG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace rz::test
