#pragma once

#include <QMargins>
#include <QRect>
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

// The room a window's frame takes around its inside: the real frame once the window system has
// framed the window; before that, a title bar as tall as titleWidth assumes its buttons and thin
// borders, kept free both before the inside and beyond it, as the frame may go either way.
QMargins frameMargins(const QWidget* window);

// The place of a window's inside that keeps the window, frame and all, wholly within the room
// (the screen's available area): its size shrinks to the room, though not below the window's
// least size, and its place moves in by as little as it takes. A window larger than the room
// even at its least size shows its top left corner, with the title bar and the menus.
QRect keptWithin(QRect inside, QSize least, QMargins frame, QRect room);

// Every window of the program opens wholly on the screen it is on: the screen that holds the
// middle of the wanted place of its inside, else the window's own. The window takes that place
// and size, moved and shrunk only as far as keptWithin needs, whatever the stored place, the
// scale or the font.
void placeOnScreen(QWidget* window, QRect inside);

// The same for a window whose stored place is its frame's corner (the main window): the window
// manager puts the frame there, so the frame is moved, not the inside.
void placeFrameOnScreen(QWidget* window, QPoint frameCorner);

}  // namespace wittlet
