#include "HelpWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"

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
    showTitle();
}

void HelpWindow::showTitle()
{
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
    showTitle();
    show();
    raise();
    activateWindow();
}

bool HelpWindow::showDocument(const QString& document)
{
    QFile file(document);
    if (!QFileInfo(document).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    // The documents are plain UTF-8 text: shown as they are, never read as markup.
    txtHelp->setPlainText(QString::fromUtf8(file.readAll()));
    setWindowTitle(QFileInfo(document).fileName());
    show();
    raise();
    activateWindow();
    return true;
}

QtDesktop::HelpHooks HelpWindows::hooks()
{
    return {[this](QObject* owner, const QString& helpFile) { contents(owner, helpFile); },
            [this](QObject* owner) { quit(owner); },
            [this](QObject* owner, const QString& helpFile, const QString& document) {
                return this->document(owner, helpFile, document);
            }};
}

void HelpWindows::contents(QObject* owner, const QString& helpFile)
{
    windowFor(owner, helpFile)->showContents();
}

bool HelpWindows::document(QObject* owner, const QString& helpFile, const QString& document)
{
    const bool hadWindow = m_window;
    if (windowFor(owner, helpFile)->showDocument(document)) return true;
    if (!hadWindow) delete m_window.data();  // made for the document alone
    return false;
}

HelpWindow* HelpWindows::windowFor(QObject* owner, const QString& helpFile)
{
    if (!m_window) {
        m_window = new HelpWindow(helpFile, qobject_cast<QWidget*>(owner));
        // Closed, the window goes (it deletes itself): the next contents make a new one.
        QObject::connect(m_window, &HelpWindow::closing, m_window, [this] {
            keepGeometry();
            m_window.clear();
        });
        if (m_settings) {
            const QString kept = m_settings->read(Setting::HelpGeometry);
            if (!kept.isEmpty()) m_window->restoreGeometry(QByteArray::fromBase64(kept.toLatin1()));
        }
    }
    return m_window;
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
