#include "SignatureCommands.h"

#include "quips/CurrentQuip.h"
#include "quips/QuipFile.h"
#include "signature/SignatureOutput.h"
#include "window/WindowModel.h"

namespace wittlet {

SignatureCommands::SignatureCommands(SignatureOutput& output, QuipFile& quips, CurrentQuip& current,
                                     const WindowModel& window, std::function<void()> shutDown)
    : m_output(output),
      m_quips(quips),
      m_current(current),
      m_window(window),
      m_shutDown(std::move(shutDown))
{
}

void SignatureCommands::writeSig()
{
    if (!m_output.writeSignature()) return;  // the program has ended
    m_quips.ReopenQuip();
}

void SignatureCommands::writeSigAndExit()
{
    m_quips.SaveCurrentRecord();
    if (!m_output.writeSignature()) return;
    m_quips.ReopenQuip();
    m_shutDown();
}

void SignatureCommands::copySignature()
{
    m_output.CopyToClipBd();
}

void SignatureCommands::showPickedQuip()
{
    // With the window in view the user is looking at a quip: that one is used.
    if (!m_window.visible()) m_quips.setCurrentRecord(m_current.RandomPick());
    m_current.ShowCurrentRecord();
}

void SignatureCommands::writeRandomQuip()
{
    showPickedQuip();
    if (!m_output.writeSignature()) return;
    m_quips.ReopenQuip();
}

void SignatureCommands::copyRandomQuip()
{
    showPickedQuip();
    m_output.CopyToClipBd();
}

}  // namespace wittlet
