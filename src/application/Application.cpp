#include "Application.h"

#include <QCoreApplication>

#include <utility>
#include "platform/DataDir.h"

#include "application/OwnFiles.h"
#include "platform/Dialogs.h"
#include "platform/EndMessages.h"
#include "platform/ProcessControl.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "quips/CurrentRecordFile.h"

namespace wittlet {

Application::Application(const Platform& platform_)
    : dialogGate(platform_.dialogs),
      platform(Platform{dialogGate, platform_.tray, platform_.clipboard, platform_.process,
                        platform_.random, platform_.settings, platform_.desktop,
                        platform_.programDir}),
      trace(platform.programDir, fileNumbers, platform.dialogs),
      help(platform.programDir, platform.desktop, platform.dialogs, documentDirs(),
           QUrl(QStringLiteral(WITTLET_SUPPORT_URL))),
      troubleMenu(trace, commands),
      quips(platform.programDir, fileNumbers, trace, platform.dialogs, quipBox),
      tray(platform.tray),
      current(quips, quipBox, window, trace, platform.dialogs, platform.random),
      editor(quips, quipBox, current, platform.dialogs, fileNumbers),
      quipDraft(quipBox, quips, current, platform.dialogs),
      search(quips, current, commands, platform.dialogs),
      transfer(quips, quipBox, current, editor, platform.dialogs),
      quipList(quips, quipBox, current, editor, platform.dialogs, window),
      fieldRows(fields, commands),
      fieldsFile(fields, fieldRows, fileNumbers, trace, platform.dialogs, tmrShowFields,
                 platform.programDir),
      registry(platform.settings, trace, platform.dialogs, platform.programDir,
               {window, commands, tmrTimer, fields, sig, autoChange, windowOptions}),
      signature(quips, fields, sig, trace, platform.dialogs, platform.clipboard, fileNumbers, gCrLf,
                [this] { endWithoutShutDown(); }),
      signatureCommands(signature, quips, quipBox, current, window, [this] { ShutDown(); }),
      signatureList(platform.settings),
      addedSignatures(signatureList, fields, quips, trace, platform.dialogs, signature),
      signaturesModel(signatureList, platform.settings, platform.dialogs,
                      [this] { return signatureNeighbours(); }),
      choosers(platform.settings, platform.programDir),
      sigKeeper(fields, fieldRows, trace, platform.dialogs),
      sigFileChoice(sig, platform.settings, trace, platform.dialogs, sigKeeper),
      fieldsFileChoice(fields, fieldsFile, platform.settings, trace, platform.dialogs, fileNumbers),
      changeTimer({tmrTimer, tmrSelSentFile, autoChange, sig, window, commands, quips, current,
                   signature, platform.settings, trace, platform.dialogs}),
      sentFileChoice(tmrSelSentFile, autoChange, commands, platform.settings, trace,
                     platform.dialogs),
      timeDelay(autoChange, tmrTimer, platform.settings, trace, platform.dialogs),
      visibility(window, windowOptions, commands, platform.tray),
      startAtLogin(commands, autostart, platform.dialogs, QCoreApplication::applicationFilePath())
{
    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setInterval(10000);
    tmrSelSentFile.setObjectName(QStringLiteral("tmrSelSentFile"));
    tmrSelSentFile.setInterval(10000);
    tmrShowFields.setObjectName(QStringLiteral("tmrShowFields"));
    tmrShowFields.setInterval(1000);

    connect(&trace, &Trace::troubleshootChanged, this, &Application::onTroubleshootChanged);
    // Every write of the signature writes the added ones with the same quip.
    signature.setAfterWrite([this] { addedSignatures.writeAll(); });
    connect(&tmrShowFields, &QTimer::timeout, this, guarded([this] { tmrShowFieldsTick(); }));
    wireTray();
    wireCommands();
    wireChoosers();
    wireTroubleshooting();
    wireHelp();
    // The mark shows the autostart entry as the program finds it at start.
    startAtLogin.refresh();
}

Application::~Application() = default;

void Application::wireTray()
{
    // The tip is the quip on show; a new tip means the icon is added anew (in place).
    current.setQuipShownHandler([this](const QString& tip) { tray.replaceTrayIcon(tip); });
    signature.setWriteHandlers([this] { tray.showWritePicture(); },
                               [this] { tray.endWritePicture(); });
}

void Application::wireCommands()
{
    auto on = [this](Command command, auto fn) { commands.setHandler(command, guarded(fn)); };
    on(Command::mnuExit, [this] { ShutDown(); });
    on(Command::mnuPopRemove, [this] { ShutDown(); });
    on(Command::mnuPopShow, [this] { visibility.showWindow(); });
    on(Command::mnuWittletStartMin, [this] { visibility.switchStartMinimized(); });
    on(Command::mnuOptions_ShowTask, [this] { visibility.switchShowInTaskBar(); });
    on(Command::mnuStartAtLogin, [this] { startAtLogin.click(); });
    on(Command::mnuTimerEnable, [this] { changeTimer.switchTimer(); });
    on(Command::mnuSetTime, [this] { timeDelay.open(); });
    on(Command::mnuSignatures, [this] { signaturesModel.show(); });
    on(Command::mnuWatchSentFile, [this] { changeTimer.switchWatchSentFile(); });
    // The chooser's OK stores the location; the watch and the size seen last stay as they are.
    on(Command::mnuModSentFileDef,
       [this] { platform.dialogs.showChooserModal(ChooserId::SentFile); });
    on(Command::mnuBeginning, [this] { current.beginning(); });
    on(Command::mnuEnd, [this] { current.end(); });
    on(Command::mnuPrevious, [this] { current.previous(); });
    on(Command::mnuNext, [this] { current.next(); });
    on(Command::mnuRecord, [this] { current.recordNumber(); });
    on(Command::mnuRandomQuip, [this] { current.randomQuip(); });
    on(Command::mnuTbl_TurnOff, [this] { trace.turnOff(); });
    // The beep switches: a marked item loses its mark and its flag goes off, an unmarked one
    // takes both. The flags act whether the trace is on or not.
    for (auto [name, flag] : {std::pair{Command::mnuTbl_TmrBeep, &Trace::TimerBeep},
                              std::pair{Command::mnuTbl_BeepQuip, &Trace::BeepOnQuip}}) {
        // Copied: clang 14 (under clang-tidy) cannot capture a structured binding itself.
        on(name, [this, item = name, member = flag] {
            const bool marked = !commands.entry(item).checked;
            commands.setChecked(item, marked);
            trace.*member = marked;
        });
    }
    for (int row = 1; row <= FieldRows::kRowCount; ++row)
        commands.setHandler(FieldRows::menuCommand(row),
                            guarded([this, row] { fieldRows.switchRow(row); }));
    on(Command::mnuWriteSig, [this] { signatureCommands.writeSig(); });
    on(Command::mnuWriteSigExit, [this] { signatureCommands.writeSigAndExit(); });
    on(Command::mnuEdit_CopyToClipBd, [this] { signatureCommands.copySignature(); });
    on(Command::mnuPopWrite, [this] { signatureCommands.writeRandomQuip(); });
    on(Command::mnuPopCopy, [this] { signatureCommands.copyRandomQuip(); });
    // The tray answers while a routine waits in a modal window (so that the window can be found
    // and the program ended), but a random pick then would change the current record under the
    // routine that waits (Delete would delete another quip): those two items wait with it.
    for (Command item : {Command::mnuPopWrite, Command::mnuPopCopy}) {
        connect(&dialogGate, &DialogGate::waitsBegan, this,
                [this, item] { commands.setEnabled(item, false); });
        connect(&dialogGate, &DialogGate::waitsEnded, this,
                [this, item] { commands.setEnabled(item, true); });
    }
    // The change timer's change (and its look at the sent-mail file) waits the same way.
    connect(&dialogGate, &DialogGate::waitsBegan, this, [this] { changeTimer.holdChanges(true); });
    connect(&dialogGate, &DialogGate::waitsEnded, this, [this] { changeTimer.holdChanges(false); });
    on(Command::mnuAddNew, [this] { editor.addNew(); });
    on(Command::mnuDelete, [this] { editor.deleteRecord(); });
    on(Command::mnuFind, [this] { search.find(); });
    on(Command::mnuFindNext, [this] { search.findNext(); });
    on(Command::mnuQuipList, [this] { emit quipListRequested(); });
    on(Command::mnuFile_ImportQuips, [this] { transfer.importQuips(); });
    on(Command::mnuFile_ExportQuips, [this] { transfer.exportQuips(); });
    // The chooser's OK stores the choice; nothing follows its closing.
    on(Command::mnuModSigFileDef,
       [this] { platform.dialogs.showChooserModal(ChooserId::SigFile); });
    // The fields in use are saved, then tmrShowFields loads the file in use once the chooser is
    // gone, whether OK chose another or Cancel kept it; the reload opens the quip file again.
    on(Command::mnuFile_SelectFile, [this] {
        quips.SaveCurrentRecord();
        quips.closeQuip();
        fieldsFile.SaveFields();
        platform.dialogs.showChooserModeless(ChooserId::SelectFieldsFile);
        tmrShowFields.start();
    });
    // Only where the fields will be written changes; the chooser's OK does that on its own.
    on(Command::mnuFile_SaveAs, [this] {
        quips.SaveCurrentRecord();
        quips.closeQuip();
        platform.dialogs.showChooserModeless(ChooserId::SaveFieldsFile);
        quips.OpenQuip();
    });
}

void Application::wireChoosers()
{
    // The signature-file and sent-file choosers' loads read the stored location into memory.
    choosers.setLoadRoutine(ChooserId::SigFile, [this](const QString& path, const QString& name) {
        sigFileChoice.loadStoredFile(path, name);
    });
    choosers.setLoadRoutine(ChooserId::SentFile, [this](const QString& path, const QString& name) {
        sentFileChoice.loadStoredFile(path, name);
    });
    sigFileChoice.setNeighbours([this] { return signatureNeighbours(); });
    choosers.setOkRoutine(ChooserId::SigFile,
                          [this](ChooserView& chooser) { sigFileChoice.storeChosenFile(chooser); });
    choosers.setOkRoutine(ChooserId::SentFile, [this](ChooserView& chooser) {
        sentFileChoice.storeChosenFile(chooser);
    });
    choosers.setOkRoutine(ChooserId::SelectFieldsFile, [this](ChooserView& chooser) {
        fieldsFileChoice.loadChosenFile(chooser);
    });
    fieldsFileChoice.setRefusal([this](const QString& file) {
        return signatureList.refusedAsFieldsFile(file, signatureNeighbours());
    });
    choosers.setOkRoutine(ChooserId::SaveFieldsFile, [this](ChooserView& chooser) {
        fieldsFileChoice.saveToChosenFile(chooser);
    });
}

void Application::wireTroubleshooting()
{
    auto on = [this](Command command, auto fn) { commands.setHandler(command, guarded(fn)); };
    // The store may cache what it read at start-up: the file is read again first, so changes
    // made to it since then are what GetRegistry applies.
    on(Command::mnuTbl_GetReg, [this] {
        platform.settings.reload();
        registry.GetRegistry();
    });
    on(Command::mnuTbl_SaveReg, [this] { registry.SaveRegistry(); });
    for (int i = 0; i < TroubleMenu::kItemCount; ++i) {
        const Command item = TroubleMenu::items()[size_t(i)].control;
        on(item, [this, i, item] {
            if (troubleMenu.click(i)) commands.setCaption(item, troubleMenu.caption(i));
        });
    }
}

void Application::wireHelp()
{
    auto on = [this](Command command, auto fn) { commands.setHandler(command, guarded(fn)); };
    on(Command::mnuHowTo, [this] { help.contents(); });
    on(Command::mnuAbout, [this] { help.about(); });
    on(Command::mnuLicense, [this] { help.license(); });
    on(Command::mnuSupport, [this] { help.supportWebSite(); });
}

void Application::startUp(QObject* mainWindow)
{
    help.HelpFileSetup(mainWindow);
    // Menus as the window starts: troubleshooting off, the tray menu only at the icon.
    commands.setEnabled(Command::mnuTblShoot, false);
    commands.setVisible(Command::mnuTblShoot, false);
    commands.setVisible(Command::mnuPopSysTray, false);

    window.setCaption(CurrentQuip::title());
    tray.AddTrayIcon(window.caption());
    window.setCaption(CurrentQuip::recordCaption(quips.gCurrentRecord, quips.gLastRecord));
    // What the last end, asked for by the system, had no box to say.
    if (const QString said = EndMessages::take(platform.programDir); !said.isEmpty())
        platform.dialogs.message(QStringLiteral("At its last end Wittlet said:\n\n") + said,
                                 MsgStyle::Exclamation, QString());
    // The settings name the fields file that GetFields reads. Every step that may wait in a
    // modal window (the signature-file chooser, a message) may come back after the program
    // ended there (the tray's Exit, a signal): then nothing of start-up runs any more.
    registry.GetRegistry();
    if (m_ended) return;
    quipListPlace.load(registry);
    loadSignatures();
    if (m_ended) return;
    fieldsFile.GetFields();
    if (m_ended) return;
    m_fieldsRead = true;
    fieldsFile.ShowFields();
    sigKeeper.fieldsShown();  // the lines of a signature file chosen above may become the fields
    if (m_ended) return;

    platform.random.seedFromClock();
    commands.setEnabled(Command::mnuFindNext, false);
    quips.OpenQuip();
    if (m_ended) return;
    current.randomQuip();
    if (m_ended) return;
    // The chooser GetRegistry may open is modal and hidden again by now, so the signature is
    // written at every start. The writer leaves the quip file closed.
    if (!platform.dialogs.isChooserVisible(ChooserId::SigFile)) {
        if (!signature.writeSignature()) return;  // no signature file: the program has ended
        if (m_ended) return;
        quips.OpenQuip();
        if (m_ended) return;
    }

    // The window shows in the state the settings gave it; started minimized, only the tray icon
    // shows (or, with no tray on the desktop, the window minimized in the task bar). A second
    // start that handed over meanwhile asked for it.
    m_started = true;
    if (m_showWhenStarted)
        showWindowNormal();
    else
        visibility.firstShow();
    // The last run ended without storing the box's edit (a crash, a power cut): it comes back.
    quipDraft.restore();
}

void Application::handOver(const QStringList& arguments)
{
    // The command line itself asks for nothing yet; the start means "show me Wittlet".
    Q_UNUSED(arguments);
    if (m_ended) return;
    if (!m_started) {
        m_showWhenStarted = true;
        return;
    }
    showWindowNormal();
}

void Application::showWindowNormal()
{
    visibility.showWindow();  // it brings the window to the front too
}

void Application::ShutDown()
{
    if (m_ended) return;
    m_ended = true;
    finishShutDown();
}

void Application::endBySystem()
{
    if (!dialogGate.withoutDisplay())
        dialogGate.endWithoutDisplay([this](const QString& text) {
            trace.writeLine(text);
            EndMessages::keep(platform.programDir, text);
        });
    if (!m_ended)
        ShutDown();
    else if (m_shutDownStep > 0)
        finishShutDown();  // ShutDown waits in a box: the session's end would not wait for it
}

void Application::finishShutDown()
{
    // A step counts as done once it has begun: an end the system asks for while a step waits in
    // a box goes on with the steps after it, and ends the process before the box is answered.
    constexpr int kSteps = 5;
    while (m_shutDownStep < kSteps) {
        switch (m_shutDownStep++) {
        case 0:
            // An edit open in the quip list is kept as the quip box's is, once: the cell that
            // closes afterwards has nothing left to save.
            quipList.saveOpenEdit();
            quipList.editClosed();
            quips.SaveCurrentRecord();
            quipDraft.flush();  // an edit that could not be stored is kept for the next start
            break;
        case 1:
            quips.closeQuip();
            // The commands that run without a window (--current) take up the quip on show from
            // here.
            CurrentRecordFile::update(platform.programDir, quips.gCurrentRecord);
            break;
        case 2:
            // Reached before start-up has read the fields file (the tray's Exit while the first
            // chooser waits), the fields in memory are not the file's: writing them would empty
            // it.
            if (m_fieldsRead) fieldsFile.SaveFields();
            break;
        case 3:
            quipListPlace.save(registry);
            registry.SaveRegistry();
            break;
        default:
            help.quit();
            if (trace.gTroubleshoot) trace.closeLog();
            tray.DeleteTrayIcon();
            endProcess();
        }
    }
}

void Application::endWithoutShutDown()
{
    m_ended = true;
    quipDraft.flush();  // nothing is saved, but the box's edit is kept for the next start
    // The writer's error message is closed by now; the help goes before the program ends.
    help.quit();
    trace.closeLog();
    tray.DeleteTrayIcon();
    endProcess();
}

void Application::endProcess()
{
    m_ended = true;
    // A search of the quip list stops reading before the process ends.
    quipList.search().cancel();
    tmrTimer.stop();
    tmrSelSentFile.stop();
    tmrShowFields.stop();
    fieldsFile.typedSaveTimer().stop();
    quipDraft.timer().stop();
    tray.tmrIcon.stop();
    platform.process.endProcess();
}

void Application::tmrShowFieldsTick()
{
    if (platform.dialogs.isChooserVisible(ChooserId::SelectFieldsFile)) return;
    tmrShowFields.stop();
    fieldsFile.GetFields();
    fieldsFile.ShowFields();
    quips.OpenQuip();  // closes a quip file still open first, so it ends up open once
}

void Application::keyPreview(int characterCode)
{
    if (m_ended || characterCode != 20) return;
    trace.toggle();
}

void Application::onTroubleshootChanged(bool on)
{
    commands.setEnabled(Command::mnuTblShoot, on);
    commands.setVisible(Command::mnuTblShoot, on);
}

void Application::loadSignatures()
{
    for (const QString& unreadable : signatureList.load()) {
        trace.line(TraceLevel::GetRegistry, 2, unreadable);
        platform.dialogs.message(unreadable, MsgStyle::Exclamation, QString());
    }
}

SignatureNeighbours Application::signatureNeighbours() const
{
    const bool sentDefined = autoChange.gSentFilePath != QLatin1String("0") &&
                             autoChange.gSentFileName != QLatin1String("0");
    return SignatureNeighbours{
        sig.defined() ? sig.filePath() : QString(), fields.filePath(),
        sentDefined ? autoChange.gSentFilePath + autoChange.gSentFileName : QString(),
        ownFiles(*this)};
}

std::optional<QString> Application::addSignature(const QString& file, const QString& ownFields)
{
    return signaturesModel.add(file, ownFields);
}

std::optional<QString> Application::removeSignature(const QString& file)
{
    return signaturesModel.remove(file);
}

std::optional<QString> Application::changeSignatureFields(const QString& file,
                                                          const QString& ownFields)
{
    return signaturesModel.changeFields(file, ownFields);
}

}  // namespace wittlet
