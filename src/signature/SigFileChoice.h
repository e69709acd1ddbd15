#pragma once

namespace wittlet {

class ChooserView;
class Dialogs;
class SettingsStore;
class SigFileKeeper;
struct SignatureSettings;
class Trace;

// The OK of frmSigFile: the chosen file becomes the e-mail client's signature file, in memory
// and in the settings store. It never touches the RTF mode, which only the loading of the
// settings decides. Before the choice is stored, what the chosen file holds is kept.
class SigFileChoice {
public:
    SigFileChoice(SignatureSettings& sig, SettingsStore& settings, Trace& trace, Dialogs& dialogs,
                  SigFileKeeper& keeper);

    void storeChosenFile(ChooserView& chooser);

private:
    SignatureSettings& m_sig;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;
    SigFileKeeper& m_keeper;
};

}  // namespace wittlet
