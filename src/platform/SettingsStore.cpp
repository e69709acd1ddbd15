#include "SettingsStore.h"

#include <QCoreApplication>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "platform/Dialogs.h"
#include "platform/SafeSave.h"
#include "platform/SettingsFile.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SettingsStoreText {
    Q_DECLARE_TR_FUNCTIONS(SettingsStore)
};
}  // namespace

namespace {

QString fullKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

}  // namespace

SettingsStore::SettingsStore()
{
#ifdef Q_OS_WIN
    m_settings = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Wittlet"),
        QSettings::NativeFormat);
    m_ownFile = false;
#elif defined(Q_OS_DARWIN)
    // The platform's preferences, not a file of ours.
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Wittlet"), QStringLiteral("Wittlet"));
    m_ownFile = false;
#else
    // Where QSettings keeps the file of organization and application "Wittlet"; QSettings itself
    // is not asked, as it would read the file at once, whatever it is.
    m_path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             QStringLiteral("/Wittlet/Wittlet.conf");
    load();
#endif
}

SettingsStore::SettingsStore(const QString& iniFile) : m_path(iniFile)
{
    load();
}

void SettingsStore::load()
{
    m_read.clear();
    m_readError.clear();
    // Checked before the file is opened: opening a pipe waits for a writer.
    const QFileInfo info(m_path);
    if (!info.exists()) return;
    if (!info.isFile()) {
        m_readError = info.isDir() ? SettingsStoreText::tr("It is a directory")
                                   : SettingsStoreText::tr("It is not a regular file");
        return;
    }
    QFile file(m_path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_readError = file.errorString();
        return;
    }
    m_read = SettingsFile::read(bytes);
}

SettingsStore::~SettingsStore()
{
    save();
}

double SettingsStore::number(const QString& text)
{
    // Not a function-local static: the exit handler that saves at the display's end reads
    // settings after such statics, built later than its registration, are destroyed.
    const QRegularExpression numeric(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!numeric.match(text).hasMatch()) return 0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString SettingsStore::ReadSetting(const QString& section, const QString& key,
                                   const QString& defaultValue) const
{
    const QString k = fullKey(section, key);
    if (const auto it = m_written.constFind(k); it != m_written.cend()) return *it;
    if (m_ownFile) {
        const auto it = m_read.constFind(k);
        return it == m_read.cend() ? defaultValue : *it;
    }
    const QVariant value = m_settings->value(k);
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::WriteSetting(const QString& section, const QString& key, const QString& value)
{
    const QString k = fullKey(section, key);
    m_written[k] = value;
    m_unsaved[k] = value;
}

void SettingsStore::reload()
{
    save();
    m_written = m_unsaved;
    if (m_ownFile)
        load();
    else
        m_settings->sync();
}

QString SettingsStore::fileName() const
{
    return m_ownFile ? m_path : m_settings->fileName();
}

bool SettingsStore::save(QString* reason)
{
    if (m_unsaved.isEmpty()) return true;
    QString why;
    bool saved = false;
    if (m_ownFile && !m_readError.isEmpty()) {
        // A file that could not be read may hold every setting the user has: writing the keys
        // of this run into it, or in its place, would lose the rest. It stays as it is until
        // a reload reads it.
        why = SettingsStoreText::tr("It could not be read (%1)").arg(m_readError);
    } else if (!m_ownFile) {
        for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
            m_settings->setValue(it.key(), *it);
        m_settings->sync();
        saved = m_settings->status() == QSettings::NoError;
        if (!saved) why = SettingsStoreText::tr("The settings store refused the change");
    } else {
        // The file as it stands now, so that nothing of it is lost; only a regular file is read
        // (SafeSave refuses anything else with its reason).
        const QString path = fileName();
        const QFileInfo info(path);
        QByteArray bytes;
        bool readable = true;
        if (info.isFile()) {
            QFile file(path);
            readable = file.open(QIODevice::ReadOnly);
            if (readable) bytes = file.readAll();
            readable = readable && file.error() == QFileDevice::NoError;
            if (!readable) why = file.errorString();
        } else if (!info.exists()) {
            QDir().mkpath(info.absolutePath());
        }
        if (readable) {
            for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
                const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
                bytes = SettingsFile::withValue(bytes, it.key().left(slash),
                                                it.key().mid(slash + 1), *it);
            }
            saved = saveWholeFile(path, bytes, &why);
        }
    }
    if (saved)
        m_unsaved.clear();
    else if (reason)
        *reason = why;
    return saved;
}

bool SettingsStore::save(Dialogs& dialogs)
{
    QString reason;
    if (save(&reason)) return true;
    dialogs.message(SettingsStoreText::tr("Can't save the settings to %1: %2")
                        .arg(QDir::toNativeSeparators(fileName()), reason),
                    MsgStyle::Exclamation, QString());
    return false;
}

}  // namespace wittlet
