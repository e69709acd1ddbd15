#include "Icons.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace wittlet {

namespace {

// The pictures are kept in the resources as raw pixels (8-bit RGBA, row by row), made from the
// PNG files beside them by resources/pictures.sh. Reading a PNG costs the start about two
// milliseconds before the first picture shows: Qt lists its image-format plugins and sets up
// libpng, then decodes. Raw pixels are handed to QImage as they stand.
QIcon rawIcon(const QString& path)
{
    const QByteArray pixels = QResource(path).uncompressedData();
    if (pixels.size() != kPictureSide * kPictureSide * 4) return {};
    const QImage wrapped(reinterpret_cast<const uchar*>(pixels.constData()), kPictureSide,
                         kPictureSide, kPictureSide * 4, QImage::Format_RGBA8888);
    // The conversion makes an image of its own, in the format the screen draws: the bytes go.
    return QIcon(QPixmap::fromImage(wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

}  // namespace

QIcon programIcon()
{
    return rawIcon(QStringLiteral(":/icons/program.rgba"));
}

QIcon alternateIcon()
{
    return rawIcon(QStringLiteral(":/icons/alternate.rgba"));
}

}  // namespace wittlet
