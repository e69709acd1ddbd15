#pragma once

#include <QString>

#include "platform/SettingsTable.h"

namespace wittlet {

// Where the e-mail client's signature file is and in which format it is written. "0" in the path
// or the name means that no signature file is defined.
struct SignatureSettings {
    QString gSigFilePath = noFile();  // ends in the separator when chosen
    QString gSigFileName = noFile();
    bool gRtfFormat = false;  // set only when the settings are loaded
    bool htmlFormat = false;  // the same, for a name ending in .htm or .html

    bool defined() const { return gSigFilePath != kNoFile && gSigFileName != kNoFile; }
    QString filePath() const { return gSigFilePath + gSigFileName; }
};

}  // namespace wittlet
