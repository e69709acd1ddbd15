#include "InstanceLock.h"

#include <QDir>

namespace wittlet {

QString instanceLockFileName(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("wittlet.lock"));
}

}  // namespace wittlet
