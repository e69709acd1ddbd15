#include "HeadlessRun.h"

#include <QDir>
#include <QLockFile>
#include <cstdio>
#include <memory>

#include "app/ChannelClaim.h"
#include "app/QuipTransferRun.h"
#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/CommandRequests.h"
#include "commands/HeadlessPlatform.h"
#include "platform/DataDir.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramModule.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"

namespace wittlet {
namespace {

// How long a command waits for the holder of the data directory: the window instance's answer,
// or the end of another command that holds it.
constexpr int kCommandTimeoutMs = 10000;

// Standard output and standard error carry UTF-8 with LF line ends, whatever the locale.
void writeOut(std::FILE* stream, const QString& text)
{
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int give(const CommandReply& reply)
{
    writeOut(stdout, reply.out);
    writeOut(stderr, reply.err);
    return reply.status;
}

// No instance holds the data directory: the command works on the files itself, holding the
// lock all the while, so a window started meanwhile waits for it.
CommandReply runHere(const CommandLine& commandLine, const QString& dataDir)
{
    HeadlessDialogs dialogs;
    HeadlessTray tray;
    HeadlessClipboard clipboard;
    HeadlessProcessControl process;
    StdRandomSource random;
    SettingsStore settings;
    HeadlessDesktop desktop;
    Application app(
        Platform{dialogs, tray, clipboard, process, random, settings, desktop, dataDir});
    CommandRequests requests(app, dialogs);
    requests.load();
    return requests.run(commandLine);
}

// Another process holds the data directory: a window instance takes the command over the
// channel and answers; another command lets the directory go when it is done.
CommandReply throughChannel(const CommandLine& commandLine, const QStringList& arguments,
                            const QString& dataDir)
{
    ProgramModule module(QString::fromLatin1(ChannelClaim::kModuleName));
    QString error;
    const ChannelClaim::Start start = loadChannel<ChannelClaim>(module, &error);
    if (!start) return CommandReply::failure(error);
    const std::unique_ptr<ChannelClaim> claim(start(dataDir));
    switch (claim->finish(arguments, kCommandTimeoutMs)) {
    case ChannelClaim::Claim::First: {
        const CommandReply reply = runHere(commandLine, dataDir);
        claim->release();
        return reply;
    }
    case ChannelClaim::Claim::HandedOver: {
        CommandReply reply;
        if (!CommandReply::fromBytes(claim->reply(), &reply))
            reply = CommandReply::failure(
                QStringLiteral("wittlet: the running Wittlet gave no answer that reads."));
        return reply;
    }
    case ChannelClaim::Claim::Failed: break;
    }
    return CommandReply::failure(QStringLiteral("wittlet: ") + claim->errorString());
}

}  // namespace

int runHeadless(const CommandLine& commandLine, const QStringList& arguments)
{
    // Help and version read nothing and write nothing but standard output.
    if (commandLine.helpRequested()) {
        writeOut(stdout, commandLine.helpText());
        return 0;
    }
    if (commandLine.versionRequested()) {
        writeOut(stdout, CommandLine::versionText() + QLatin1Char('\n'));
        return 0;
    }
    // Import and export claim the data directory themselves: with a window running they are
    // refused, not handed over (the window has its File menu for them).
    if (commandLine.command() == QLatin1String("import") ||
        commandLine.command() == QLatin1String("export"))
        return runQuipTransfer(commandLine, programDir());

    // The lock is tried with Qt Core alone: with no window running, the command runs here and
    // never loads the channel (Qt Network).
    const QString dataDir = programDir();
    const std::unique_ptr<QLockFile> lock = instanceLock(dataDir);
    if (tryInstanceLock(*lock)) {
        const CommandReply reply = runHere(commandLine, dataDir);
        lock->unlock();
        return give(reply);
    }
    if (lock->error() != QLockFile::LockFailedError)
        return give(CommandReply::failure(
            QStringLiteral("wittlet: The lock file %1 cannot be made.")
                .arg(QDir::toNativeSeparators(instanceLockFileName(dataDir)))));
    return give(throughChannel(commandLine, CommandLine::withAbsolutePaths(arguments), dataDir));
}

}  // namespace wittlet
