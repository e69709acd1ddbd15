#include "FirstFrame.h"

#include <QEvent>

namespace wittlet {

FirstFrame::FirstFrame(QWidget* window, int latestMs) : m_window(window)
{
    m_latest.setSingleShot(true);
    m_latest.setInterval(latestMs);
    connect(&m_latest, &QTimer::timeout, this, &FirstFrame::release);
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
    m_latest.start();
}

bool FirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The paint is followed by the flush to the screen in the same turn: the work comes on the
    // next one.
    if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &FirstFrame::release);
    }
    return false;
}

void FirstFrame::release()
{
    if (m_released) return;
    m_released = true;
    m_latest.stop();
    if (m_window) m_window->removeEventFilter(this);
    // Work that adds work has it run at once.
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (auto& work : waiting) work();
}

}  // namespace wittlet
