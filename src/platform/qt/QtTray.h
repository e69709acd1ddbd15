#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/Tray.h"

class QMenu;
class QSystemTrayIcon;

namespace wittlet {

// The notification-area icon with QSystemTrayIcon. A left double click and the context menu
// (right button) are passed on; a single click does nothing. The icon is made and shown also
// while the desktop has no tray: Qt docks it when a tray appears later (a panel that starts
// after the program).
class QtTray final : public QObject, public Tray {
    Q_OBJECT
public:
    QtTray(QIcon program, QIcon alternate);
    ~QtTray() override;

    void setMenu(QMenu* menu) { m_menu = menu; }
    std::function<void()> onDoubleClick;

    void add(TrayPicture picture, const QString& tip) override;
    void modify(TrayPicture picture) override;
    void remove() override;
    bool available() const override;

private:
    QIcon iconFor(TrayPicture picture) const;

    QIcon m_program;
    QIcon m_alternate;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
};

}  // namespace wittlet
