#pragma once

#include <QString>
#include <cstdint>

#include "autochange/MailFolderCount.h"

namespace wittlet {

// The automatic change's options and the sent-mail file it watches. The flags are the texts
// "1"/"0" as stored; "0" in the path or the name means no sent-mail file is defined.
struct AutoChangeSettings {
    QString gTimerEnable = QStringLiteral("0");
    QString gWatchSentFile = QStringLiteral("0");
    int32_t gTimeDelay = 60000;  // milliseconds
    QString gSentFilePath = QStringLiteral("0");
    QString gSentFileName = QStringLiteral("0");
    QString SentFileSize;  // last seen size, with a space where a sign would be; empty at first
    // A sent-mail folder's message count, kept between ticks so that a tick only stats it.
    MailFolderCount sentFolder;
};

}  // namespace wittlet
