#pragma once

#include <QString>

namespace wittlet {

// Where the e-mail client's signature file is and in which format it is written. "0" in the path
// or the name means that no signature file is defined.
struct SignatureSettings {
    QString gSigFilePath = QStringLiteral("0");  // ends in the separator when chosen
    QString gSigFileName = QStringLiteral("0");
    bool gRtfFormat = false;  // set only when the settings are loaded
    bool htmlFormat = false;  // the same, for a name ending in .htm or .html

    bool defined() const
    {
        return gSigFilePath != QLatin1String("0") && gSigFileName != QLatin1String("0");
    }
    QString filePath() const { return gSigFilePath + gSigFileName; }
};

}  // namespace wittlet
