/*
 * Keeps the tip, picture and shown state it last passed to Tray. A write shows the alternate
 * picture and starts tmrIcon at 2000 ms. The first tick stops the timer and restores the program
 * picture; endWritePicture does the same at once.
 */
#include "TrayIcon.h"

namespace wittlet {

TrayIcon::TrayIcon(Tray& tray) : m_tray(tray)
{
    tmrIcon.setObjectName(QStringLiteral("tmrIcon"));
    tmrIcon.setInterval(2000);
    connect(&tmrIcon, &QTimer::timeout, this, &TrayIcon::tmrIconTick);
}

void TrayIcon::AddTrayIcon(const QString& tip)
{
    // The stored tip is the cut one, so tip() reports what the tray was given.
    m_tip = Tray::cutTip(tip);
    m_picture = TrayPicture::Program;
    m_shown = true;
    m_tray.add(m_picture, m_tip);
}

void TrayIcon::ModifyTrayIcon(TrayPicture picture)
{
    m_picture = picture;
    m_tray.modify(picture);
}

void TrayIcon::DeleteTrayIcon()
{
    m_shown = false;
    m_tray.remove();
}

void TrayIcon::replaceTrayIcon(const QString& tip)
{
    m_tip = Tray::cutTip(tip);
    m_picture = TrayPicture::Program;
    m_shown = true;
    m_tray.replace(m_picture, m_tip);
}

void TrayIcon::showWritePicture()
{
    ModifyTrayIcon(TrayPicture::Alternate);
    tmrIcon.start();
}

void TrayIcon::endWritePicture()
{
    tmrIcon.stop();
    ModifyTrayIcon(TrayPicture::Program);
}

void TrayIcon::tmrIconTick()
{
    tmrIcon.stop();
    ModifyTrayIcon(TrayPicture::Program);
}

}  // namespace wittlet
