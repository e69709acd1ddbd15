#pragma once

#include <QObject>

class QTimer;

namespace wittlet {

class ChooserView;
class CommandTable;
class Dialogs;
class SettingsStore;
class Trace;
struct AutoChangeSettings;

// The sent-file chooser's side: its load takes the stored location into memory, its OK stores
// the e-mail client's sent-mail file, and tmrSelSentFile waits for the chooser that "Watch Sent
// File" opened, then takes the chosen file's size as the watch's starting point or switches the
// watch off again.
class SentFileChoice : public QObject {
    Q_OBJECT
public:
    SentFileChoice(QTimer& tmrSelSentFile, AutoChangeSettings& autoChange, CommandTable& commands,
                   SettingsStore& settings, Trace& trace, Dialogs& dialogs);

    // The load of frmSentFile: the stored location, as the chooser read it.
    void loadStoredFile(const QString& path, const QString& name);
    // OK of frmSentFile. Stores the location only: neither the watch nor SentFileSize change.
    void storeChosenFile(ChooserView& chooser);
    // The tick of tmrSelSentFile; connected to the timer, and called directly by tests.
    void tmrSelSentFileTick();

private:
    QTimer& m_tmrSelSentFile;
    AutoChangeSettings& m_autoChange;
    CommandTable& m_commands;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;
};

}  // namespace wittlet
