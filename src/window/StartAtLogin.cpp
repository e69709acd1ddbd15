/*
 * Keeps the Options item for starting at login in step with the platform's autostart entry:
 * refresh sets the item's visibility and mark from the entry, and click adds or removes the entry
 * and then calls refresh.
 */
#include "StartAtLogin.h"

#include <utility>

#include "platform/Autostart.h"
#include "platform/Dialogs.h"
#include "window/CommandTable.h"

namespace wittlet {

StartAtLogin::StartAtLogin(CommandTable& commands, Autostart& autostart, Dialogs& dialogs,
                           QString program)
    : m_commands(commands),
      m_autostart(autostart),
      m_dialogs(dialogs),
      m_program(std::move(program))
{
}

void StartAtLogin::refresh()
{
    const bool available = m_autostart.isAvailable();
    m_commands.setVisible(kItem, available);
    // Checked only where autostart is available, so a hidden item never carries a mark.
    m_commands.setChecked(kItem, available && m_autostart.exists());
}

void StartAtLogin::click()
{
    // The entry as it is now decides, not the mark: something else may have changed it since.
    const bool adding = !m_autostart.exists();
    const bool done = adding ? m_autostart.add(m_program) : m_autostart.remove();
    if (!done)
        m_dialogs.message(QStringLiteral("Can't %1 the entry that starts Wittlet at login, "
                                         "%2:\n%3")
                              .arg(adding ? QStringLiteral("write") : QStringLiteral("remove"),
                                   m_autostart.location(), m_autostart.errorString()),
                          MsgStyle::Exclamation, QString());
    // Runs after success and failure alike, so the mark follows the entry as it now stands.
    refresh();
}

}  // namespace wittlet
