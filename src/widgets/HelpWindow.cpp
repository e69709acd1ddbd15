#include "HelpWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/qt/DialogFit.h"

namespace wittlet {
namespace {

// The help text as a screen reader meets it. Qt offers a text browser's text but not its links,
// so a reader could not list them or follow one: here each link of the document is an element
// of its own (a link, named by its text, with the press action), and the text is offered as Qt
// offers a read-only text.
struct HelpLink {
    int start = 0;
    int end = 0;
    QString text;
    QString href;
};

std::vector<HelpLink> linksOf(const QTextDocument* document)
{
    std::vector<HelpLink> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            // A link split into fragments (part of it bold, say) is one link.
            if (!links.empty() && links.back().end == fragment.position() &&
                links.back().href == format.anchorHref()) {
                links.back().end += fragment.length();
                links.back().text += fragment.text();
                continue;
            }
            links.push_back({fragment.position(), fragment.position() + fragment.length(),
                             fragment.text(), format.anchorHref()});
        }
    }
    return links;
}

QRect screenRect(const QTextBrowser* browser, int start, int end)
{
    QTextCursor cursor(browser->document());
    QRect r;
    for (int at = start; at <= end; ++at) {
        cursor.setPosition(at);
        r = r.united(browser->cursorRect(cursor));
    }
    return QRect(browser->viewport()->mapToGlobal(r.topLeft()), r.size());
}

class HelpLinkAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HelpLinkAccessible(QTextBrowser* browser, HelpLink link)
        : m_browser(browser), m_link(std::move(link))
    {
    }

    bool isValid() const override { return m_browser; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_browser ? m_browser->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_browser.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return m_link.text;
        if (t == QAccessible::Description) return m_link.href;
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        return m_browser ? screenRect(m_browser, m_link.start, m_link.end) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.linked = true;
        s.invisible = !m_browser || !m_browser->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (!m_browser || name != pressAction()) return;
        // As a click on it: a link inside the help stays in the window, a web page goes to the
        // browser.
        const QUrl url = m_browser->source().resolved(QUrl(m_link.href));
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
            url.scheme() == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
        else
            m_browser->setSource(url);
    }

private:
    QPointer<QTextBrowser> m_browser;
    HelpLink m_link;
};

class HelpTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HelpTextAccessible(QTextBrowser* browser)
        : QAccessibleWidget(browser, QAccessible::StaticText)
    {
    }
    ~HelpTextAccessible() override { dropLinks(); }

    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return browser()->toPlainText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // Its parts (the scroll bars), then the links.
    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(links().size());
    }
    QAccessibleInterface* child(int index) const override
    {
        const int parts = QAccessibleWidget::childCount();
        if (index < parts) return QAccessibleWidget::child(index);
        const std::vector<QAccessible::Id>& ids = links();
        return index - parts < int(ids.size())
                   ? QAccessible::accessibleInterface(ids[size_t(index - parts)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessible::Id>& ids = links();
        for (size_t i = 0; i < ids.size(); ++i)
            if (QAccessible::accessibleInterface(ids[i]) == child)
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessible::Id id : links())
            if (QAccessibleInterface* link = QAccessible::accessibleInterface(id);
                link && link->rect().contains(x, y))
                return link;
        return QAccessibleWidget::childAt(x, y);
    }

    // QAccessibleTextInterface, over the document's positions.
    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = browser()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(position));
        browser()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override
    {
        return browser()->toPlainText().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override
    {
        return screenRect(browser(), clamped(offset), clamped(offset + 1));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int end) override
    {
        setSelection(0, start, end);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    int clamped(int position) const { return std::clamp(position, 0, characterCount()); }
    // The links of the document on show; made again when another document shows.
    const std::vector<QAccessible::Id>& links() const
    {
        const QTextDocument* document = browser()->document();
        const auto revision = std::make_pair(document, qHash(document->toPlainText()));
        if (revision != m_revision) {
            const_cast<HelpTextAccessible*>(this)->dropLinks();
            for (HelpLink& link : linksOf(document))
                m_links.push_back(QAccessible::registerAccessibleInterface(
                    new HelpLinkAccessible(browser(), std::move(link))));
            m_revision = revision;
        }
        return m_links;
    }
    void dropLinks()
    {
        for (QAccessible::Id id : m_links) QAccessible::deleteAccessibleInterface(id);
        m_links.clear();
        m_revision = {};
    }

    mutable std::vector<QAccessible::Id> m_links;
    mutable std::pair<const QTextDocument*, size_t> m_revision{nullptr, 0};
};

QAccessibleInterface* helpTextAccessible(const QString& className, QObject* object)
{
    auto* browser = qobject_cast<QTextBrowser*>(object);
    if (className != QLatin1String("QTextBrowser") || !browser ||
        !qobject_cast<HelpWindow*>(browser->parentWidget()))
        return nullptr;
    return new HelpTextAccessible(browser);
}

}  // namespace

// A dialog in the window system's terms, because only then does it tell the window manager
// whose window it is (it stays in front of the main window); modeless, and with the buttons of
// an ordinary window.
HelpWindow::HelpWindow(const QString& helpFile, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(helpTextAccessible);
    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setAccessibleName(tr("Help text"));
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
    txtHelp->document()->setDefaultFont(txtHelp->font());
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
    // The documents are plain UTF-8 text: shown as they are, never read as markup, in a fixed
    // pitch (their headings are underlined with "=") at the user's size.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(txtHelp->font().pointSizeF());
    txtHelp->document()->setDefaultFont(fixed);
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
