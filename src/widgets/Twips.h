#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

namespace wittlet {

// Sizes and places of the window's design are in twips, 1440 to the inch; the screen's logical
// DPI turns them into pixels (15 twips a pixel at 96 DPI).
class Twips {
public:
    explicit Twips(double dotsPerInch = 96.0) : m_perPixel(1440.0 / dotsPerInch) {}
    static Twips forScreen(const QScreen* screen);

    double perPixel() const { return m_perPixel; }
    double dotsPerInch() const { return 1440.0 / m_perPixel; }
    int px(double twips) const;
    double twips(int pixels) const { return pixels * m_perPixel; }
    QRect rect(double left, double top, double width, double height) const;

private:
    double m_perPixel;
};

}  // namespace wittlet
