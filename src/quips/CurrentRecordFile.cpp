#include "CurrentRecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SafeSave.h"

namespace wittlet::CurrentRecordFile {

QString path(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("current.txt"));
}

std::optional<int32_t> read(const QString& dataDir, QString* problem)
{
    // Checked before the file is opened: opening a pipe waits for a writer.
    const QFileInfo info(path(dataDir));
    if (info.exists() && !info.isFile()) {
        if (problem)
            *problem = info.isDir() ? QStringLiteral("It is a directory")
                                    : QStringLiteral("It is not a regular file");
        return std::nullopt;
    }
    QFile file(path(dataDir));
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem && info.exists()) *problem = file.errorString();
        return std::nullopt;
    }
    // A record number is a few digits; anything longer is not one of ours.
    bool ok = false;
    const int32_t record = file.read(32).trimmed().toInt(&ok);
    if (!ok || record < 1) return std::nullopt;
    return record;
}

bool write(const QString& dataDir, int32_t record, QString* reason)
{
    QString why;
    const bool saved = saveWholeFile(path(dataDir), QByteArray::number(record) + '\n', &why);
    if (reason) *reason = why;
    return saved;
}

void update(const QString& dataDir, int32_t record)
{
    if (record < 1 || !QFile::exists(path(dataDir)) || read(dataDir) == record) return;
    write(dataDir, record);
}

}  // namespace wittlet::CurrentRecordFile
