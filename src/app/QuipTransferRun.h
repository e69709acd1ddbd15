#pragma once

#include <QString>

namespace wittlet {

class CommandLine;

// --import FILE and --export FILE: the collection of the data directory, without a window. They
// take the data directory's lock as a window does; while a window (or another command) holds
// it, they refuse and say so: an import would rewrite quip.dat under the window, which keeps it
// open. Reports go to standard output, troubles to standard error. The exit status is 0 when the
// work is done (an import that finds nothing new included), 1 otherwise.
int runQuipTransfer(const CommandLine& commandLine, const QString& dataDir);

}  // namespace wittlet
