#include "Application.h"

#include "platform/Dialogs.h"
#include "platform/ProcessControl.h"
#include "platform/RandomSource.h"

namespace wittlet {

Application::Application(const Platform& platform_)
    : platform(platform_),
      trace(platform.programDir, fileNumbers, platform.dialogs),
      quips(platform.programDir, fileNumbers, trace, platform.dialogs, txtQuip),
      tray(platform.tray),
      current(quips, txtQuip, window, tray, trace, platform.dialogs, platform.random),
      editor(quips, txtQuip, current, platform.dialogs, fileNumbers),
      search(quips, current, commands, platform.dialogs)
{
    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setInterval(10000);
    tmrSelSentFile.setObjectName(QStringLiteral("tmrSelSentFile"));
    tmrSelSentFile.setInterval(10000);
    tmrShowFields.setObjectName(QStringLiteral("tmrShowFields"));
    tmrShowFields.setInterval(1000);

    connect(&trace, &Trace::troubleshootChanged, this, &Application::onTroubleshootChanged);
    wireCommands();
}

Application::~Application() = default;

void Application::wireCommands()
{
    auto on = [this](const char* name, auto fn) {
        commands.setHandler(QString::fromLatin1(name), guarded(fn));
    };
    on("mnuExit", [this] { ShutDown(); });
    on("mnuPopRemove", [this] { ShutDown(); });
    on("mnuBeginning", [this] { current.beginning(); });
    on("mnuEnd", [this] { current.end(); });
    on("mnuPrevious", [this] { current.previous(); });
    on("mnuNext", [this] { current.next(); });
    on("mnuRecord", [this] { current.recordNumber(); });
    on("mnuRandomQuip", [this] { current.randomQuip(); });
    on("mnuTbl_TurnOff", [this] { trace.turnOff(); });
    on("mnuAddNew", [this] { editor.addNew(); });
    on("mnuDelete", [this] { editor.deleteRecord(); });
    on("mnuFind", [this] { search.find(); });
    on("mnuFindNext", [this] { search.findNext(); });
}

void Application::startUp()
{
    // Menus as the window starts: troubleshooting off, the tray menu only at the icon.
    commands.setEnabled(QStringLiteral("mnuTblShoot"), false);
    commands.setVisible(QStringLiteral("mnuTblShoot"), false);
    commands.setVisible(QStringLiteral("mnuPopSysTray"), false);

    window.setCaption(CurrentQuip::title());
    tray.AddTrayIcon(window.caption());
    window.setCaption(CurrentQuip::recordCaption(quips.gCurrentRecord, quips.gLastRecord));

    platform.random.seedFromClock();
    commands.setEnabled(QStringLiteral("mnuFindNext"), false);
    quips.OpenQuip();
    quips.gCurrentRecord = current.RandomPick();
    current.ShowCurrentRecord();

    window.setVisible(true);
}

void Application::ShutDown()
{
    if (m_ended) return;
    m_ended = true;
    quips.SaveCurrentRecord();
    quips.CloseQuip();
    if (trace.gTroubleshoot) trace.closeLog();
    tray.DeleteTrayIcon();
    endProcess();
}

void Application::endProcess()
{
    m_ended = true;
    tmrTimer.stop();
    tmrSelSentFile.stop();
    tmrShowFields.stop();
    tray.tmrIcon.stop();
    platform.process.endProcess();
}

void Application::keyPreview(int characterCode)
{
    if (m_ended || characterCode != 20) return;
    trace.toggle();
}

void Application::onTroubleshootChanged(bool on)
{
    commands.setEnabled(QStringLiteral("mnuTblShoot"), on);
    commands.setVisible(QStringLiteral("mnuTblShoot"), on);
}

}  // namespace wittlet
