#include "FirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace wittlet {

FirstFrame::FirstFrame(QWidget* window, int latestMs) : m_window(window), m_latestMs(latestMs)
{
    window->installEventFilter(this);
    QTimer::singleShot(0, this, &FirstFrame::firstTurn);
}

void FirstFrame::whenShown(std::function<void()> work)
{
    if (m_released) {
        work();
        return;
    }
    m_waiting.push_back(std::move(work));
}

void FirstFrame::firstTurn()
{
    if (m_released) return;
    if (!m_window || !m_window->isVisible()) {
        release();
        return;
    }
    QTimer::singleShot(m_latestMs, this, &FirstFrame::release);  // a no-op once released
}

bool FirstFrame::eventFilter(QObject*, QEvent* event)
{
    // The filter watches the window alone, and only for its first paint. The paint is followed
    // by the flush to the screen in the same turn: the work comes on the next one.
    if (event->type() == QEvent::Paint) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, &FirstFrame::release);
    }
    return false;
}

void FirstFrame::release()
{
    if (m_released) return;
    m_released = true;
    if (m_window) m_window->removeEventFilter(this);
    // Work that adds work has it run at once.
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (auto& work : waiting) work();
}

}  // namespace wittlet
