#pragma once

#include <QSize>

class QWidget;

namespace wittlet {

// The width a window needs for its title to stand whole in the window manager's title bar: the
// caption in the window's font (title bars use about the system font) and room for the icon and
// the buttons beside it.
int titleWidth(const QWidget* window);

// A dialog's size given in twips is its least size: it grows to what its layout needs for its
// texts at the font and scale in use, and to a whole title.
QSize fittedSize(const QWidget* window, QSize least);

}  // namespace wittlet
