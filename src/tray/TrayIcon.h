#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/Tray.h"

namespace wittlet {

// The notification-area icon as the program keeps it: the tip of the last add, the picture on
// show, and tmrIcon, which puts the program's picture back two seconds after a signature write.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(Tray& tray);

    void AddTrayIcon(const QString& tip);
    void ModifyTrayIcon(TrayPicture picture);
    void DeleteTrayIcon();
    // DeleteTrayIcon, then AddTrayIcon with the tip: the icon takes the new tip where it stands,
    // so a menu the user has open at it stays open.
    void replaceTrayIcon(const QString& tip);

    // A signature write shows the alternate picture until tmrIcon's next tick.
    void showWritePicture();
    // A write that failed: the program's picture at once, and tmrIcon has nothing to put back.
    void endWritePicture();

    const QString& tip() const { return m_tip; }
    TrayPicture picture() const { return m_picture; }
    bool shown() const { return m_shown; }

    QTimer tmrIcon;

private:
    void tmrIconTick();

    Tray& m_tray;
    QString m_tip;
    TrayPicture m_picture = TrayPicture::Program;
    bool m_shown = false;
};

}  // namespace wittlet
