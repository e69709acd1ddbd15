#include "HelpWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/qt/DialogFit.h"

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

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the help, as it does a help viewer's window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    QWidget::closeEvent(event);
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
    if (!m_window) {
        m_window = new HelpWindow(helpFile, qobject_cast<QWidget*>(owner));
        // Closed, the window goes (it deletes itself): the next contents make a new one.
        QObject::connect(m_window, &HelpWindow::closing, m_window, [this] {
            keepGeometry();
            m_window.clear();
        });
        bool restored = false;
        if (m_settings) {
            const QString kept = m_settings->read(Setting::HelpGeometry);
            restored = !kept.isEmpty() &&
                       m_window->restoreGeometry(QByteArray::fromBase64(kept.toLatin1()));
        }
        // First shown over the middle of its owner; kept wholly on the screen, at any scale.
        QRect inside = m_window->geometry();
        if (!restored) {
            const auto* ownerWidget = qobject_cast<const QWidget*>(owner);
            if (ownerWidget && ownerWidget->isVisible())
                inside.moveCenter(ownerWidget->frameGeometry().center());
            else if (const QScreen* screen = m_window->screen())
                inside.moveCenter(screen->availableGeometry().center());
        }
        placeOnScreen(m_window, inside);
    }
    m_window->showContents();
}

void HelpWindows::keepGeometry()
{
    if (!m_settings || !m_window || !m_window->isVisible()) return;
    m_settings->write(Setting::HelpGeometry,
                      QString::fromLatin1(m_window->saveGeometry().toBase64()));
    // Saved now: the program may end right after the help quits, without unwinding.
    m_settings->sync();
}

void HelpWindows::quit(QObject* /*owner*/)
{
    keepGeometry();
    // Deleted at once rather than on the next turn of the event loop: the process may end now.
    delete m_window.data();
}

}  // namespace wittlet
