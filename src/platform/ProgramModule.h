#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace wittlet {

// A part of the program that is loaded only when it is wanted: the window (Qt Gui and Widgets)
// and the channel to a running instance (Qt Network). The executable itself links Qt Core alone,
// so a signature printed for a mail program does not pay for loading what it never uses.
//
// A module is looked for beside the executable first (the build tree, a portable copy), then in
// the installed module folder (lib/wittlet beside the installation's bin). A module of another
// version is refused: a portable copy must not run an installed window of another release.
class ProgramModule {
public:
    // name: the module's file name without its suffix, e.g. "wittlet-window".
    explicit ProgramModule(QString name);

    // The executable's folder, read before any application object exists.
    static QString executableDir(const char* argv0);
    // The files tried, in order, for a module of this name run from executableDir.
    static QStringList candidates(const QString& name, const QString& executableDir);

    // False with errorString() when no candidate loads or the one found is of another version.
    bool load(const QString& executableDir);
    // A function the module exports by C name; null when it does not.
    QFunctionPointer resolve(const char* symbol);
    QString errorString() const { return m_error; }

    // What every module exports: the version it was built as.
    static constexpr const char* kVersionSymbol = "wittlet_module_version";

private:
    QString m_name;
    QLibrary m_library;
    QString m_error;
};

}  // namespace wittlet
