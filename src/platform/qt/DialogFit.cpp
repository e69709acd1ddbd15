#include "DialogFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace wittlet {

int titleWidth(const QWidget* window)
{
    // Title bars commonly set the caption in bold, and put the icon and up to three buttons
    // beside it, each about a line and a half wide, with some room between.
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int buttons = 5 * (metrics.height() * 3 / 2) + 4 * metrics.averageCharWidth();
    return metrics.horizontalAdvance(window->windowTitle()) * 11 / 10 + buttons;
}

QSize fittedSize(const QWidget* window, QSize least)
{
    QSize size = least.expandedTo(window->sizeHint());
    size.setWidth(std::max(size.width(), titleWidth(window)));
    return size;
}

QMargins frameMargins(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins framed = handle->frameMargins();
        if (!framed.isNull()) return framed;
    }
    // Not framed yet: where the frame will go is not known either. Some window systems put the
    // inside at the place asked for, others the frame (X11 before the window manager has
    // framed the window): the room kept free beyond the far ends holds the frame both ways.
    QFont bold = window->font();
    bold.setBold(true);
    const int line = QFontMetrics(bold).height();
    const int border = std::max(2, line / 4);
    const int title = 2 * line;
    return QMargins(border, title, 2 * border, 2 * title + border);
}

QRect keptWithin(QRect inside, QSize least, QMargins frame, QRect room)
{
    const QRect inner = room.marginsRemoved(frame);
    const QSize size = inside.size().boundedTo(inner.size()).expandedTo(least);
    inside.setSize(size);
    auto within = [](int at, int length, int first, int roomLength) {
        // Past the far end first, then the near end, which wins where the window is too large.
        at = std::min(at, first + roomLength - length);
        return std::max(at, first);
    };
    inside.moveTo(within(inside.x(), size.width(), inner.x(), inner.width()),
                  within(inside.y(), size.height(), inner.y(), inner.height()));
    return inside;
}

namespace {
const QScreen* screenFor(const QWidget* window, QPoint at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    return screen ? screen : window->screen();
}

// The least size is the one set, or the one its layout will hold it to once shown.
QSize leastSize(const QWidget* window)
{
    QSize least = window->minimumSize();
    if (window->layout()) least = least.expandedTo(window->minimumSizeHint());
    return least;
}
}  // namespace

void placeOnScreen(QWidget* window, QRect inside)
{
    const QScreen* screen = screenFor(window, inside.center());
    if (!screen) {
        window->setGeometry(inside);
        return;
    }
    window->setGeometry(
        keptWithin(inside, leastSize(window), frameMargins(window), screen->availableGeometry()));
}

void placeFrameOnScreen(QWidget* window, QPoint frameCorner)
{
    const QMargins frame = frameMargins(window);
    const QPoint toInside(frame.left(), frame.top());
    const QRect wanted(frameCorner + toInside, window->size());
    const QScreen* screen = screenFor(window, wanted.center());
    const QRect kept =
        screen ? keptWithin(wanted, leastSize(window), frame, screen->availableGeometry()) : wanted;
    window->resize(kept.size());
    window->move(kept.topLeft() - toInside);
}

}  // namespace wittlet
