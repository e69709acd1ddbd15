#include "DataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/SettingsStore.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct DataDirMoveText {
    Q_DECLARE_TR_FUNCTIONS(DataDirMove)
};
}  // namespace

namespace {
const QString kFolder = QStringLiteral("Wittlet");
}

QString pathSeparator()
{
    return QString(QDir::separator());
}

QString withTrailingSeparator(const QString& dir)
{
    return dir.endsWith(pathSeparator()) ? dir : dir + pathSeparator();
}

QString perUserDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(QDir(base).filePath(kFolder));
}

QString programDir()
{
    return programDirFor(QCoreApplication::applicationDirPath());
}

QString programDirFor(const QString& executableDir)
{
    const QString exeDir = QDir::toNativeSeparators(executableDir);
    // An installed program shares its bin directory with every other program of the prefix,
    // and writable or not (a prefix in the home, root's /usr/local) that is no place for a
    // user's collection. Only a copy without the installed layout beside it keeps its data.
    const bool installed =
        QFileInfo(QDir(executableDir).filePath(QStringLiteral("../share/wittlet"))).isDir();
    if (!installed && QFileInfo(exeDir).isWritable()) return exeDir;
    const QString data = perUserDataDir();
    QDir().mkpath(data);
    return data;
}

DataDirMove moveDoubledDataDir(const QString& dataDir, SettingsStore* settings)
{
    DataDirMove result;
    result.to = QDir::toNativeSeparators(dataDir);
    result.from = QDir::toNativeSeparators(QDir(dataDir).filePath(kFolder));
    QDir from(result.from);
    if (!QFileInfo(result.from).isDir()) return result;
    const QStringList names = from.entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString target = QDir(dataDir).filePath(name);
        // A rename in one folder tree moves the file whole or not at all; it is never written
        // over a file of the new place (the check and the rename are both ours: nothing else
        // runs on the data directory while its lock is held).
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink() &&
            QFile::rename(from.filePath(name), target))
            result.moved << name;
        else
            result.left << name;
    }
    // Only an empty folder goes; subfolders and whatever stayed keep it.
    QDir(dataDir).rmdir(kFolder);

    if (settings && settings->read(Setting::FieldsFilePath) == withTrailingSeparator(result.from) &&
        result.moved.contains(settings->read(Setting::FieldsFileName))) {
        settings->write(Setting::FieldsFilePath, withTrailingSeparator(result.to));
        settings->sync();
    }
    return result;
}

QString DataDirMove::message() const
{
    QString text;
    if (!moved.isEmpty())
        text += DataDirMoveText::tr(
                    "Wittlet now keeps its files in %1. These were moved there from "
                    "%2: %3.")
                    .arg(to, from, moved.join(QStringLiteral(", ")));
    if (!left.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        text += DataDirMoveText::tr(
                    "These files were left in %1, because %2 already holds files of "
                    "the same names: %3.")
                    .arg(from, to, left.join(QStringLiteral(", ")));
    }
    return text;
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
