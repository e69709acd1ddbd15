/*
 * Sets the application's organization, name and version, and reports an unreadable command line on
 * standard error with exit status 2.
 */
#include "StartCommon.h"

#include <QCoreApplication>
#include <cstdio>

#include "commands/CommandLine.h"

namespace wittlet {

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Wittlet"));
    QCoreApplication::setApplicationName(QStringLiteral("Wittlet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WITTLET_VERSION));
}

int usageError(const CommandLine& commandLine)
{
    // The reason is converted to the local 8-bit encoding before it is printed.
    std::fprintf(stderr, "wittlet: %s\nTry 'wittlet --help' for the options.\n",
                 commandLine.error().toLocal8Bit().constData());
    return 2;
}

}  // namespace wittlet
