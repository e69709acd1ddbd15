#pragma once

#include <QIcon>

namespace wittlet {

// The program's two pictures: its own, and the one the tray and the window show while the
// change timer is off.
QIcon programIcon();
QIcon alternateIcon();

}  // namespace wittlet
