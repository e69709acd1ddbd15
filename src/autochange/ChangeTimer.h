#pragma once

#include <QObject>

class QTimer;

namespace wittlet {

class CommandTable;
class CurrentQuip;
class Dialogs;
class QuipFile;
class SettingsStore;
class SignatureOutput;
class Trace;
class WindowModel;
struct AutoChangeSettings;
struct SignatureSettings;

// The automatic change: the tick of tmrTimer, which changes the signature while the window is
// out of sight, at every tick or when the sent-mail file's size moved; ChgSigAuto, the change
// itself; and the "Enabled" and "Watch Sent File" commands that switch the two.
class ChangeTimer : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QTimer& tmrTimer;
        QTimer& tmrSelSentFile;
        AutoChangeSettings& autoChange;
        const SignatureSettings& sig;
        const WindowModel& window;
        CommandTable& commands;
        QuipFile& quips;
        CurrentQuip& current;
        SignatureOutput& output;
        SettingsStore& settings;
        Trace& trace;
        Dialogs& dialogs;
    };

    explicit ChangeTimer(Parts parts);

    // The tick of tmrTimer; connected to the timer, and called directly by tests.
    void tmrTimerTick();
    // A random quip shown and written as the signature; the quip file is open again after it.
    void ChgSigAuto();

    // mnuTimerEnable: the timer, its mark, the "Sent file" submenu and gTimerEnable together.
    void switchTimer();
    // mnuWatchSentFile: off, or on with the stored sent-mail file; without one the sent-file
    // chooser opens and tmrSelSentFile waits for it.
    void switchWatchSentFile();

    // While a question, prompt, chooser or progress window of the program waits, the routine
    // that waits acts on the quip on show when it is answered: a tick then runs, but its change
    // (and its look at the sent-mail file) waits for the first tick after the wait.
    void holdChanges(bool held) { m_held = held; }

private:
    void measureAndCompare();

    Parts m_;
    bool m_held = false;
};

}  // namespace wittlet
