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
        chooser->raise();
        return;
    }
    // A window already open modeless becomes modal only when shown anew.
    chooser->hide();
    chooser->exec();
}

void ChooserWindows::showModeless(ChooserId id)
{
    ChooserWindow* chooser = window(id);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

bool ChooserWindows::isVisible(ChooserId id)
{
    return window(id)->isVisible();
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
