#pragma once

#include <QIcon>

namespace wittlet {

// The program's two pictures: its own, and the one the tray and the window show while the
// change timer is off. Each is kPictureSide pixels square; an empty icon where the resource is
// missing or of another size.
inline constexpr int kPictureSide = 64;
QIcon programIcon();
QIcon alternateIcon();

}  // namespace wittlet
