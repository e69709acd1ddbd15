#pragma once

#include <QStringList>

#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ProcessControl.h"
#include "platform/Tray.h"

namespace wittlet {

// The platform of a command that runs without a window: nobody is there to answer, so what would
// be a message is kept for standard error, a question gets the answer that changes nothing (No,
// Cancel), and there is no tray, clipboard, help or chooser to show.
class HeadlessDialogs final : public Dialogs {
public:
    QStringList messages;

    MsgResult message(const QString& text, int style, const QString& title) override;
    std::optional<QString> prompt(const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
    void showChooserModal(ChooserId) override {}
    void showChooserModeless(ChooserId) override {}
    bool isChooserVisible(ChooserId) const override { return false; }
};

class HeadlessTray final : public Tray {
public:
    void add(TrayPicture, const QString&) override {}
    void modify(TrayPicture) override {}
    void remove() override {}
    bool available() const override { return false; }
};

class HeadlessClipboard final : public Clipboard {
public:
    void setText(const QString&) override {}
};

class HeadlessDesktop final : public Desktop {
public:
    void helpContents(QObject*, const QString&) override {}
    void helpQuit(QObject*, const QString&) override {}
    bool openUrl(const QUrl&) override { return false; }
    bool helpDocument(QObject*, const QString&, const QString&) override { return false; }
};

// The command ends the process itself once it has given its reply.
class HeadlessProcessControl final : public ProcessControl {
public:
    void endProcess() override {}
};

}  // namespace wittlet
