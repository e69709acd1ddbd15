#pragma once

namespace wittlet {

class CommandLine;

// What the executable and its window module both do at a start.

// The names that settings, data folders and the window's class are made from.
void nameTheApplication();
// A command line that cannot be read: the reason and a hint on standard error; the exit status.
int usageError(const CommandLine& commandLine);

}  // namespace wittlet
