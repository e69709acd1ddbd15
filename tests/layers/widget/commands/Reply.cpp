// The commands reaching for a widget: they run without a display.
#include "widgets/MainWindow.h"
