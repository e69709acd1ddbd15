// A core file reaching for widgets, ours and Qt's.
#include <QtWidgets/QWidget>

#include "widgets/MainWindow.h"
