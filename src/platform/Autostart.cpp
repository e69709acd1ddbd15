/*
 * SystemAutostart keeps the entry that starts the program at login. On Windows it is a value under
 * the current user's Run key, holding the quoted native path and written through QSettings in
 * native format. Elsewhere it is a desktop entry file in the XDG autostart folder: execArgument
 * builds its Exec value, desktopEntry the whole file, and saveWholeFile writes it. add and remove
 * clear m_error first and fill it on failure, so errorString describes only the latest call.
 */
#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "platform/SafeSave.h"

namespace wittlet {

namespace {

#if defined(Q_OS_WIN)
const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Wittlet");
#endif

QString entryFile()
{
    // XDG_CONFIG_HOME, or ~/.config where it is not set.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/wittlet.desktop"));
}

}  // namespace

QString SystemAutostart::execArgument(const QString& program)
{
    // No quoting can hold a line break inside the Exec line, so the result is empty. add treats
    // that empty result as refusal.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r'))) return {};
    // Always quoted, so spaces and the other reserved characters need no thought. Inside quotes
    // '"', '`', '$' and '\' take a backslash; the string escape of every value then doubles each
    // backslash. '%' starts a field code anywhere, and is doubled to stand for itself.
    QString quoted = QStringLiteral("\"");
    // Example: /opt/my%app$ becomes "/opt/my%%app\\$". A backslash becomes four, because the Exec
    // quoting doubles it and the string escape doubles it again.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QByteArray SystemAutostart::desktopEntry(const QString& program)
{
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Wittlet\n"
               "Comment=Starts Wittlet when you log in\n"
               "Exec=%1\n"
               "Terminal=false\n")
        .arg(execArgument(program))
        .toUtf8();
}

bool SystemAutostart::isAvailable() const
{
#if defined(Q_OS_WIN) || (defined(Q_OS_UNIX) && !defined(Q_OS_MACOS))
    return true;
#else
    return false;
#endif
}

QString SystemAutostart::location() const
{
#if defined(Q_OS_WIN)
    return kRunKey + QLatin1Char('\\') + kRunValue;
#else
    return QDir::toNativeSeparators(entryFile());
#endif
}

bool SystemAutostart::exists() const
{
#if defined(Q_OS_WIN)
    return QSettings(kRunKey, QSettings::NativeFormat).contains(kRunValue);
#else
    return QFileInfo(entryFile()).isFile();
#endif
}

bool SystemAutostart::add(const QString& program)
{
    m_error.clear();
#if defined(Q_OS_WIN)
    QSettings run(kRunKey, QSettings::NativeFormat);
    // The quotes keep a path with spaces as one command on the Run line.
    run.setValue(kRunValue,
                 QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"'));
    // sync writes now, so status() reports whether the registry took the value, not a later write.
    run.sync();
    if (run.status() != QSettings::NoError) {
        m_error = QStringLiteral("the registry refused the value");
        return false;
    }
    return true;
#else
    if (execArgument(program).isEmpty()) {
        m_error = QStringLiteral("the program's path holds a line break");
        return false;
    }
    const QString file = entryFile();
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a real failure stops the write.
    if (!QDir().mkpath(folder)) {
        m_error =
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return saveWholeFile(file, desktopEntry(program), &m_error);
#endif
}

bool SystemAutostart::remove()
{
    m_error.clear();
#if defined(Q_OS_WIN)
    QSettings run(kRunKey, QSettings::NativeFormat);
    run.remove(kRunValue);
    run.sync();
    if (run.status() != QSettings::NoError) {
        m_error = QStringLiteral("the registry refused the change");
        return false;
    }
    return true;
#else
    QFile entry(entryFile());
    // An entry that is already gone counts as removed. Only a failed deletion of an existing file
    // is an error.
    if (!entry.exists() || entry.remove()) return true;
    m_error = entry.errorString();
    return false;
#endif
}

}  // namespace wittlet
