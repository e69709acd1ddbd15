#include "DialogFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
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

}  // namespace wittlet
