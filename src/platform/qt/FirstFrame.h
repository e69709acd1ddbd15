#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace wittlet {

// Holds start-up work that the user does not see (listening for later starts, docking the tray
// icon) until a window has painted its first frame. Run on the event loop's first turn, such
// work would come before the window's first paint and keep the user looking at an empty frame.
//
// A window that is hidden when the event loop first runs (started into the tray, or waiting
// behind a modal chooser) has no frame to wait for: the work runs on that first turn, as it
// would without this. A window that is shown but not painted soon (mapped on another virtual
// desktop, so never exposed) gets the work after latestMs at the latest.
class FirstFrame final : public QObject {
public:
    static constexpr int kLatestMs = 250;

    explicit FirstFrame(QWidget* window, int latestMs = kLatestMs);

    // Runs work after the first frame, in the order given; at once when that has passed.
    void whenShown(std::function<void()> work);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstTurn();
    void release();

    QPointer<QWidget> m_window;
    int m_latestMs;
    bool m_released = false;
    std::vector<std::function<void()>> m_waiting;
};

}  // namespace wittlet
