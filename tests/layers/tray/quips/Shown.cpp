// The quip collection reaching for the tray icon instead of announcing the quip it shows.
#include "tray/TrayIcon.h"
