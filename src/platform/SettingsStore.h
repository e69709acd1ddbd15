#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace wittlet {

// The per-user settings store: application "Wittlet", sections and keys, every value a text.
class SettingsStore {
public:
    // The platform's own store (~/.config/Wittlet/Wittlet.conf here; on Windows the key the
    // original program's settings API used, so a user who moves over keeps every setting).
    SettingsStore();
    // A store in the given file; tests use a temporary file.
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    QString ReadSetting(const QString& section, const QString& key,
                        const QString& defaultValue) const;
    void WriteSetting(const QString& section, const QString& key, const QString& value);

    QString fileName() const;
    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace wittlet
