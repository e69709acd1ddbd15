#pragma once

#include <QString>

namespace wittlet {

enum class TrayPicture { Program, Alternate };

// The notification-area icon: added with a picture and a tip, its picture changed, removed.
class Tray {
public:
    virtual ~Tray() = default;
    virtual void add(TrayPicture picture, const QString& tip) = 0;
    virtual void modify(TrayPicture picture) = 0;
    virtual void remove() = 0;
    // A remove and an add in one, for a new tip: a platform that can change the icon where it
    // stands does so, so that the icon's open menu stays open.
    virtual void replace(TrayPicture picture, const QString& tip)
    {
        remove();
        add(picture, tip);
    }
    // Whether the desktop shows a tray now. Without one, a hidden window could not be reached.
    virtual bool available() const = 0;

    // The tray holds 63 characters of tip.
    static QString cutTip(const QString& tip) { return tip.left(63); }
};

}  // namespace wittlet
