#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/qt/QtDesktop.h"

class QTextBrowser;

namespace wittlet {

class SettingsStore;

// frmHelp: the help document in a window of its own, owned by the main window so that it stays
// in front of it and goes with it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The help document is helpFile when it exists (a local edition beside the program), else
    // the one built into the program.
    HelpWindow(const QString& helpFile, QWidget* owner);

    static QUrl builtInHelp();
    void showContents();
    // A text document of the program (the read-me, the licence) as plain text, titled with its
    // file name; the contents come back with showContents(). False when it cannot be read.
    bool showDocument(const QString& document);

    QTextBrowser* txtHelp = nullptr;

signals:
    // Closed by the user (its close box, Esc): its size and place are worth keeping.
    void closing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showTitle();
};

// The help engine's windows: at most one per run, opened by the contents operation and closed by
// the help quit.
class HelpWindows {
public:
    // The window's size and place are kept in settings (when given) from one showing to the
    // next, also across runs.
    explicit HelpWindows(SettingsStore* settings = nullptr) : m_settings(settings) {}

    QtDesktop::HelpHooks hooks();

    void contents(QObject* owner, const QString& helpFile);
    bool document(QObject* owner, const QString& helpFile, const QString& document);
    void quit(QObject* owner);
    HelpWindow* window() const { return m_window; }

private:
    HelpWindow* windowFor(QObject* owner, const QString& helpFile);
    void keepGeometry();

    SettingsStore* m_settings = nullptr;
    QPointer<HelpWindow> m_window;
};

}  // namespace wittlet
