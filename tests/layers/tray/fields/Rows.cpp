// The fields reaching for the tray icon.
#include "tray/TrayIcon.h"
