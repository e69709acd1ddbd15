#include "ChangeTimer.h"

#include <QTimer>
#include <cmath>

#include "autochange/AutoChangeSettings.h"
#include "autochange/SentFileSize.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipFile.h"
#include "signature/SignatureOutput.h"
#include "signature/SignatureSettings.h"
#include "trouble/Trace.h"
#include "window/CommandTable.h"
#include "window/WindowModel.h"

namespace wittlet {
namespace {

constexpr TraceLevel kTimer = TraceLevel::WriteSigTimer;

}  // namespace

ChangeTimer::ChangeTimer(Parts parts) : m_(parts)
{
    connect(&m_.tmrTimer, &QTimer::timeout, this, &ChangeTimer::tmrTimerTick);
}

void ChangeTimer::tmrTimerTick()
{
    const AutoChangeSettings& ac = m_.autoChange;
    m_.trace.enter(kTimer);
    m_.trace.line(kTimer, 4, QStringLiteral("gTimerEnable =") + ac.gTimerEnable);
    m_.trace.line(
        kTimer, 4,
        QStringLiteral("frmQuip.WindowState =") + Trace::num(m_.window.minimized() ? 1 : 0));
    m_.trace.line(kTimer, 4,
                  QStringLiteral("frmQuip.Visible = ") + Trace::flag(m_.window.visible()));

    // Only while the window is out of the user's way; never under the user's eyes.
    const bool outOfSight = m_.window.minimized() || !m_.window.visible();
    if (outOfSight && ac.gTimerEnable == QLatin1String("1")) {
        m_.trace.line(kTimer, 3, QStringLiteral("Timer event while Wittlet form minimized."));
        // While a routine waits for the user's answer about the quip on show, nothing changes.
        // The sent-mail file's size is not taken either: a message sent meanwhile still counts
        // at the first tick after the wait.
        const double watch = SettingsStore::number(ac.gWatchSentFile);
        if (!m_held) {
            if (ac.gSentFileName != kNoFile && ac.gSentFilePath != kNoFile && watch == 1)
                measureAndCompare();
            else if (watch == 0)
                ChgSigAuto();
            // The watch is on without a sent-mail file: nothing to look at.
        }
    }

    if (m_.trace.TimerBeep) m_.dialogs.beep();
    m_.trace.leave(kTimer);
}

void ChangeTimer::measureAndCompare()
{
    AutoChangeSettings& ac = m_.autoChange;
    // Only the file's size is looked at, never its content.
    const std::optional<QString> size = measureSentFile(ac);
    if (!size) {
        // A sent-mail file that is not there (moved, being rewritten) counts as unchanged.
        m_.trace.line(kTimer, 3, QStringLiteral("Sent file not found; SentFileSize unchanged."));
        return;
    }
    if (*size == ac.SentFileSize) return;
    ac.SentFileSize = *size;
    m_.trace.line(kTimer, 3, QStringLiteral("Sent file size has changed, changing signature."));
    m_.trace.line(kTimer, 3, QStringLiteral("gSentFilePath = ") + ac.gSentFilePath);
    m_.trace.line(kTimer, 3, QStringLiteral("gSentFileName = ") + ac.gSentFileName);
    m_.trace.line(kTimer, 3, QStringLiteral("SentFileSize =") + ac.SentFileSize);
    ChgSigAuto();
}

void ChangeTimer::ChgSigAuto()
{
    m_.trace.line(kTimer, 2, QStringLiteral("Changing signature."));
    m_.trace.line(kTimer, 2, QStringLiteral("gSigFilePath = ") + m_.sig.gSigFilePath);
    m_.trace.line(kTimer, 2, QStringLiteral("gSigFileName = ") + m_.sig.gSigFileName);
    // Edits in the quip box since the last save are dropped, as with "Random Quip".
    m_.current.randomQuip();
    if (!m_.output.writeSignature()) return;  // no signature file: the program has ended
    m_.quips.ReopenQuip();
}

void ChangeTimer::switchTimer()
{
    const Command item = Command::mnuTimerEnable;
    const bool on = !m_.commands.entry(item).checked;
    m_.commands.setChecked(item, on);
    if (on)
        m_.tmrTimer.start();
    else
        m_.tmrTimer.stop();
    m_.commands.setVisible(Command::mnuSentFile, on);
    m_.autoChange.gTimerEnable = on ? QStringLiteral("1") : QStringLiteral("0");
}

void ChangeTimer::switchWatchSentFile()
{
    const Command item = Command::mnuWatchSentFile;
    AutoChangeSettings& ac = m_.autoChange;
    if (m_.commands.entry(item).checked) {
        m_.commands.setChecked(item, false);
        ac.gWatchSentFile = QStringLiteral("0");
        return;
    }
    m_.commands.setChecked(item, true);
    ac.gWatchSentFile = QStringLiteral("1");
    ac.gSentFilePath = m_.settings.read(Setting::SentFilePath);
    ac.gSentFileName = m_.settings.read(Setting::SentFileName);
    // A defined file is compared from the next acting tick on; its size is not taken here.
    if (ac.gSentFileName != kNoFile) return;
    m_.dialogs.showChooserModeless(ChooserId::SentFile);
    m_.tmrSelSentFile.start();
}

}  // namespace wittlet
