#pragma once

#include <QString>
#include <QStringList>

namespace wittlet {

// Where the program keeps quip.dat, quip.tmp, debuglog.txt and the default fields file: the
// executable's directory for a copy that is not installed and may write there (a portable copy,
// the build tree), else the per-user data directory (~/.local/share/Wittlet here). A program
// with the installed layout beside it (../share/wittlet) always uses the per-user directory. No
// trailing separator except at a root.
QString programDir();
// The same for an executable in executableDir.
QString programDirFor(const QString& executableDir);

// The per-user data directory: "Wittlet" in the platform's per-user data location
// (~/.local/share/Wittlet, %APPDATA%\Wittlet), once; the application location of Qt would name
// the organization and the application, both "Wittlet", and double it.
QString perUserDataDir();

// What moving a collection out of the doubled folder (dataDir/Wittlet, where earlier versions
// kept it) did. Nothing is ever written over: a file whose name is taken at the new place stays
// where it is, and the folder stays while it holds anything.
struct DataDirMove {
    QString from;       // the doubled folder
    QString to;         // the data directory
    QStringList moved;  // file names moved
    QStringList left;   // file names left in the doubled folder (taken at the new place)
    bool happened() const { return !moved.isEmpty() || !left.isEmpty(); }
    // What to tell the user; empty when nothing happened.
    QString message() const;
};

class SettingsStore;

// Moves the files of dataDir/Wittlet up into dataDir, once: the folder goes when it is empty.
// A fields file stored as being in the doubled folder is looked for at its new place when it
// moved (settings may be null).
DataDirMove moveDoubledDataDir(const QString& dataDir, SettingsStore* settings);

// The platform's directory separator as text: every "ends in a separator" rule uses it.
QString pathSeparator();

// dir with exactly one separator at its end.
QString withTrailingSeparator(const QString& dir);

// Where the documents that ship with the program (read-me, licence) are looked for, in order:
// beside the executable, then the installed share directory (share/wittlet next to the bin
// directory, then the system's data directories).
QStringList documentDirs();

}  // namespace wittlet
