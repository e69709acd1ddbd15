#pragma once

#include <QProxyStyle>

namespace wittlet {

// The desktop's own style, except that the pictures a window asks for when it is made, but shows
// only in a rare case, are read when first painted: the menu bar's extension button, shown only
// when the menus do not fit the window's width. Qt reads such a picture through every
// image-format plugin, loading each plugin and the libraries it links, milliseconds before the
// main window's first frame.
class LazyIconStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override;
};

}  // namespace wittlet
