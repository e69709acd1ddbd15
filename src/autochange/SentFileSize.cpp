#include "SentFileSize.h"

#include <QDir>
#include <QFileInfo>

#include "autochange/AutoChangeSettings.h"

namespace wittlet {

QString sentFileSizeText(qint64 bytes)
{
    return (bytes >= 0 ? QStringLiteral(" ") : QString()) + QString::number(bytes);
}

std::optional<QString> measureSentFile(const AutoChangeSettings& settings)
{
    if (settings.gSentFilePath == QLatin1String("0") ||
        settings.gSentFileName == QLatin1String("0"))
        return std::nullopt;
    const QFileInfo file(
        QDir::fromNativeSeparators(settings.gSentFilePath + settings.gSentFileName));
    if (!file.isFile()) return std::nullopt;
    return sentFileSizeText(file.size());
}

}  // namespace wittlet
