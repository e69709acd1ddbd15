#pragma once

#include <functional>

#include "signature/SignatureList.h"

class QString;

namespace wittlet {

class ChooserView;
class Dialogs;
class SettingsStore;
class SigFileKeeper;
struct SignatureSettings;
class Trace;

// The load and the OK of frmSigFile: the load takes the stored location into memory; the OK makes
// the chosen file the e-mail client's signature file, in memory and in the settings store. It
// never touches the RTF mode, which only the loading of the settings decides. Before the choice
// is stored, what the chosen file holds is kept.
class SigFileChoice {
public:
    SigFileChoice(SignatureSettings& sig, SettingsStore& settings, Trace& trace, Dialogs& dialogs,
                  SigFileKeeper& keeper);

    // The files a signature may not be; without them only the path and the file's type are
    // checked.
    void setNeighbours(std::function<SignatureNeighbours()> neighbours)
    {
        m_neighbours = std::move(neighbours);
    }

    void loadStoredFile(const QString& path, const QString& name);
    void storeChosenFile(ChooserView& chooser);

private:
    SignatureSettings& m_sig;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;
    SigFileKeeper& m_keeper;
    std::function<SignatureNeighbours()> m_neighbours;
};

}  // namespace wittlet
