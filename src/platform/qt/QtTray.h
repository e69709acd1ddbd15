#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Tray.h"

class QMenu;
class QSystemTrayIcon;

namespace wittlet {

// The notification-area icon with QSystemTrayIcon. A left double click and the context menu
// (right button) are passed on; a single click does nothing on an XEmbed tray. A D-Bus tray
// (StatusNotifierItem: KDE, GNOME's AppIndicator, XFCE, waybar) has no double click: its left
// click, the item's Activate, is passed on as the double click is. The icon is made and shown also
// while the desktop has no tray: Qt docks it when a tray appears later (a panel that starts
// after the program).
//
// Asking the desktop for its tray and docking the icon take round trips to the window system
// and the session bus; the icon added during start-up is therefore put up later (once the event
// loop runs, or when putUpLater says), with the picture and tip it has by then, so the main
// window does not wait for it.
class QtTray final : public QObject, public Tray {
    Q_OBJECT
public:
    QtTray(QIcon program, QIcon alternate);
    ~QtTray() override;

    void setMenu(QMenu* menu) { m_menu = menu; }
    // The left double click on an XEmbed tray, Activate (the left click) on a D-Bus tray.
    std::function<void()> onActivate;
    // Runs the first putting up of the icon later; by default on the event loop's next turn.
    std::function<void(std::function<void()>)> putUpLater;

    void add(TrayPicture picture, const QString& tip) override;
    void modify(TrayPicture picture) override;
    void remove() override;
    void replace(TrayPicture picture, const QString& tip) override;

    bool available() const override;

private:
    bool onStatusNotifierTray() const;
    QIcon iconFor(TrayPicture picture) const;
    void putUp();

    bool m_wanted = false;   // added and not removed since
    bool m_pending = false;  // putUp() is on its way
    TrayPicture m_picture = TrayPicture::Program;
    QString m_tip;
    // Whether Qt put the icon on a D-Bus tray: asked once, as Qt asks, before Qt first makes a
    // tray icon of the platform's.
    mutable std::optional<bool> m_statusNotifier;

    QIcon m_program;
    QIcon m_alternate;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
};

}  // namespace wittlet
