#include "ChooserWindows.h"

#include <QWidget>

#include "chooser/Choosers.h"
#include "widgets/ChooserWindow.h"

namespace wittlet {

ChooserWindows::ChooserWindows(Choosers& choosers, QWidget* parent)
    : m_choosers(choosers), m_parent(parent)
{
}

ChooserWindows::~ChooserWindows()
{
    for (QPointer<ChooserWindow>& window : m_windows) delete window.data();
}

ChooserWindow* ChooserWindows::window(ChooserId id)
{
    QPointer<ChooserWindow>& window = m_windows[size_t(id)];
    if (!window) {
        window = new ChooserWindow(chooserInstance(id), m_choosers, m_parent);
        connect(window, &ChooserWindow::discarded, this, [this, id] { discard(id); });
    }
    return window;
}

ChooserWindow* ChooserWindows::existing(ChooserId id) const
{
    return m_windows[size_t(id)];
}

void ChooserWindows::discard(ChooserId id)
{
    QPointer<ChooserWindow>& window = m_windows[size_t(id)];
    if (!window) return;
    window->deleteLater();
    window = nullptr;
}

void ChooserWindows::showModal(ChooserId id)
{
    ChooserWindow* chooser = window(id);
    if (chooser->isVisible() && chooser->isModal()) {
        chooser->setWindowState(chooser->windowState() & ~Qt::WindowMinimized);
        chooser->raise();
        chooser->activateWindow();
        return;
    }
    // A window already open modeless becomes modal only when shown anew. It waits over the
    // main window only: the tray icon and its menu still answer (the way back to a minimized
    // program, and its exit).
    chooser->hide();
    if (chooser->parentWidget()) chooser->setWindowModality(Qt::WindowModal);
    chooser->exec();
}

void ChooserWindows::showModeless(ChooserId id)
{
    ChooserWindow* chooser = window(id);
    // Shown already, it may be minimized with the main window: it comes back to the front.
    chooser->setWindowState(chooser->windowState() & ~Qt::WindowMinimized);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

bool ChooserWindows::isVisible(ChooserId id)
{
    // A window that does not exist is not visible: asking never builds one (nor reads its
    // folder, which would be stale by the time it shows).
    const ChooserWindow* chooser = existing(id);
    return chooser && chooser->isVisible();
}

QtDialogs::ChooserHooks ChooserWindows::hooks()
{
    return QtDialogs::ChooserHooks{
        [this](ChooserId id) { showModal(id); },
        [this](ChooserId id) { showModeless(id); },
        [this](ChooserId id) { return isVisible(id); },
    };
}

}  // namespace wittlet
