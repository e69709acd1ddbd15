#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace wittlet {

// The sixteen signature fields and the quip flag in memory, and where the fields file is. The
// flags are texts: "1" means enabled, any other text (normally "0") not. Fields are numbered
// from 1, as the window and the fields file number them.
struct Fields {
    static constexpr int kCount = 16;

    std::array<QString, kCount> gFieldText;
    std::array<QString, kCount> gFieldEnabled;
    QString gQuipEnabled;
    QString gFieldsFilePath;  // ends in the separator
    QString gFieldsFileName;

    int16_t LineNo = 0;    // items counted by the last read of a fields file (8, 17 or the count)
    QString IfFileExists;  // name found by the last existence test, or empty

    QString& text(int n) { return gFieldText[size_t(n - 1)]; }
    const QString& text(int n) const { return gFieldText[size_t(n - 1)]; }
    QString& enabled(int n) { return gFieldEnabled[size_t(n - 1)]; }
    const QString& enabled(int n) const { return gFieldEnabled[size_t(n - 1)]; }
    bool isEnabled(int n) const { return enabled(n) == QLatin1String("1"); }
    bool quipEnabled() const { return gQuipEnabled == QLatin1String("1"); }
    QString filePath() const { return gFieldsFilePath + gFieldsFileName; }
};

}  // namespace wittlet
