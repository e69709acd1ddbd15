#pragma once

#include <QString>

namespace wittlet {

// The lock file that says which process works on a data directory: the window instance holds it
// while it runs, a command while it works. A command takes it with Qt Core alone, so a command
// that finds no window running needs nothing more.
QString instanceLockFileName(const QString& dataDir);

}  // namespace wittlet
