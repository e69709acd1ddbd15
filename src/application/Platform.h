#pragma once

#include <QString>

namespace wittlet {

class Clipboard;
class Desktop;
class Dialogs;
class ProcessControl;
class RandomSource;
class SettingsStore;
class Tray;

// What the program needs of the platform, handed to the application object at start. The real
// program passes the Qt implementations; tests pass scripted fakes and a temporary directory.
struct Platform {
    Dialogs& dialogs;
    Tray& tray;
    Clipboard& clipboard;
    ProcessControl& process;
    RandomSource& random;
    SettingsStore& settings;
    Desktop& desktop;
    QString programDir;
};

}  // namespace wittlet
