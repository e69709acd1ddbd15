#include "Choosers.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "chooser/ChooserView.h"
#include "platform/DataDir.h"
#include "platform/SettingsStore.h"

namespace wittlet {

Choosers::Choosers(SettingsStore& settings, QString programDir)
    : m_settings(settings), m_programDir(std::move(programDir))
{
}

bool Choosers::isProgramDirectory(const QString& directory) const
{
    return directory == m_programDir + pathSeparator() ||
           directory == withTrailingSeparator(m_programDir);
}

ChooserStart Choosers::load(ChooserId id)
{
    const ChooserInstance& instance = chooserInstance(id);

    QString directory = m_settings.read(instance.pathSetting);
    const QString storedDirectory = directory;
    // A new fields file is more likely wanted beside the signature than beside the program.
    if (id == ChooserId::SaveFieldsFile && isProgramDirectory(directory)) {
        const QString sigDirectory = m_settings.read(Setting::SigFilePath);
        if (sigDirectory != kNoFile) directory = sigDirectory;
    }

    ChooserStart start;
    if (directory == kNoFile) {
        start.directory = QDir::currentPath();
    } else {
        const QFileInfo stored(QDir::fromNativeSeparators(directory));
        // A folder that has gone since it was chosen: the chooser opens at home instead.
        start.directory =
            stored.isDir() ? QDir::cleanPath(stored.absoluteFilePath()) : QDir::homePath();
    }

    const QString name = m_settings.read(instance.nameSetting);
    if (const LoadRoutine& routine = m_load[size_t(id)]) routine(storedDirectory, name);
    if (name != kNoFile) start.fileName = name;

    start.fileType = instance.typeAtLoad;
    return start;
}

void Choosers::setLoadRoutine(ChooserId id, LoadRoutine routine)
{
    m_load[size_t(id)] = std::move(routine);
}

void Choosers::setOkRoutine(ChooserId id, OkRoutine routine)
{
    m_ok[size_t(id)] = std::move(routine);
}

void Choosers::ok(ChooserId id, ChooserView& chooser)
{
    if (const OkRoutine& routine = m_ok[size_t(id)]) routine(chooser);
}

double Choosers::directoryShare() const
{
    // Thousandths; anything outside them (typed into the file by hand) counts as never moved.
    const double thousandths =
        SettingsStore::number(m_settings.read(Setting::ChooserDirectoryShare));
    return thousandths > 0 && thousandths < 1000 ? thousandths / 1000 : 0;
}

std::pair<double, double> Choosers::windowSize() const
{
    const double width = SettingsStore::number(m_settings.read(Setting::ChooserWidth));
    const double height = SettingsStore::number(m_settings.read(Setting::ChooserHeight));
    return width > 0 && height > 0 ? std::make_pair(width, height) : std::make_pair(0.0, 0.0);
}

void Choosers::setWindowSize(double width, double height)
{
    const QString w = QString::number(std::lround(width)), h = QString::number(std::lround(height));
    if (m_settings.read(Setting::ChooserWidth) == w && m_settings.read(Setting::ChooserHeight) == h)
        return;
    m_settings.write(Setting::ChooserWidth, w);
    m_settings.write(Setting::ChooserHeight, h);
    m_settings.sync();  // what cannot be saved now is saved, or reported, at shutdown
}

void Choosers::setDirectoryShare(double share)
{
    const int thousandths = std::clamp(int(std::lround(share * 1000)), 1, 999);
    m_settings.write(Setting::ChooserDirectoryShare, QString::number(thousandths));
    m_settings.sync();  // what cannot be saved now is saved, or reported, at shutdown
}

}  // namespace wittlet
