#pragma once

#include <QObject>

namespace wittlet {

class CommandTable;
class Tray;
class WindowModel;
struct WindowOptions;

// Where the main window is: shown in its normal state, or hidden with the tray icon as the way
// back. Minimizing sends it to the tray; "Open Wittlet" and a double click on the icon bring it
// back. Where the desktop has no tray, a minimized window stays minimized in the task bar, so
// it can always be reached.
class WindowVisibility : public QObject {
    Q_OBJECT
public:
    WindowVisibility(WindowModel& window, WindowOptions& options, CommandTable& commands,
                     const Tray& tray);

    // The window's first display at the end of start-up: minimized by the settings, it goes
    // straight to the tray without showing.
    void firstShow();
    // mnuPopShow and a left double click on the icon.
    void showWindow();
    // mnuWittletStartMin: takes effect at the next start.
    void switchStartMinimized();
    // mnuOptions_ShowTask.
    void switchShowInTaskBar();

    // The resize rule: a window shown minimized is hidden and set back to its normal state.
    // Runs after the event that minimized it, so the widget has seen that state whole.
    void applyMinimized();

private:
    WindowModel& m_window;
    WindowOptions& m_options;
    CommandTable& m_commands;
    const Tray& m_tray;
    bool m_pending = false;
};

}  // namespace wittlet
