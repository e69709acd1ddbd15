/*
 * Turns design measures in twips into pixels at a screen's logical DPI, falling back to 96 DPI
 * when there is no screen.
 */
#include "Twips.h"

#include <QScreen>
#include <cmath>

namespace wittlet {

Twips Twips::forScreen(const QScreen* screen)
{
    return Twips(screen ? screen->logicalDotsPerInchX() : 96.0);
}

int Twips::px(double twips) const
{
    // Rounds to the nearest pixel. For example, at 120 DPI there are 12 twips a pixel, so 972
    // twips gives 81.
    return int(std::lround(twips / m_perPixel));
}

QRect Twips::rect(double left, double top, double width, double height) const
{
    return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace wittlet
