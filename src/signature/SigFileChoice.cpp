#include "SigFileChoice.h"

#include <QDir>

#include "chooser/ChooserView.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "signature/SigFileKeeper.h"
#include "signature/SignatureSettings.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"

namespace wittlet {

SigFileChoice::SigFileChoice(SignatureSettings& sig, SettingsStore& settings, Trace& trace,
                             Dialogs& dialogs, SigFileKeeper& keeper)
    : m_sig(sig), m_settings(settings), m_trace(trace), m_dialogs(dialogs), m_keeper(keeper)
{
}

void SigFileChoice::loadStoredFile(const QString& path, const QString& name)
{
    m_sig.gSigFilePath = path;
    m_sig.gSigFileName = name;
}

void SigFileChoice::storeChosenFile(ChooserView& chooser)
{
    const TraceScope traced(m_trace, TraceLevel::SigFileForm);
    if (const auto chosen = takeChosenFile(chooser, m_dialogs)) {
        // What the file holds is kept before anything can replace it; without a copy the user
        // may still keep the chooser open and pick another file.
        const QString file = QDir::fromNativeSeparators(chosen->directory + chosen->name);
        // A file the program keeps or reads itself, or one that is no file at all, is refused
        // here as on every other way in; the chooser stays open for another choice.
        const auto refused = SignatureList::refusedAsSignature(
            file, m_neighbours ? m_neighbours() : SignatureNeighbours{});
        if (refused) {
            m_trace.line(TraceLevel::SigFileForm, 2,
                         QStringLiteral("Signature file refused: ") + *refused);
            m_dialogs.message(*refused, MsgStyle::Exclamation, QString());
            return;
        }
        if (!m_keeper.keep(file)) return;
        m_sig.gSigFilePath = chosen->directory;
        m_settings.write(Setting::SigFilePath, m_sig.gSigFilePath);
        m_sig.gSigFileName = chosen->name;
        m_settings.write(Setting::SigFileName, m_sig.gSigFileName);
        m_settings.sync();  // the choice outlives a crash of this run
        m_trace.line(
            TraceLevel::SigFileForm, 2,
            QStringLiteral("Saved to registry: ") + m_sig.gSigFilePath + m_sig.gSigFileName);
        chooser.hideChooser();
        m_keeper.chosen(file);
    }
}

}  // namespace wittlet
