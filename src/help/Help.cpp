#include "Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/DataDir.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct HelpText {
    Q_DECLARE_TR_FUNCTIONS(Help)
};
}  // namespace

Help::Help(const QString& programDir, Desktop& desktop, Dialogs& dialogs, QStringList documentDirs,
           QUrl supportUrl)
    : m_programDir(programDir),
      m_desktop(desktop),
      m_dialogs(dialogs),
      m_documentDirs(std::move(documentDirs)),
      m_supportUrl(std::move(supportUrl))
{
}

QString Help::helpFileName(const QString& programDir)
{
    // The test ignores surrounding spaces; the name keeps the directory as it was given.
    const QString name = QStringLiteral("WITTLET.HTML");
    if (programDir.trimmed().endsWith(pathSeparator())) return programDir + name;
    return programDir + pathSeparator() + name;
}

void Help::HelpFileSetup(QObject* owner)
{
    helpOwner = owner;
    helpFile = helpFileName(m_programDir);
}

void Help::contents()
{
    m_desktop.helpContents(helpOwner, helpDocument());
}

QString Help::helpDocument() const
{
    if (QFileInfo(helpFile).isFile()) return helpFile;
    const QString installed = findDocument(QString::fromLatin1(kHelpDocument));
    return installed.isEmpty() ? helpFile : installed;
}

void Help::quit()
{
    m_desktop.helpQuit(helpOwner, helpFile);
}

void Help::about()
{
    openDocument(QString::fromLatin1(kReadMe));
}

void Help::license()
{
    openDocument(QString::fromLatin1(kLicense));
}

void Help::supportWebSite()
{
    openUrl(m_supportUrl, m_supportUrl.toString());
}

QString Help::findDocument(const QString& fileName) const
{
    for (const QString& dir : m_documentDirs) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile()) return QDir::toNativeSeparators(path);
    }
    return QString();
}

void Help::openDocument(const QString& fileName)
{
    // Looked up by full path, never in the current directory, so the document is found whatever
    // the current directory is.
    const QString path = findDocument(fileName);
    if (path.isEmpty()) {
        QStringList dirs;
        for (const QString& dir : m_documentDirs) dirs << QDir::toNativeSeparators(dir);
        m_dialogs.message(HelpText::tr("Can't find the document \"%1\". It was looked for in:\n%2")
                              .arg(fileName, dirs.join(QLatin1Char('\n'))),
                          MsgStyle::Exclamation, QString());
        return;
    }
    // A desktop without a program for text (no xdg-open, say) still lets the user read it: in
    // the program's own help window, which needs nothing from the desktop.
    if (m_desktop.openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)))) return;
    if (m_desktop.helpDocument(helpOwner, helpDocument(), path)) return;
    m_dialogs.message(
        HelpText::tr("Can't open \"%1\": the desktop has no program for it.").arg(path),
        MsgStyle::Exclamation, QString());
}

void Help::openUrl(const QUrl& url, const QString& what)
{
    if (!m_desktop.openUrl(url))
        m_dialogs.message(
            HelpText::tr("Can't open \"%1\": the desktop has no program for it.").arg(what),
            MsgStyle::Exclamation, QString());
}

}  // namespace wittlet
