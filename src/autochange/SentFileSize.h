#pragma once

#include <QString>
#include <optional>

namespace wittlet {

struct AutoChangeSettings;

// A size as SentFileSize holds it: a space where a minus sign would be, then the digits
// (10240 bytes are " 10240"). Sizes are compared as these texts.
QString sentFileSizeText(qint64 bytes);

// The present size of the sent-mail file in that form; nothing when no sent-mail file is
// defined or the file is missing.
std::optional<QString> measureSentFile(const AutoChangeSettings& settings);

}  // namespace wittlet
