/*
 * Ties the program's parts together: the constructor builds each from the platform services, sets
 * the three timers' intervals and binds menu command names and chooser OK buttons to handlers.
 * startUp hides the troubleshooting and tray menus, adds the tray icon, opens the quips and shows
 * a randomly picked record before making the window visible. ShutDown saves the current record,
 * closes the quip file, the log and the tray icon, then ends the process; m_ended makes it run
 * once and stops key handling afterwards.
 */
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
      choosers(platform.settings, platform.programDir, sig, autoChange),
      sigFileChoice(sig, platform.settings, trace, platform.dialogs),
      fieldsFileChoice(fields, platform.settings, trace, platform.dialogs, fileNumbers)
{
    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setInterval(10000);
    tmrSelSentFile.setObjectName(QStringLiteral("tmrSelSentFile"));
    tmrSelSentFile.setInterval(10000);
    tmrShowFields.setObjectName(QStringLiteral("tmrShowFields"));
    tmrShowFields.setInterval(1000);

    connect(&trace, &Trace::troubleshootChanged, this, &Application::onTroubleshootChanged);
    wireCommands();
    wireChoosers();
}

Application::~Application() = default;

void Application::wireCommands()
{
    // Each handler is wrapped by guarded before it is stored under its menu name.
    auto on = [this](const char* name, auto fn) {
        commands.setHandler(QString::fromLatin1(name), guarded(fn));
    };
    // Both exit paths go through ShutDown, so its m_ended guard covers a second click from either.
    on("mnuExit", [this] { ShutDown(); });
    on("mnuPopRemove", [this] { ShutDown(); });
    on("mnuBeginning", [this] { current.beginning(); });
    on("mnuEnd", [this] { current.end(); });
    on("mnuPrevious", [this] { current.previous(); });
    on("mnuNext", [this] { current.next(); });
    on("mnuRecord", [this] { current.recordNumber(); });
    on("mnuRandomQuip", [this] { current.randomQuip(); });
    on("mnuTbl_TurnOff", [this] { trace.turnOff(); });
    // The chooser's OK stores the choice; nothing follows its closing.
    on("mnuModSigFileDef", [this] { platform.dialogs.showChooserModal(ChooserId::SigFile); });
}

void Application::wireChoosers()
{
    choosers.setOkRoutine(ChooserId::SigFile,
                          [this](ChooserView& chooser) { sigFileChoice.cmdOK(chooser); });
    choosers.setOkRoutine(ChooserId::SelectFieldsFile,
                          [this](ChooserView& chooser) { fieldsFileChoice.selectCmdOK(chooser); });
    choosers.setOkRoutine(ChooserId::SaveFieldsFile,
                          [this](ChooserView& chooser) { fieldsFileChoice.saveAsCmdOK(chooser); });
}

void Application::startUp()
{
    // Menus as the window starts: troubleshooting off, the tray menu only at the icon.
    commands.setEnabled(QStringLiteral("mnuTblShoot"), false);
    commands.setVisible(QStringLiteral("mnuTblShoot"), false);
    commands.setVisible(QStringLiteral("mnuPopSysTray"), false);

    // The tray icon takes the plain title, so the caption is set to it first and replaced with the
    // record caption only after the icon exists.
    window.setCaption(CurrentQuip::title());
    tray.AddTrayIcon(window.caption());
    window.setCaption(CurrentQuip::recordCaption(quips.gCurrentRecord, quips.gLastRecord));

    // The source is seeded here, before RandomPick draws from it below.
    platform.random.seedFromClock();
    commands.setEnabled(QStringLiteral("mnuFindNext"), false);
    quips.OpenQuip();
    quips.gCurrentRecord = current.RandomPick();
    current.ShowCurrentRecord();

    window.setVisible(true);
}

void Application::ShutDown()
{
    // A second call does nothing, so the quip file is saved and closed only once.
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
    // Set here too, so calling endProcess directly also blocks later ShutDown calls and key
    // handling.
    m_ended = true;
    tmrTimer.stop();
    tmrSelSentFile.stop();
    tmrShowFields.stop();
    tray.tmrIcon.stop();
    platform.process.endProcess();
}

void Application::keyPreview(int characterCode)
{
    // Only character code 20 toggles troubleshooting, and nothing does once the program has ended.
    if (m_ended || characterCode != 20) return;
    trace.toggle();
}

void Application::onTroubleshootChanged(bool on)
{
    // The troubleshooting menu, hidden and disabled by startUp, follows the trace state both ways.
    commands.setEnabled(QStringLiteral("mnuTblShoot"), on);
    commands.setVisible(QStringLiteral("mnuTblShoot"), on);
}

}  // namespace wittlet
