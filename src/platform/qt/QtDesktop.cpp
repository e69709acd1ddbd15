/*
 * Hands help requests to the hooks registered through setHelpHooks and opens web addresses with
 * QDesktopServices; a help call without its hook does nothing.
 */
#include "QtDesktop.h"

#include <QDesktopServices>

namespace wittlet {

void QtDesktop::helpContents(QObject* owner, const QString& helpFile)
{
    if (m_help.contents) m_help.contents(owner, helpFile);
}

void QtDesktop::helpQuit(QObject* owner, const QString& /*helpFile*/)
{
    if (m_help.quit) m_help.quit(owner);
}

bool QtDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::helpDocument(QObject* owner, const QString& helpFile, const QString& document)
{
    // Without a document hook the answer is false.
    return m_help.document && m_help.document(owner, helpFile, document);
}

}  // namespace wittlet
