#pragma once

#include <functional>

#include "platform/Desktop.h"

namespace wittlet {

// Documents and web addresses open with the desktop's handler (QDesktopServices). The help
// windows are the program's own; whoever builds them registers how to show and close them here.
class QtDesktop final : public Desktop {
public:
    struct HelpHooks {
        std::function<void(QObject* owner, const QString& helpFile)> contents;
        std::function<void(QObject* owner)> quit;
        std::function<bool(QObject* owner, const QString& helpFile, const QString& document)>
            document;
    };
    void setHelpHooks(HelpHooks hooks) { m_help = std::move(hooks); }

    void helpContents(QObject* owner, const QString& helpFile) override;
    void helpQuit(QObject* owner, const QString& helpFile) override;
    bool openUrl(const QUrl& url) override;
    bool helpDocument(QObject* owner, const QString& helpFile, const QString& document) override;

private:
    HelpHooks m_help;
};

}  // namespace wittlet
