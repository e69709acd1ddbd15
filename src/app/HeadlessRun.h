#pragma once

#include <QStringList>

namespace wittlet {

class CommandLine;

// A start that needs no window: the help, the version, or one command. Writes to standard
// output and standard error and gives the process's exit status. Needs a QCoreApplication.
int runHeadless(const CommandLine& commandLine, const QStringList& arguments);

}  // namespace wittlet
