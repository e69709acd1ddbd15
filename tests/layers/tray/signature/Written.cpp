// The signature writer reaching for the tray icon instead of announcing the write.
#include "tray/TrayIcon.h"
