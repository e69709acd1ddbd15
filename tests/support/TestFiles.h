#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace wittlet::test {

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// A copy of the built program in dir: the executable and the modules it loads from beside itself
// (the window, the channel to a running window).
inline bool copyProgram(const QString& executable, const QString& dir)
{
    const QDir from = QFileInfo(executable).dir();
    if (!QFile::copy(executable, QDir(dir).filePath(QStringLiteral("wittlet")))) return false;
    const QStringList modules = from.entryList(
        {QStringLiteral("wittlet-*.so"), QStringLiteral("wittlet-*.dll")}, QDir::Files);
    if (modules.isEmpty()) return false;
    for (const QString& module : modules)
        if (!QFile::copy(from.filePath(module), QDir(dir).filePath(module))) return false;
    return true;
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// A quip.dat of whole records from the given texts (Latin-1 here; enough for tests).
inline QByteArray quipRecords(const QStringList& quips)
{
    QByteArray bytes;
    for (const QString& q : quips) bytes += q.toLatin1().leftJustified(250, ' ', true);
    return bytes;
}

// Lines joined with CR LF after every line, as the program writes them.
inline QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
    return bytes;
}

// The line end of text handed to other programs of this platform: the plain signature and the
// clipboard. The RTF signature, quip.dat, the fields file and the trace keep CR LF everywhere.
#ifdef Q_OS_WIN
inline const QByteArray kSigLineEnd = "\r\n";
#else
inline const QByteArray kSigLineEnd = "\n";
#endif

// Lines of a plain signature or of the clipboard, each ended the platform's way.
inline QByteArray sigLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toUtf8() + kSigLineEnd;
    return bytes;
}

// A plain signature kept with LF line ends (the golden files), as this platform writes it.
inline QByteArray withSigLineEnds(QByteArray lf)
{
    return lf.replace("\n", kSigLineEnd);
}

// The other way: a plain signature as the golden files keep it.
inline QByteArray withLfLineEnds(QByteArray sig)
{
    return sig.replace(kSigLineEnd, "\n");
}

}  // namespace wittlet::test

#include <unistd.h>
#include <QFileInfo>
#include <QProcess>

namespace wittlet::test {

// Makes a file or directory read-only for the duration of a test, also when the tests run as
// root (who ignores permission bits): then the immutable attribute does it, where the file
// system has one. effective() tells whether the path is really read-only.
class ReadOnly {
public:
    explicit ReadOnly(QString path) : m_path(std::move(path))
    {
        m_permissions = QFile::permissions(m_path);
        QFile::setPermissions(m_path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser |
                                                        QFile::WriteGroup | QFile::WriteOther));
        if (geteuid() == 0)
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~ReadOnly()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, m_permissions);
    }
    bool effective() const { return geteuid() != 0 || m_immutable; }

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};

}  // namespace wittlet::test
