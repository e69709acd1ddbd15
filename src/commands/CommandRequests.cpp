#include "CommandRequests.h"

#include <QDir>

#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "quips/CurrentRecordFile.h"

namespace wittlet {

const std::array<CommandRequests::Entry, 5> CommandRequests::kRunners{{
    {"print-signature", &CommandRequests::printSignature},
    {"write-signature", &CommandRequests::writeSignature},
    {"add-signature", &CommandRequests::addSignature},
    {"remove-signature", &CommandRequests::removeSignature},
    {"list-signatures", &CommandRequests::listSignatures},
}};

CommandRequests::CommandRequests(Application& app) : m_app(app)
{
    m_limit.setSingleShot(true);
    QObject::connect(&m_limit, &QTimer::timeout, &m_context, [this] { expireWaiting(); });
    // The routine that waited goes on after its window closed (Delete deletes after the Yes):
    // the queue runs from the event loop, once that routine has returned to it.
    QObject::connect(&m_app.dialogGate, &DialogGate::waitsEnded, &m_context,
                     [this] { QTimer::singleShot(0, &m_context, [this] { runWaiting(); }); });
}

CommandRequests::CommandRequests(Application& app, HeadlessDialogs& dialogs)
    : m_app(app), m_headless(&dialogs)
{
}

void CommandRequests::load()
{
    // The start-up's reading steps; the settings name the fields file. A signature file that is
    // not chosen yet stays undefined: the chooser waits for the window's first start.
    m_app.registry.GetRegistry();
    m_app.loadSignatures();
    m_app.fieldsFile.GetFields();
    m_app.platform.random.seedFromClock();
    m_app.quips.OpenQuip();
}

CommandReply CommandRequests::answer(const QStringList& arguments)
{
    CommandLine commandLine;
    if (!commandLine.parse(arguments))
        return CommandReply{2, QString(), QStringLiteral("wittlet: ") + commandLine.error() + '\n'};
    if (commandLine.command().isEmpty()) {
        // A start that asks for nothing more means "show me Wittlet".
        m_app.handOver(arguments);
        return CommandReply{};
    }
    return run(commandLine);
}

void CommandRequests::answerWhenFree(const QStringList& arguments, Answer answer)
{
    CommandLine commandLine;
    // A start that only asks for the window changes nothing: it is answered at once.
    const bool changesNothing = !commandLine.parse(arguments) || commandLine.command().isEmpty();
    if (changesNothing || (m_waiting.empty() && !m_app.dialogGate.waiting())) {
        answer(this->answer(arguments));
        return;
    }
    m_waiting.push_back({arguments, std::move(answer), QDeadlineTimer(m_waitLimitMs)});
    armLimit();
    // Queued behind others while no window waits: the queue runs at the next turn.
    if (!m_app.dialogGate.waiting()) QTimer::singleShot(0, &m_context, [this] { runWaiting(); });
}

CommandReply CommandRequests::busy()
{
    return CommandReply::failure(
        QStringLiteral("wittlet: Wittlet waits for you to answer one of its windows; the command "
                       "did not run. Answer it and try again."));
}

void CommandRequests::runWaiting()
{
    // In order, each once no window waits (a command may come back to a new wait).
    while (!m_waiting.empty() && !m_app.dialogGate.waiting()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next.answer(answer(next.arguments));
    }
    armLimit();
}

void CommandRequests::expireWaiting()
{
    while (!m_waiting.empty() && m_waiting.front().deadline.hasExpired()) {
        Waiting late = std::move(m_waiting.front());
        m_waiting.pop_front();
        late.answer(busy());
    }
    armLimit();
}

void CommandRequests::armLimit()
{
    if (m_waiting.empty()) {
        m_limit.stop();
        return;
    }
    m_limit.start(int(m_waiting.front().deadline.remainingTime()));
}

CommandReply CommandRequests::run(const CommandLine& commandLine)
{
    for (const Entry& entry : kRunners)
        if (commandLine.command() == QLatin1String(entry.command)) {
            if (const QString why = notReady(); !why.isEmpty()) return CommandReply::failure(why);
            // In the window instance, what the command would tell the user goes back with its
            // reply: the one who ran it reads it, and no box waits in the window meanwhile.
            QStringList told;
            if (!m_headless) m_app.dialogGate.collect(&told);
            CommandReply reply = (this->*entry.run)(commandLine);
            if (!m_headless) m_app.dialogGate.collect(nullptr);
            // --print-signature --current changes nothing, so it keeps nothing either.
            const bool keep = !(commandLine.command() == QLatin1String("print-signature") &&
                                commandLine.isSet(QStringLiteral("current")));
            // A signature written whose quip cannot be kept for the next command is a failure
            // of the command, not a success with a remark.
            if (!finish(keep) && reply.status == 0 &&
                commandLine.command() == QLatin1String("write-signature"))
                reply.status = 1;
            reply.err += messages(told);
            if (entry.run == &CommandRequests::writeSignature && !told.isEmpty()) reply.status = 1;
            return reply;
        }
    return CommandReply::failure(QStringLiteral("wittlet: --%1 is not a command of this Wittlet.")
                                     .arg(commandLine.command()));
}

QString CommandRequests::signatureText(const Fields& fields, const QuipRecord& quip)
{
    QString text;
    for (const SignaturePart& part : composeSignature(fields, quip))
        if (part.enabled) text += part.text + QLatin1Char('\n');
    // A quip's line break is stored as CR LF; a mail program reading standard output wants LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

CommandReply CommandRequests::printSignature(const CommandLine& commandLine)
{
    // A mail program that runs a command per identity names the identity's fields file.
    std::optional<Fields> own;
    if (const QString fieldsFile = commandLine.value(QStringLiteral("fields"));
        !fieldsFile.isEmpty()) {
        QString reason;
        own = AddedSignatures::readFields(SignatureList::absolute(fieldsFile), &reason);
        if (!own) return CommandReply::failure(QStringLiteral("wittlet: ") + reason + '.');
    }
    keepTyping();
    if (commandLine.isSet(QStringLiteral("current")))
        takeCurrent();
    else
        change();
    return CommandReply{0, signatureText(own ? *own : m_app.fields, m_app.quips.gQuip), QString()};
}

CommandReply CommandRequests::addSignature(const CommandLine& commandLine)
{
    if (const auto refused = m_app.addSignature(commandLine.value(QStringLiteral("add-signature")),
                                                commandLine.value(QStringLiteral("fields"))))
        return CommandReply::failure(QStringLiteral("wittlet: ") + *refused);
    return CommandReply{};
}

CommandReply CommandRequests::removeSignature(const CommandLine& commandLine)
{
    if (const auto refused =
            m_app.removeSignature(commandLine.value(QStringLiteral("remove-signature"))))
        return CommandReply::failure(QStringLiteral("wittlet: ") + *refused);
    return CommandReply{};
}

CommandReply CommandRequests::listSignatures(const CommandLine&)
{
    return CommandReply{0, signatureListText(m_app), QString()};
}

QString CommandRequests::signatureListText(const Application& app)
{
    const QString inUse = QStringLiteral("(fields in use)");
    QString text;
    if (app.sig.defined())
        text += QDir::toNativeSeparators(SignatureList::absolute(app.sig.filePath())) +
                QLatin1Char('\t') +
                QDir::toNativeSeparators(SignatureList::absolute(app.fields.filePath())) +
                QLatin1Char('\n');
    for (const AddedSignature& entry : app.signatureList.added())
        text += entry.file + QLatin1Char('\t') +
                (entry.fieldsFile.isEmpty() ? inUse : entry.fieldsFile) + QLatin1Char('\n');
    return text;
}

CommandReply CommandRequests::writeSignature(const CommandLine& commandLine)
{
    if (!m_app.sig.defined())
        return CommandReply::failure(
            QStringLiteral("wittlet: no signature file is chosen yet; start Wittlet and choose "
                           "one."));
    keepTyping();
    if (commandLine.isSet(QStringLiteral("current"))) {
        takeCurrent();
        // As "Write to Sig file" does: the quip on show, written again.
        if (m_app.signature.writeSignature()) m_app.quips.ReopenQuip();
    } else {
        change();
    }
    // Nothing but a failure speaks during a write.
    const bool failed = m_headless && !m_headless->messages.isEmpty();
    return CommandReply{failed ? 1 : 0, QString(), QString()};
}

QString CommandRequests::notReady() const
{
    if (m_headless) return QString();
    if (m_app.ended())
        return QStringLiteral("wittlet: Wittlet is ending; the command did not run.");
    // The first start waits for the user to choose the signature file; the fields are not read.
    if (!m_app.started())
        return QStringLiteral(
            "wittlet: Wittlet is starting (its window waits for you); the command did not run.");
    return QString();
}

void CommandRequests::keepTyping()
{
    if (m_headless) return;
    // The box holds what ShowCurrentRecord put there unless the user typed: then the typing is
    // saved, as any move away from the record saves it. An untouched record is not rewritten.
    if (m_app.quipBox.text() != m_app.quips.gQuip.trimmed()) m_app.quips.SaveCurrentRecord();
}

void CommandRequests::takeCurrent()
{
    // The window instance holds the current quip in gQuip already.
    if (!m_headless) return;
    QString problem;
    const std::optional<int32_t> kept =
        CurrentRecordFile::read(m_app.platform.programDir, &problem);
    if (!problem.isEmpty())
        m_headless->messages << QStringLiteral("The current quip cannot be read from %1: %2")
                                    .arg(CurrentRecordFile::path(m_app.platform.programDir),
                                         problem);
    // No quip kept yet: one is picked, and is the current one from now on.
    m_app.quips.setCurrentRecord(kept ? std::min(*kept, m_app.quips.gLastRecord)
                                      : m_app.current.RandomPick());
    m_app.current.ShowCurrentRecord();
}

void CommandRequests::change()
{
    if (m_app.sig.defined()) {
        m_app.changeTimer.ChgSigAuto();
        return;
    }
    // Without a signature file the change has nothing to rewrite; the pick is the same.
    m_app.current.randomQuip();
}

bool CommandRequests::finish(bool keepCurrent)
{
    if (!m_headless) return true;
    const int32_t record = m_app.quips.gCurrentRecord;
    QString reason;
    bool kept = true;
    if (keepCurrent && record >= 1 &&
        CurrentRecordFile::read(m_app.platform.programDir) != record &&
        !CurrentRecordFile::write(m_app.platform.programDir, record, &reason)) {
        m_headless->messages << QStringLiteral("The current quip cannot be kept in %1: %2")
                                    .arg(CurrentRecordFile::path(m_app.platform.programDir),
                                         reason);
        kept = false;
    }
    m_app.quips.closeQuip();
    return kept;
}

QString CommandRequests::messages(const QStringList& told) const
{
    QString text;
    for (const QString& message : m_headless ? m_headless->messages : told)
        text += QStringLiteral("wittlet: ") + message + QLatin1Char('\n');
    return text;
}

}  // namespace wittlet
