#pragma once

#include <QString>
#include <array>
#include <functional>
#include <utility>

#include "chooser/ChooserInstances.h"

namespace wittlet {

class ChooserView;
class SettingsStore;

// Where a chooser opens: an existing directory (absolute, no trailing separator but at a root),
// the text of the file-name box and the position of the type selected in its list.
struct ChooserStart {
    QString directory;
    QString fileName;
    int fileType = 0;
};

// The logic the four chooser windows share: where each one starts from the settings store, and
// which owner's routines run when its window loads and when its OK is pressed. The windows
// themselves are widgets; the owners register their routines, so the chooser knows none of them.
class Choosers {
public:
    // Gets the stored Path and Name of the instance's section as read at its load ("0" when
    // undefined).
    using LoadRoutine = std::function<void(const QString& path, const QString& name)>;
    using OkRoutine = std::function<void(ChooserView&)>;

    Choosers(SettingsStore& settings, QString programDir);

    // The load of an instance, run once when its window is created. An owner that keeps the
    // stored location in memory (the signature-file and sent-file choosers) registers a load
    // routine for it; the two fields-file choosers keep their start apart from the fields file
    // in use, so a cancelled chooser never moves where the fields are saved.
    ChooserStart load(ChooserId id);
    void setLoadRoutine(ChooserId id, LoadRoutine routine);

    // The owner of each instance registers what its OK does; an instance without one does
    // nothing on OK.
    void setOkRoutine(ChooserId id, OkRoutine routine);
    bool hasOkRoutine(ChooserId id) const { return bool(m_ok[size_t(id)]); }
    void ok(ChooserId id, ChooserView& chooser);

    // The part of the two columns' width that the directory column takes, as the user left the
    // divider between them in any chooser (between 0 and 1, exclusive); 0 while never moved.
    double directoryShare() const;
    // Kept in the settings file at once, so the next chooser, in this run or the next, opens
    // with the divider there.
    void setDirectoryShare(double share);
    // The size, in twips, the user gave a chooser window; every chooser opens at it (never
    // below its design). 0 by 0 while never resized.
    std::pair<double, double> windowSize() const;
    void setWindowSize(double width, double height);

private:
    bool isProgramDirectory(const QString& directory) const;

    SettingsStore& m_settings;
    QString m_programDir;
    std::array<LoadRoutine, 4> m_load;
    std::array<OkRoutine, 4> m_ok;
};

}  // namespace wittlet
