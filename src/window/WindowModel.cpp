/*
 * Each setter stores the window's state and emits its signal only when the value differs, so
 * repeated sets signal nothing.
 */
#include "WindowModel.h"

namespace wittlet {

void WindowModel::setCaption(const QString& caption)
{
    if (caption == m_caption) return;
    m_caption = caption;
    emit captionChanged(m_caption);
}

void WindowModel::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    emit visibleChanged(m_visible);
}

void WindowModel::setMinimized(bool minimized)
{
    if (minimized == m_minimized) return;
    m_minimized = minimized;
    emit minimizedChanged(m_minimized);
}

void WindowModel::moveTo(double top, double left)
{
    // Either edge changing emits one moved signal carrying both.
    if (top == m_top && left == m_left) return;
    m_top = top;
    m_left = left;
    emit moved(m_top, m_left);
}

}  // namespace wittlet
