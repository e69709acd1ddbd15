#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "platform/Dialogs.h"

namespace wittlet {

// Every window the logic opens passes through here on its way to the platform's dialogs. The
// gate knows what a single dialog cannot:
// - whether a routine waits in a modal window (a message, a prompt, a modal chooser, the file
//   dialog, a long operation's progress). Its nested event loop still delivers what comes from
//   outside, and a command handed over meanwhile must not change the collection or the current
//   record under the routine that waits;
// - whether a command handed over by a later start is running: what would be a message then
//   goes back with the command's reply, where the one who ran it reads it, and nothing waits for
//   an answer in the window;
// - whether the program is ending without a display: nothing may open a window then, so what
//   would be a message goes to standard error (and the trace) instead.
class DialogGate final : public QObject, public Dialogs {
    Q_OBJECT
public:
    explicit DialogGate(Dialogs& dialogs) : m_dialogs(dialogs) {}

    bool waiting() const { return m_waits > 0 || m_inProgress; }

    // From here on, messages are collected into *into (a question gets the answer that changes
    // nothing: No, Cancel); collect(nullptr) ends that.
    void collect(QStringList* into) { m_collected = into; }
    // The display is gone, or the system asks the program to end: every message goes to
    // standard error and to note (the trace), no window opens any more. A message that shows
    // now, perhaps never read, goes there too.
    void endWithoutDisplay(std::function<void(const QString&)> note);
    bool withoutDisplay() const { return m_withoutDisplay; }

    MsgResult message(const QString& text, int style, const QString& title) override;
    std::optional<QString> prompt(const QString& text, const QString& title) override;
    void beep() override;
    void showChooserModal(ChooserId id) override;
    void showChooserModeless(ChooserId id) override;
    bool isChooserVisible(ChooserId id) const override;
    std::optional<QString> chooseFile(const QString& caption, const QString& filter,
                                      bool forSaving) override;
    bool progress(const QString& text, qint64 done, qint64 total) override;

signals:
    // A first modal wait has begun: until waitsEnded, a routine waits in a modal window.
    void waitsBegan();
    // The last modal wait has ended (the routine that waited may still be running).
    void waitsEnded();

private:
    // Nothing opens: a command runs, or the display is gone.
    bool windowless() const { return m_collected || m_withoutDisplay; }
    // A message where no window opens: standard error and the note.
    void tell(const QString& line);
    void waitBegan();
    void waitEnded();

    // Counts a modal wait for as long as it lives.
    class Wait {
    public:
        explicit Wait(DialogGate& gate) : m_gate(gate) { m_gate.waitBegan(); }
        ~Wait() { m_gate.waitEnded(); }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        DialogGate& m_gate;
    };

    Dialogs& m_dialogs;
    int m_waits = 0;
    bool m_inProgress = false;
    QStringList* m_collected = nullptr;
    bool m_withoutDisplay = false;
    std::function<void(const QString&)> m_note;
    QStringList m_showing;  // the messages whose boxes wait for the user now
};

}  // namespace wittlet
