/*
 * Builds the list of every path the program itself keeps or reads, each paired with a translated
 * description. The fixed data files come first. The executable and its module candidates follow,
 * but only when Qt reports an executable path. The help file and the documents in each document
 * folder come last. The paths come from the application's parts and from static helpers given the
 * program directory.
 */
#include "OwnFiles.h"

#include <QCoreApplication>
#include <QDir>

#include "application/Application.h"
#include "help/Help.h"
#include "platform/DataDir.h"
#include "platform/EndMessages.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramModule.h"
#include "platform/SettingsStore.h"
#include "quips/CollectionRewrite.h"
#include "quips/CurrentRecordFile.h"

namespace wittlet {
namespace {
// Exists only as a tr() context, so every description here is translated under the OwnFiles
// context.
struct OwnFilesText {
    Q_DECLARE_TR_FUNCTIONS(OwnFiles)
};

// The modules the executable loads (the window, the channel to a running instance).
constexpr const char* kModules[] = {"wittlet-window", "wittlet-channel"};
}  // namespace

std::vector<OwnFile> ownFiles(const Application& app)
{
    const QString dataDir = app.platform.programDir;
    std::vector<OwnFile> files{
        {app.quips.path(), OwnFilesText::tr("the quip collection")},
        {CollectionRewrite::tmpPathFor(app.quips),
         OwnFilesText::tr("the quip collection's rewrite (quip.tmp)")},
        {app.quipDraft.path(), OwnFilesText::tr("the quip box's unsaved edit")},
        {app.platform.settings.fileName(), OwnFilesText::tr("the settings file")},
        {app.trace.logPath(), OwnFilesText::tr("the trace")},
        {CurrentRecordFile::path(dataDir), OwnFilesText::tr("the record kept between runs")},
        {instanceLockFileName(dataDir), OwnFilesText::tr("the lock")},
        {EndMessages::fileName(dataDir), OwnFilesText::tr("the messages kept for the next start")},
    };
    const QString executable = QCoreApplication::applicationFilePath();
    // With an empty executable path, both the program and its modules are left out; the documents
    // below are still listed.
    if (!executable.isEmpty()) {
        files.push_back({executable, OwnFilesText::tr("the program itself")});
        const QString exeDir = QCoreApplication::applicationDirPath();
        for (const char* module : kModules)
            for (const QString& candidate :
                 ProgramModule::candidates(QString::fromLatin1(module), exeDir))
                files.push_back({candidate, OwnFilesText::tr("a module of the program")});
    }
    const QString document = OwnFilesText::tr("a document of the program");
    files.push_back({Help::helpFileName(dataDir), document});
    // Each document folder contributes the readme, licence and help document by name, whether or
    // not they exist there.
    for (const QString& dir : documentDirs())
        for (const char* name : {Help::kReadMe, Help::kLicense, Help::kHelpDocument})
            files.push_back({QDir(dir).filePath(QString::fromLatin1(name)), document});
    return files;
}

}  // namespace wittlet
