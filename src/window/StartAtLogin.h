#pragma once

#include <QString>

#include "window/CommandTable.h"

namespace wittlet {

class Autostart;
class Dialogs;

// "Start Wittlet at login" in the Options menu: the item writes or removes the platform's
// autostart entry, and its mark shows whether that entry exists, whoever made or removed it.
class StartAtLogin {
public:
    static constexpr Command kItem = Command::mnuStartAtLogin;

    // program: the executable's full name, which the entry starts.
    StartAtLogin(CommandTable& commands, Autostart& autostart, Dialogs& dialogs, QString program);

    // The mark from the entry as it is now; the item is hidden where the platform has no
    // autostart place.
    void refresh();
    // The item's click: adds the entry when there is none, else removes it. A failure is told
    // in a message naming the entry and the reason; the mark stays true to what is there.
    void click();

private:
    CommandTable& m_commands;
    Autostart& m_autostart;
    Dialogs& m_dialogs;
    QString m_program;
};

}  // namespace wittlet
