#include "HelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace wittlet {

// A dialog in the window system's terms, because only then does it tell the window manager
// whose window it is (it stays in front of the main window); modeless, and with the buttons of
// an ordinary window.
HelpWindow::HelpWindow(const QString& helpFile, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    // Links to web pages go to the browser; links inside the document stay here.
    txtHelp->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtHelp);
    resize(640, 600);

    const QFileInfo local(helpFile);
    txtHelp->setSource(local.isFile() ? QUrl::fromLocalFile(local.absoluteFilePath())
                                      : builtInHelp());
    const QString title = txtHelp->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Wittlet Help") : title);
}

QUrl HelpWindow::builtInHelp()
{
    return QUrl(QStringLiteral("qrc:/help/wittlet.html"));
}

void HelpWindow::showContents()
{
    txtHelp->home();
    show();
    raise();
    activateWindow();
}

QtDesktop::HelpHooks HelpWindows::hooks()
{
    return {[this](QObject* owner, const QString& helpFile) { contents(owner, helpFile); },
            [this](QObject* owner) { quit(owner); }};
}

void HelpWindows::contents(QObject* owner, const QString& helpFile)
{
    if (!m_window) m_window = new HelpWindow(helpFile, qobject_cast<QWidget*>(owner));
    m_window->showContents();
}

void HelpWindows::quit(QObject* /*owner*/)
{
    // Deleted at once rather than on the next turn of the event loop: the process may end now.
    delete m_window.data();
}

}  // namespace wittlet
