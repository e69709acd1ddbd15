#include "EndMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SafeSave.h"

namespace wittlet {
namespace {
// More than any end has to say; a larger file is not one of ours.
constexpr qint64 kMax = 1024 * 1024;

QByteArray readKept(const QString& path)
{
    // Only a regular file is read: a pipe in its place would block the start.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.read(kMax);
}
}  // namespace

QString EndMessages::fileName(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("last-end.txt"));
}

bool EndMessages::keep(const QString& dataDir, const QString& text)
{
    const QString path = fileName(dataDir);
    QByteArray bytes = readKept(path);
    if (!bytes.isEmpty()) bytes += "\n\n";
    bytes += text.toUtf8();
    QString reason;
    return saveWholeFile(path, bytes, &reason);
}

QString EndMessages::take(const QString& dataDir)
{
    const QString path = fileName(dataDir);
    const QByteArray bytes = readKept(path);
    if (QFileInfo(path).isFile()) QFile::remove(path);
    return QString::fromUtf8(bytes);
}

}  // namespace wittlet
