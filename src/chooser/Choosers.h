#pragma once

#include <QString>
#include <array>
#include <functional>

#include "chooser/ChooserInstances.h"

namespace wittlet {

struct AutoChangeSettings;
class ChooserView;
class SettingsStore;
struct SignatureSettings;

// Where a chooser opens: an existing directory (absolute, no trailing separator but at a root),
// the text of the file-name box and the position of the type selected in its list.
struct ChooserStart {
    QString directory;
    QString fileName;
    int fileType = 0;
};

// The logic the four chooser windows share: where each one starts from the settings store, and
// which owner's routine runs when its OK is pressed. The windows themselves are widgets.
class Choosers {
public:
    using OkRoutine = std::function<void(ChooserView&)>;

    Choosers(SettingsStore& settings, QString programDir, SignatureSettings& sig,
             AutoChangeSettings& autoChange);

    // The load of an instance, run once when its window is created. The signature-file and
    // sent-file choosers also read the stored location into gSigFilePath/gSigFileName and
    // gSentFilePath/gSentFileName; the two fields-file choosers keep their start apart from the
    // fields file in use, so a cancelled chooser never moves where the fields are saved.
    ChooserStart load(ChooserId id);

    // The owner of each instance registers what its OK does; an instance without one does
    // nothing on OK.
    void setOkRoutine(ChooserId id, OkRoutine routine);
    bool hasOkRoutine(ChooserId id) const { return bool(m_ok[size_t(id)]); }
    void ok(ChooserId id, ChooserView& chooser);

private:
    bool isProgramDirectory(const QString& directory) const;

    SettingsStore& m_settings;
    QString m_programDir;
    SignatureSettings& m_sig;
    AutoChangeSettings& m_autoChange;
    std::array<OkRoutine, 4> m_ok;
};

}  // namespace wittlet
