#include "SentFileChoice.h"

#include <QTimer>

#include "autochange/AutoChangeSettings.h"
#include "autochange/MailFolderCount.h"
#include "autochange/SentFileSize.h"
#include "chooser/ChooserView.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "trouble/Trace.h"
#include "window/CommandTable.h"

namespace wittlet {
namespace {

constexpr TraceLevel kChoiceForm = TraceLevel::SelectSentFileForm;
constexpr TraceLevel kChoiceTimer = TraceLevel::SelectSentFileTimer;
const QString kNotFound = QStringLiteral("Sent file not found; SentFileSize unchanged.");

}  // namespace

SentFileChoice::SentFileChoice(QTimer& tmrSelSentFile, AutoChangeSettings& autoChange,
                               CommandTable& commands, SettingsStore& settings, Trace& trace,
                               Dialogs& dialogs)
    : m_tmrSelSentFile(tmrSelSentFile),
      m_autoChange(autoChange),
      m_commands(commands),
      m_settings(settings),
      m_trace(trace),
      m_dialogs(dialogs)
{
    connect(&m_tmrSelSentFile, &QTimer::timeout, this, &SentFileChoice::tmrSelSentFileTick);
}

void SentFileChoice::loadStoredFile(const QString& path, const QString& name)
{
    m_autoChange.gSentFilePath = path;
    m_autoChange.gSentFileName = name;
}

void SentFileChoice::storeChosenFile(ChooserView& chooser)
{
    m_trace.enter(kChoiceForm);
    // A Maildir or MH folder is the sent "file" of many mail programs: it is taken as chosen.
    const FolderIsFile mailFolder = [](const QString& folder) {
        return mailFolderKind(folder) != MailFolderKind::NotMail;
    };
    if (const auto chosen = takeChosenFile(chooser, m_dialogs, mailFolder)) {
        // No test that the file exists: a mail client may create its sent-mail file only when
        // it sends the first message.
        m_settings.write(Setting::SentFilePath, chosen->directory);
        m_settings.write(Setting::SentFileName, chosen->name);
        m_settings.sync();  // the choice outlives a crash of this run
        AutoChangeSettings& ac = m_autoChange;
        ac.gSentFilePath = m_settings.read(Setting::SentFilePath);
        ac.gSentFileName = m_settings.read(Setting::SentFileName);
        // Chosen now: a file where a folder was is what the user wants watched.
        ac.sentFolder.forget();
        m_trace.line(kChoiceForm, 2,
                     QStringLiteral("Saved: ") + ac.gSentFilePath + ac.gSentFileName);
        if (m_trace.wants(kChoiceForm, 3)) {
            const std::optional<QString> size = measureSentFile(ac);
            m_trace.line(kChoiceForm, 3,
                         QStringLiteral("Sent file size = ") +
                             size.value_or(QStringLiteral("(file not found)")));
        }
        chooser.hideChooser();
    }
    m_trace.leave(kChoiceForm);
}

void SentFileChoice::tmrSelSentFileTick()
{
    m_trace.enter(kChoiceTimer);
    if (m_dialogs.isChooserVisible(ChooserId::SentFile)) {
        m_trace.line(kChoiceTimer, 3,
                     QStringLiteral("Timer event while Sent File form still visible."));
        m_trace.leave(kChoiceTimer);
        return;
    }
    m_tmrSelSentFile.stop();
    AutoChangeSettings& ac = m_autoChange;
    if (ac.gSentFileName != kNoFile) {
        // A chosen file that is not there yet keeps the size seen last: the first size it
        // shows later counts as a change.
        if (const std::optional<QString> size = measureSentFile(ac)) {
            ac.SentFileSize = *size;
            m_trace.line(kChoiceTimer, 2, QStringLiteral("SentFileSize = ") + ac.SentFileSize);
        } else {
            m_trace.line(kChoiceTimer, 2, kNotFound);
        }
        m_trace.line(kChoiceTimer, 2, QStringLiteral("gSentFilePath = ") + ac.gSentFilePath);
        m_trace.line(kChoiceTimer, 2, QStringLiteral("gSentFileName = ") + ac.gSentFileName);
    } else {
        m_commands.setChecked(Command::mnuWatchSentFile, false);
        ac.gWatchSentFile = QStringLiteral("0");
        m_trace.line(kChoiceTimer, 2, QStringLiteral("User didn't define the sent file."));
    }
    m_trace.leave(kChoiceTimer);
}

}  // namespace wittlet
