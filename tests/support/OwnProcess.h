#pragma once

#include <QStringList>
#include <deque>
#include <utility>

#include "application/Application.h"
#include "commands/CommandLine.h"
#include "commands/CommandReply.h"
#include "commands/CommandRequests.h"
#include "commands/HeadlessPlatform.h"
#include "support/FakePlatform.h"

namespace wittlet::test {

// A command's own process: the application on the headless platform, over the settings file and
// the program directory of p, its random picks taken from values. A command line that does not
// parse ends with status 2, as the executable's does.
struct OwnProcess {
    HeadlessDialogs dialogs;
    HeadlessTray tray;
    HeadlessClipboard clipboard;
    HeadlessProcessControl process;
    HeadlessDesktop desktop;
    ScriptedRandom random;
    Application app;
    CommandRequests requests;

    explicit OwnProcess(FakePlatform& p, std::deque<float> values = {0.45f})
        : app(Platform{dialogs, tray, clipboard, process, random, *p.settings, desktop,
                       p.programDir()}),
          requests(app, dialogs)
    {
        random.values = std::move(values);
        requests.load();
    }
    CommandReply run(const QStringList& options)
    {
        CommandLine commandLine;
        if (!commandLine.parse(QStringList{QStringLiteral("wittlet")} + options))
            return CommandReply{
                2, QString(),
                QStringLiteral("wittlet: ") + commandLine.error() + QLatin1Char('\n')};
        return requests.run(commandLine);
    }
};

}  // namespace wittlet::test
