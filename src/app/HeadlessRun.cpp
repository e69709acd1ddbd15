#include "HeadlessRun.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/QuipTransferRun.h"
#include "platform/DataDir.h"

namespace wittlet {
namespace {

// Standard output and standard error carry UTF-8 with LF line ends, whatever the locale.
void writeOut(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

int runHeadless(const CommandLine& commandLine, const QStringList& arguments)
{
    Q_UNUSED(arguments);
    // Help and version read nothing and write nothing but standard output.
    if (commandLine.helpRequested()) {
        writeOut(stdout, commandLine.helpText());
        return 0;
    }
    if (commandLine.versionRequested()) {
        writeOut(stdout, CommandLine::versionText() + QLatin1Char('\n'));
        return 0;
    }
    if (commandLine.command() == QLatin1String("import") ||
        commandLine.command() == QLatin1String("export"))
        return runQuipTransfer(commandLine, programDir());
    writeOut(stderr,
             QStringLiteral("wittlet: --%1 is not available yet.\n").arg(commandLine.command()));
    return 1;
}

}  // namespace wittlet
