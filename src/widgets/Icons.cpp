#include "Icons.h"

#include <QImageReader>
#include <QPixmap>

namespace wittlet {

namespace {

// The pictures are PNG files in the resources, and Qt reads PNG itself. A QIcon made from the
// path would first ask every image-format plugin whether it can read the file, loading each
// plugin and its libraries: about two milliseconds of a start that shows the window as soon as
// it can. Naming the format skips that question.
QIcon pngIcon(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

QIcon programIcon()
{
    return pngIcon(QStringLiteral(":/icons/program.png"));
}

QIcon alternateIcon()
{
    return pngIcon(QStringLiteral(":/icons/alternate.png"));
}

}  // namespace wittlet
