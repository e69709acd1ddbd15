#include "WindowVisibility.h"

#include "platform/Tray.h"
#include "window/CommandTable.h"
#include "window/WindowModel.h"
#include "window/WindowOptions.h"

namespace wittlet {

WindowVisibility::WindowVisibility(WindowModel& window, WindowOptions& options,
                                   CommandTable& commands, const Tray& tray)
    : m_window(window), m_options(options), m_commands(commands), m_tray(tray)
{
    // Queued: the handlers of the state change that are still to run see it unchanged.
    auto later = [this] {
        if (m_pending || !m_window.minimized() || !m_window.visible()) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &WindowVisibility::applyMinimized, Qt::QueuedConnection);
    };
    connect(&m_window, &WindowModel::minimizedChanged, this, later);
    connect(&m_window, &WindowModel::visibleChanged, this, later);
}

void WindowVisibility::applyMinimized()
{
    m_pending = false;
    if (!m_window.minimized() || !m_window.visible()) return;
    // With no tray to come back from, the task bar is the way back.
    if (!m_tray.available()) return;
    m_window.setVisible(false);
    m_window.setMinimized(false);
}

void WindowVisibility::firstShow()
{
    if (m_window.minimized() && m_tray.available()) {
        // Shown minimized, the rule would hide it at once: it is never shown.
        m_window.setVisible(false);
        m_window.setMinimized(false);
        return;
    }
    m_window.setVisible(true);
}

void WindowVisibility::showWindow()
{
    m_window.setMinimized(false);
    m_window.setVisible(true);
    // Shown already (behind other windows, its dialog minimized), it still comes to the front
    // with the dialogs that are open.
    emit m_window.frontRequested();
}

void WindowVisibility::switchStartMinimized()
{
    const Command item = Command::mnuWittletStartMin;
    const bool on = !m_commands.entry(item).checked;
    m_commands.setChecked(item, on);
    m_options.gStartMin = on ? QStringLiteral("1") : QStringLiteral("0");
}

void WindowVisibility::switchShowInTaskBar()
{
    const Command item = Command::mnuOptions_ShowTask;
    const bool on = !m_commands.entry(item).checked;
    m_commands.setChecked(item, on);
    m_options.gTaskBar = on;
}

}  // namespace wittlet
