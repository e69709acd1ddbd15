#pragma once

#include <QObject>
#include <QPointer>
#include <array>

#include "platform/Dialogs.h"
#include "platform/qt/QtDialogs.h"

class QWidget;

namespace wittlet {

class ChooserWindow;
class Choosers;

// Owns the four chooser windows. A window is created, and loads, the first time it is shown or
// asked whether it is visible; OK and Cancel only hide it; its close box discards it, so the
// next display loads afresh from the settings store.
class ChooserWindows : public QObject {
    Q_OBJECT
public:
    ChooserWindows(Choosers& choosers, QWidget* parent = nullptr);
    ~ChooserWindows() override;

    // The window of the instance, created and loaded when there is none.
    ChooserWindow* window(ChooserId id);
    // The window if it exists now, else nullptr.
    ChooserWindow* existing(ChooserId id) const;

    // Shows the window and waits until it is hidden again.
    void showModal(ChooserId id);
    // Shows the window and returns at once.
    void showModeless(ChooserId id);
    bool isVisible(ChooserId id);

    // What QtDialogs calls for the choosers.
    QtDialogs::ChooserHooks hooks();

private:
    void discard(ChooserId id);

    Choosers& m_choosers;
    QPointer<QWidget> m_parent;
    std::array<QPointer<ChooserWindow>, 4> m_windows;
};

}  // namespace wittlet
