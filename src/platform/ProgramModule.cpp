/*
 * Finds a module's shared library among two candidate paths, loads the first that exists and
 * checks its exported version against the executable's before resolve() hands out its functions.
 * resolve() gives null until load() has succeeded; a failed load leaves its reason in the error
 * string.
 */
#include "ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace wittlet {

ProgramModule::ProgramModule(QString name) : m_name(std::move(name)) {}

QString ProgramModule::executableDir(const char* argv0)
{
#ifdef Q_OS_LINUX
    // The kernel's own record: right whatever the current directory or the name it was run by.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // An empty target means /proc gave no answer; the folder of argv0 is used then.
    if (!self.isEmpty()) return QFileInfo(self).absolutePath();
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

QStringList ProgramModule::candidates(const QString& name, const QString& executableDir)
{
#ifdef Q_OS_WIN
    const QString file = name + QStringLiteral(".dll");
#else
    const QString file = name + QStringLiteral(".so");
#endif
    const QDir dir(executableDir);
    return {dir.filePath(file), QDir::cleanPath(dir.filePath(QStringLiteral(WITTLET_MODULE_DIR) +
                                                             QLatin1Char('/') + file))};
}

bool ProgramModule::load(const QString& executableDir)
{
    const QStringList files = candidates(m_name, executableDir);
    QString tried;
    for (const QString& file : files) {
        // Only the first existing file is tried: a load failure there is final, with no fallback
        // to the next candidate.
        if (!QFileInfo::exists(file)) continue;
        m_library.setFileName(file);
        if (!m_library.load()) {
            m_error = m_library.errorString();
            return false;
        }
        using Version = const char* (*)();
        const auto version = reinterpret_cast<Version>(m_library.resolve(kVersionSymbol));
        // A missing version symbol counts as another version; unloading makes resolve() give null
        // afterwards.
        if (!version || QLatin1String(version()) != QLatin1String(WITTLET_VERSION)) {
            m_error = QStringLiteral("%1 is not a part of Wittlet %2.")
                          .arg(QDir::toNativeSeparators(file), QStringLiteral(WITTLET_VERSION));
            m_library.unload();
            return false;
        }
        return true;
    }
    // Reached only when neither candidate exists.
    QStringList shown;
    for (const QString& file : files) shown << QDir::toNativeSeparators(file);
    m_error = QStringLiteral("%1 is missing: it was looked for as %2.")
                  .arg(m_name, shown.join(QStringLiteral(" and ")));
    return false;
}

QFunctionPointer ProgramModule::resolve(const char* symbol)
{
    return m_library.isLoaded() ? m_library.resolve(symbol) : nullptr;
}

}  // namespace wittlet
