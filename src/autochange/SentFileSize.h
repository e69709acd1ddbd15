#pragma once

#include <QString>
#include <optional>

namespace wittlet {

struct AutoChangeSettings;

// A size as SentFileSize holds it: a space where a minus sign would be, then the digits
// (10240 bytes are " 10240"). Sizes are compared as these texts.
QString sentFileSizeText(qint64 bytes);

// The present size of the sent-mail file in that form; nothing when no sent-mail file is
// defined or the file is missing. A Maildir or MH folder in place of the file gives its number
// of messages, so a message added to it counts as the growth of a file; any other folder, a
// folder that cannot be read, and a file found where the folder was count as missing.
std::optional<QString> measureSentFile(AutoChangeSettings& settings);

}  // namespace wittlet
