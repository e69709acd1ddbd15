#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/qt/QtDesktop.h"

class QTextBrowser;

namespace wittlet {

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

    QTextBrowser* txtHelp = nullptr;
};

// The help engine's windows: at most one per run, opened by the contents operation and closed by
// the help quit.
class HelpWindows {
public:
    QtDesktop::HelpHooks hooks();

    void contents(QObject* owner, const QString& helpFile);
    void quit(QObject* owner);
    HelpWindow* window() const { return m_window; }

private:
    QPointer<HelpWindow> m_window;
};

}  // namespace wittlet
