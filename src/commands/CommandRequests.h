#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>

#include "commands/CommandReply.h"

namespace wittlet {

class Application;
class CommandLine;
class HeadlessDialogs;
struct Fields;
struct QuipRecord;

// The commands of the command line, run on an application that holds the data directory: the
// window instance's, when a later start hands its command line over, or the command's own
// process when no instance runs. Both go the same way, so a signature printed for a mail
// program is the same whoever holds the collection.
class CommandRequests {
public:
    // In the window instance: the window mirrors what the commands do.
    explicit CommandRequests(Application& app);
    // In a process of its own, without a window: what would be a message to the user is
    // collected by dialogs and ends up on standard error.
    CommandRequests(Application& app, HeadlessDialogs& dialogs);

    // A process of its own reads the settings, the fields and the collection as a start does,
    // without a window, a tray or the first-start chooser.
    void load();

    // What a later start asks of the window instance: a command runs and its reply goes back;
    // a start without one shows the window.
    CommandReply answer(const QStringList& arguments);
    CommandReply run(const CommandLine& commandLine);

    // The same for the window instance, where a routine may wait in a modal window (Delete's
    // question, Find's prompt, a chooser): a command that would change the collection or the
    // current record under it waits until the routine has ended, and is answered then. One
    // that waits longer than waitLimitMs is answered "busy" (status 1) without running, within
    // the later start's own limit.
    using Answer = std::function<void(const CommandReply&)>;
    void answerWhenFree(const QStringList& arguments, Answer answer);
    void setWaitLimit(int waitLimitMs) { m_waitLimitMs = waitLimitMs; }
    static constexpr int kWaitLimitMs = 8000;
    // The reply of a command that waited too long.
    static CommandReply busy();
    // One line per signature as --list-signatures prints it, the first first.
    static QString signatureListText(const Application& app);

    // The signature as --print-signature prints it: the enabled fields and the quip line in the
    // order of the plain signature, each line ended by LF (a quip's own line breaks too).
    static QString signatureText(const Fields& fields, const QuipRecord& quip);

private:
    using Runner = CommandReply (CommandRequests::*)(const CommandLine&);
    struct Entry {
        const char* command;
        Runner run;
    };
    static const std::array<Entry, 5> kRunners;

    CommandReply printSignature(const CommandLine& commandLine);
    CommandReply writeSignature(const CommandLine& commandLine);
    CommandReply addSignature(const CommandLine& commandLine);
    CommandReply removeSignature(const CommandLine& commandLine);
    CommandReply listSignatures(const CommandLine& commandLine);

    // Why the window instance cannot run a command now, or nothing.
    QString notReady() const;
    // A quip typed into the window's quip box is saved before the command moves away from it.
    void keepTyping();
    // The quip a command works with: the current one, or one picked as the automatic change
    // picks it (and the signature file rewritten when one is defined, as the change does).
    void takeCurrent();
    void change();
    // A process of its own keeps the current record for the next one (where keepCurrent) and
    // closes the collection; false when the record could not be kept (the message is queued).
    bool finish(bool keepCurrent);
    // What the process of its own would have told the user, for standard error.
    // told: what a command in the window instance would have told the user.
    QString messages(const QStringList& told) const;

    // Queued commands run once no modal wait is open; those past their limit are answered busy.
    void runWaiting();
    void expireWaiting();
    void armLimit();

    struct Waiting {
        QStringList arguments;
        Answer answer;
        QDeadlineTimer deadline;
    };

    Application& m_app;
    HeadlessDialogs* m_headless = nullptr;
    std::deque<Waiting> m_waiting;
    int m_waitLimitMs = kWaitLimitMs;
    QObject m_context;  // the receiver of the timers and signals below, gone with this object
    QTimer m_limit;
};

}  // namespace wittlet
