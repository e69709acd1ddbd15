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

QString documentPath(const QString& fileName)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    if (QFileInfo::exists(beside)) return beside;
    const QString shared = QStandardPaths::locate(QStandardPaths::AppDataLocation, fileName);
    return shared.isEmpty() ? beside : shared;
}

}  // namespace wittlet
