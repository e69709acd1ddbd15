#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include "application/Platform.h"
#include "autochange/AutoChangeSettings.h"
#include "autochange/ChangeTimer.h"
#include "autochange/SentFileChoice.h"
#include "autochange/TimeDelay.h"
#include "chooser/Choosers.h"
#include "fields/FieldRows.h"
#include "fields/Fields.h"
#include "fields/FieldsFile.h"
#include "fields/FieldsFileChoice.h"
#include "help/Help.h"
#include "platform/Autostart.h"
#include "platform/DialogGate.h"
#include "platform/FileNumbers.h"
#include "quips/CurrentQuip.h"
#include "quips/QuipBox.h"
#include "quips/QuipDraft.h"
#include "quips/QuipEditor.h"
#include "quips/QuipFile.h"
#include "quips/QuipListModel.h"
#include "quips/QuipSearch.h"
#include "quips/QuipTransfer.h"
#include "settings/QuipListPlace.h"
#include "settings/Registry.h"
#include "signature/AddedSignatures.h"
#include "signature/SigFileChoice.h"
#include "signature/SigFileKeeper.h"
#include "signature/SignatureCommands.h"
#include "signature/SignatureList.h"
#include "signature/SignatureOutput.h"
#include "signature/SignatureSettings.h"
#include "signature/SignaturesModel.h"
#include "tray/TrayIcon.h"
#include "tray/WindowVisibility.h"
#include "trouble/Trace.h"
#include "trouble/TroubleMenu.h"
#include "window/CommandTable.h"
#include "window/StartAtLogin.h"
#include "window/WindowModel.h"
#include "window/WindowOptions.h"

namespace wittlet {

// The program's state and its one start-up and one shutdown sequence. It owns every subsystem's
// object and wires the menu commands to them; the main window only mirrors it.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(const Platform& platform);
    ~Application() override;

    // The load event of the main window, which owns the help windows.
    void startUp(QObject* mainWindow = nullptr);
    // Every way of quitting ends here. The process ends at the last step; handlers that the
    // platform still delivers afterwards do nothing.
    void ShutDown();
    // An end the system asks for (an end signal, the session's end, the display going away):
    // nothing waits on a box any more, what the end has to say goes to standard error, the trace
    // and the next start's window, and ShutDown runs, or, when it waits in a box already, goes
    // on with its steps after the one that waits; the process ends at once.
    void endBySystem();
    bool ended() const { return m_ended; }
    // True once start-up has run to its end.
    bool started() const { return m_started; }
    // A second start on the same data directory handed its command line over: the window
    // shows in its normal state (once start-up is done, if it is still running).
    void handOver(const QStringList& arguments);
    // The one other end: a signature write that finds no signature file defined. The trace log
    // is closed and the tray icon removed, but nothing is saved (no ShutDown).
    void endWithoutShutDown();

signals:
    // Edit > "Quip List…": the window is to show, or to come to the front.
    void quipListRequested();

public:
    // Key preview: the window sees every key press before its controls (Ctrl+T is code 20).
    void keyPreview(int characterCode);

    // A tick of tmrShowFields: once the fields-file chooser is gone, load the fields again.
    void tmrShowFieldsTick();

    // Stands between the logic and the platform's dialogs: platform.dialogs is this gate.
    DialogGate dialogGate;
    // The added signatures read from the settings; entries that do not read are told once.
    void loadSignatures();
    // The files an added signature may not be: the first signature, the fields file in use and
    // the sent-mail file.
    SignatureNeighbours signatureNeighbours() const;
    // Add, remove, or change the fields file of an added signature, saved to the settings at
    // once; nothing when done, else the reason (a refusal, or settings that cannot be saved).
    std::optional<QString> addSignature(const QString& file, const QString& ownFields);
    std::optional<QString> removeSignature(const QString& file);
    std::optional<QString> changeSignatureFields(const QString& file, const QString& ownFields);

    Platform platform;
    FileNumbers fileNumbers;
    Trace trace;
    Help help;
    WindowModel window;
    CommandTable commands;
    TroubleMenu troubleMenu;  // starts with the captions of the command table
    QString gCrLf = QStringLiteral("\r\n");

    QTimer tmrTimer;
    QTimer tmrSelSentFile;
    QTimer tmrShowFields;

    // The quip collection and the quip on show.
    QuipBox quipBox;  // the quip box's text; the widget txtQuip mirrors it
    QuipFile quips;
    TrayIcon tray;
    CurrentQuip current;
    QuipEditor editor;
    QuipDraft quipDraft;  // the quip box's unsaved edit, kept beside the data against a crash
    QuipSearch search;
    QuipTransfer transfer;   // import and export of quips
    QuipListModel quipList;  // the quip list window's rows and search

    // The signature fields: in memory, in the window's seventeen rows, in the fields file.
    Fields fields;
    FieldRows fieldRows;
    FieldsFile fieldsFile;

    // The settings and the signature outputs.
    SignatureSettings sig;
    AutoChangeSettings autoChange;
    WindowOptions windowOptions;
    Registry registry;
    QuipListPlace quipListPlace;
    SignatureOutput signature;
    SignatureCommands signatureCommands;
    // The signatures written beside the first, each with its own fields and the same quip.
    SignatureList signatureList;
    AddedSignatures addedSignatures;
    SignaturesModel signaturesModel;  // the "Signatures" window

    // The four file choosers' start and OK routines.
    Choosers choosers;
    SigFileKeeper sigKeeper;  // what a newly chosen signature file held
    SigFileChoice sigFileChoice;
    FieldsFileChoice fieldsFileChoice;

    // The automatic change and its two settings dialogs; the window's life beside the tray.
    ChangeTimer changeTimer;
    SentFileChoice sentFileChoice;
    TimeDelay timeDelay;
    WindowVisibility visibility;

    // "Start Wittlet at login": the platform's autostart entry and the item that mirrors it.
    SystemAutostart autostart;
    StartAtLogin startAtLogin;

    // Runs fn only while the program has not ended.
    template <typename Fn>
    auto guarded(Fn fn)
    {
        return [this, fn]() {
            if (!m_ended) fn();
        };
    }

private:
    // The tray icon shows what the quip on show and the signature writer announce.
    void wireTray();
    void wireCommands();
    void wireChoosers();
    void wireTroubleshooting();
    void wireHelp();
    void onTroubleshootChanged(bool on);
    void endProcess();
    void finishShutDown();
    void showWindowNormal();

    bool m_ended = false;
    bool m_started = false;
    bool m_fieldsRead = false;
    bool m_showWhenStarted = false;
    int m_shutDownStep = 0;  // ShutDown's next step; 0 until ShutDown runs
};

}  // namespace wittlet
