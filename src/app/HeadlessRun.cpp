#include "HeadlessRun.h"

#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/CommandRequests.h"
#include "app/HeadlessPlatform.h"
#include "app/QuipTransferRun.h"
#include "platform/DataDir.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/qt/SingleInstance.h"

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

    const QString dataDir = programDir();
    SingleInstance instance(dataDir);
    instance.startClaim();
    // The running instance has a working directory of its own: file names go over absolute.
    switch (instance.finishClaim(CommandLine::withAbsolutePaths(arguments), kCommandTimeoutMs,
                                 SingleInstance::Serve::LockOnly)) {
    case SingleInstance::Claim::First: break;
    case SingleInstance::Claim::HandedOver: {
        CommandReply reply;
        if (!CommandReply::fromBytes(instance.reply(), &reply))
            reply = CommandReply::failure(
                QStringLiteral("wittlet: the running Wittlet gave no answer that reads."));
        return give(reply);
    }
    case SingleInstance::Claim::Failed:
        return give(CommandReply::failure(QStringLiteral("wittlet: ") + instance.errorString()));
    }
    const CommandReply reply = runHere(commandLine, dataDir);
    instance.release();
    return give(reply);
}

}  // namespace wittlet
