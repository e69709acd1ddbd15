#pragma once

#include <QMap>
#include <QString>
#include <memory>

#include "platform/SettingsTable.h"

class QSettings;

namespace wittlet {

class Dialogs;

// The per-user settings store: application "Wittlet", sections and keys, every value a text.
//
// Where the store is a file (Wittlet.conf here), the store reads and writes it itself, through
// SettingsFile, the one owner of its format: QSettings::sync() goes through a file save that
// reports success when the data never reached a full disk, and says nothing when the file cannot
// be written, and QSettings reads whatever the path names (a pipe blocks it for good). Here only
// a regular file is read, and a save rewrites the file whole through SafeSave, changing only the
// lines of the keys written (the rest of the file stays as the user left it), and reports a
// failure; the old file stays whole then.
class SettingsStore {
public:
    // The platform's own store (~/.config/Wittlet/Wittlet.conf here; on Windows the key the
    // original program's settings API used, so a user who moves over keeps every setting).
    SettingsStore();
    // A store in the given file; tests use a temporary file.
    explicit SettingsStore(const QString& iniFile);
    // Saves what is not saved yet; a failure here has nobody left to tell.
    ~SettingsStore();

    // A stored text as a number. The program alone writes the numeric keys; a text that does not
    // read as a number (an optional sign, digits with a decimal point, an exponent, surrounding
    // spaces) counts as 0, and so does one beyond double precision.
    static double number(const QString& text);

    // A value typed into the file by hand with a comma outside quotes reads back as the text
    // that stands there, not as the list QSettings would make of it.
    QString ReadSetting(const QString& section, const QString& key,
                        const QString& defaultValue) const;
    // Sections and keys are plain names (letters, digits, underscores).
    void WriteSetting(const QString& section, const QString& key, const QString& value);

    // A key of the settings table, read with its row's default; written as text.
    QString read(Setting setting) const
    {
        const SettingInfo& s = settingInfo(setting);
        return ReadSetting(QLatin1String(s.section), QLatin1String(s.key),
                           QLatin1String(s.defaultValue));
    }
    void write(Setting setting, const QString& value)
    {
        const SettingInfo& s = settingInfo(setting);
        WriteSetting(QLatin1String(s.section), QLatin1String(s.key), value);
    }

    QString fileName() const;

    // Writes the changed keys. False when they could not be saved: the file stays as it was,
    // *reason says why, and the changes stay pending for the next save. A file that could not
    // be read (readError()) is never written.
    bool save(QString* reason = nullptr);
    // save(), and a message naming the file and the reason when the settings cannot be saved.
    bool save(Dialogs& dialogs);
    // save() without a word, for callers that have no one to tell.
    void sync() { save(); }
    // save(), then the store as it stands on disk now: what another program (or an editor)
    // changed since it was read is what the next reads give; unsaved changes stay pending.
    void reload();

    // Why the settings file could not be read (it is not a regular file, or a read failed):
    // the defaults stand then. Empty when it was read or does not exist yet.
    QString readError() const { return m_readError; }

private:
    void load();

    std::unique_ptr<QSettings> m_settings;  // the platform's store where it is not a file
    QString m_path;                         // the file where it is one
    QMap<QString, QString> m_read;          // the file as read, "Section/Key" -> text
    QString m_readError;
    // Written in this run, "Section/Key" -> text; m_unsaved are those not yet saved.
    QMap<QString, QString> m_written;
    QMap<QString, QString> m_unsaved;
    bool m_ownFile = true;  // false where the platform's store is not a file (the registry)
};

}  // namespace wittlet
