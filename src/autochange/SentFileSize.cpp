/*
 * Turns the sent-mail file's present size, or a mail folder's message count, into the text that
 * SentFileSize compares.
 */
#include "SentFileSize.h"

#include <QDir>
#include <QFileInfo>

#include "autochange/AutoChangeSettings.h"

namespace wittlet {

QString sentFileSizeText(qint64 bytes)
{
    // A non-negative number gets a leading space: 10240 gives " 10240", and -1 gives "-1".
    return (bytes >= 0 ? QStringLiteral(" ") : QString()) + QString::number(bytes);
}

std::optional<QString> measureSentFile(AutoChangeSettings& settings)
{
    if (settings.gSentFilePath == kNoFile || settings.gSentFileName == kNoFile) return std::nullopt;
    const QString path =
        QDir::fromNativeSeparators(settings.gSentFilePath + settings.gSentFileName);
    const QFileInfo file(path);
    // A folder is asked of sentFolder, which also remembers this path as a folder for the
    // wasFolder test below.
    if (file.isDir()) {
        const std::optional<int64_t> messages = settings.sentFolder.messages(path);
        if (!messages) return std::nullopt;
        return sentFileSizeText(*messages);
    }
    // A mail folder replaced by a file: the file's size is no count of messages.
    if (settings.sentFolder.wasFolder(path)) return std::nullopt;
    if (!file.isFile()) return std::nullopt;
    return sentFileSizeText(file.size());
}

}  // namespace wittlet
