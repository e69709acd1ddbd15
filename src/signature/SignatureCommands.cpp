#include "SignatureCommands.h"

#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipFile.h"
#include "signature/SignatureOutput.h"
#include "window/WindowModel.h"

namespace wittlet {

SignatureCommands::SignatureCommands(SignatureOutput& output, QuipFile& quips, QuipBox& quipBox,
                                     CurrentQuip& current, const WindowModel& window,
                                     std::function<void()> shutDown)
    : m_output(output),
      m_quips(quips),
      m_quipBox(quipBox),
      m_current(current),
      m_window(window),
      m_shutDown(std::move(shutDown))
{
}

void SignatureCommands::keepEdit()
{
    // What the box shows is what the user means to send: an edit is stored first, as every move
    // away from the record stores it; an untouched record is not rewritten.
    if (m_quipBox.edited()) m_quips.SaveCurrentRecord();
}

void SignatureCommands::writeSig()
{
    keepEdit();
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
    if (m_window.visible())
        keepEdit();  // read anew below, the record must hold what the box shows
    else
        m_quips.setCurrentRecord(m_current.RandomPick());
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
