#pragma once

#include <QString>
#include <QUrl>

class QObject;

namespace wittlet {

// What the help module and the document commands need of the desktop: a help engine that shows
// a help document in a window owned by the program's window, and the desktop's own handler for
// documents and web addresses. Never a shell command line.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The help document's contents in a help window owned by `owner`.
    virtual void helpContents(QObject* owner, const QString& helpFile) = 0;
    // The end of help for `owner`: every help window it opened closes. Harmless when none is open.
    virtual void helpQuit(QObject* owner, const QString& helpFile) = 0;
    // A local document or a web address, opened with the handler the user chose for it. False
    // when the desktop found no handler.
    virtual bool openUrl(const QUrl& url) = 0;
    // A text document of the program (the read-me, the licence) shown as plain text in the help
    // window of helpFile owned by `owner`, for a desktop that has no program for text. False when
    // the document could not be read.
    virtual bool helpDocument(QObject* owner, const QString& helpFile, const QString& document) = 0;
};

}  // namespace wittlet
