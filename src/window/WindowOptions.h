#pragma once

#include <QString>

namespace wittlet {

// The window's stored options: shown in the task bar, started minimized, and its position in
// twips as last read or saved.
struct WindowOptions {
    bool gTaskBar = false;  // "Show Wittlet in TaskBar"; the settings' default turns it on
    QString gStartMin = QStringLiteral("0");
    double gVPos = 0;
    double gHPos = 0;
};

}  // namespace wittlet
