#include "DialogFit.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace wittlet {

int titleWidth(const QWidget* window)
{
    const QFontMetrics metrics(window->font());
    // The icon and up to three buttons, each about a line high and a half, plus the margins.
    const int buttons = 4 * (metrics.height() * 3 / 2) + 2 * metrics.averageCharWidth();
    return metrics.horizontalAdvance(window->windowTitle()) + buttons;
}

QSize fittedSize(const QWidget* window, QSize least)
{
    QSize size = least.expandedTo(window->sizeHint());
    size.setWidth(std::max(size.width(), titleWidth(window)));
    return size;
}

}  // namespace wittlet
