#pragma once

#include <QString>

namespace wittlet {

// A message in a box of the desktop's own, for a failure before Qt's widgets can be had (the
// window module does not load: it may be Qt Gui or Widgets itself that is missing). The box is a
// program of the desktop's, the first found on PATH of: kdialog on KDE, zenity, kdialog, and
// xmessage on an X display. Only where a display is there (DISPLAY or WAYLAND_DISPLAY); waits
// until the user closes the box. Returns whether a box was shown.
bool showDesktopMessage(const QString& title, const QString& text);

}  // namespace wittlet
