#pragma once

#include <QString>
#include <QStringList>

namespace wittlet {

// Where the program keeps quip.dat, quip.tmp, debuglog.txt and the default fields file: the
// executable's directory when the program may write there (a portable install, the build tree),
// else the per-user data directory (~/.local/share/Wittlet here). No trailing separator except
// at a root.
QString programDir();

// The platform's directory separator as text: every "ends in a separator" rule uses it.
QString pathSeparator();

// dir with exactly one separator at its end.
QString withTrailingSeparator(const QString& dir);

// Where the documents that ship with the program (read-me, licence) are looked for, in order:
// beside the executable, then the installed share directory (share/wittlet next to the bin
// directory, then the system's data directories).
QStringList documentDirs();

}  // namespace wittlet
