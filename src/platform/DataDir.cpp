#include "DataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wittlet {

QString pathSeparator()
{
    return QString(QDir::separator());
}

QString withTrailingSeparator(const QString& dir)
{
    return dir.endsWith(pathSeparator()) ? dir : dir + pathSeparator();
}

QString programDir()
{
    const QString exeDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (QFileInfo(exeDir).isWritable()) return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir::toNativeSeparators(data);
}

QStringList documentDirs()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    QStringList dirs{exeDir.path(),
                     QDir::cleanPath(exeDir.filePath(QStringLiteral("../share/wittlet")))};
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString dir = QDir(data).filePath(QStringLiteral("wittlet"));
        if (!dirs.contains(dir)) dirs << dir;
    }
    return dirs;
}

}  // namespace wittlet
