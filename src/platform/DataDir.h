#pragma once

#include <QString>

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

// Documents that ship with the program (help, read-me, licence): beside the executable, then in
// the installed share directory.
QString documentPath(const QString& fileName);

}  // namespace wittlet
