#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>

#include "autochange/MailFolderCount.h"
#include "platform/SettingsTable.h"

namespace wittlet {

// The automatic change's options and the sent-mail file it watches. The flags are the texts
// "1"/"0" as stored; "0" in the path or the name means no sent-mail file is defined.
struct AutoChangeSettings {
    QString gTimerEnable = QStringLiteral("0");
    QString gWatchSentFile = QStringLiteral("0");
    int32_t gTimeDelay = 60000;  // milliseconds
    QString gSentFilePath = noFile();
    QString gSentFileName = noFile();
    QString SentFileSize;  // last seen size, with a space where a sign would be; empty at first

    // The change timer's interval for a delay: the delay as stored, but never under a second.
    // A hand-edited TimeDelay of 1 would otherwise rewrite and flush the signature file dozens
    // of times a second; the dialog itself refuses anything under 0.2 minutes.
    static constexpr int32_t kShortestInterval = 1000;
    static int32_t timerInterval(int32_t delay) { return std::max(delay, kShortestInterval); }
    // A sent-mail folder's message count, kept between ticks so that a tick only stats it.
    MailFolderCount sentFolder;
};

}  // namespace wittlet
