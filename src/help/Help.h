#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace wittlet {

class Desktop;
class Dialogs;

// The help module and the Help menu's document commands: the help document's contents (F1) and
// the help quit at the end of the run, the read-me and the licence, the support web page.
class Help {
public:
    // documentDirs: where the read-me and the licence are looked for, in order (beside the
    // executable, then the installed share directory).
    Help(const QString& programDir, Desktop& desktop, Dialogs& dialogs, QStringList documentDirs,
         QUrl supportUrl);

    // Kept for the life of the program: the window that owns every help window, and the help
    // document's full name.
    QPointer<QObject> helpOwner;
    QString helpFile;

    // Called first of all at start-up with the main window.
    void HelpFileSetup(QObject* owner);
    // The help document's name for a program directory: upper case, with exactly one separator
    // between them, also at a root.
    static QString helpFileName(const QString& programDir);

    void contents();  // "&Help", F1
    void quit();      // the help quit: the last help call of a run

    // Where the desktop has no program for text, the document shows in the help window.
    void about();           // "&About": the read-me
    void license();         // "&License": the licence
    void supportWebSite();  // "Support web site"

    // The first of the document directories that holds fileName, or an empty text.
    QString findDocument(const QString& fileName) const;
    // What the contents show: the help file when it is there (a copy beside the executable),
    // else the help document of the share directory, else the help file's name (the help window
    // then shows the copy built into the program).
    QString helpDocument() const;
    const QUrl& supportUrl() const { return m_supportUrl; }

    static constexpr const char* kReadMe = "Wittlet readme.txt";
    static constexpr const char* kLicense = "Wittlet License.txt";
    static constexpr const char* kHelpDocument = "wittlet.html";

private:
    void openDocument(const QString& fileName);
    void openUrl(const QUrl& url, const QString& what);

    QString m_programDir;
    Desktop& m_desktop;
    Dialogs& m_dialogs;
    QStringList m_documentDirs;
    QUrl m_supportUrl;
};

}  // namespace wittlet
