#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "application/Platform.h"
#include "platform/Clipboard.h"
#include "platform/DataDir.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ProcessControl.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/Tray.h"

namespace wittlet::test {

// Dialogs answered from a script; every message, prompt and beep is recorded in order.
class FakeDialogs final : public Dialogs {
public:
    struct Message {
        QString text;
        int style;
        QString title;
    };

    std::vector<Message> messages;
    QStringList prompts;  // "title|text"
    int beeps = 0;
    QStringList events;  // "beep", "message:<text>", "prompt:<title>" in order

    std::deque<std::optional<QString>> promptAnswers;  // nullopt answers Cancel
    std::deque<MsgResult> messageAnswers;              // default Ok (Yes for a question)

    // Runs while a message, a prompt, a modal chooser or the file dialog waits for its answer,
    // as the window's nested event loop would run what comes from outside meanwhile.
    std::function<void()> whileWaiting;

    std::function<void(ChooserId)> onShowModal;
    std::function<void(ChooserId)> onShowModeless;
    std::vector<ChooserId> modalShown;
    std::vector<ChooserId> modelessShown;
    std::vector<ChooserId> visibleChoosers;

    MsgResult message(const QString& text, int style, const QString& title) override
    {
        messages.push_back({text, style, title});
        events << QStringLiteral("message:") + text;
        if (whileWaiting) whileWaiting();
        if (!messageAnswers.empty()) {
            const MsgResult r = messageAnswers.front();
            messageAnswers.pop_front();
            return r;
        }
        return (style & 0x0F) == MsgStyle::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<QString> prompt(const QString& text, const QString& title) override
    {
        prompts << title + QLatin1Char('|') + text;
        events << QStringLiteral("prompt:") + title;
        if (whileWaiting) whileWaiting();
        if (promptAnswers.empty()) return std::nullopt;
        const bool cancelled = !promptAnswers.front().has_value();
        const QString answer = cancelled ? QString() : *promptAnswers.front();
        promptAnswers.pop_front();
        if (cancelled) return std::nullopt;
        return answer;
    }
    void beep() override
    {
        ++beeps;
        events << QStringLiteral("beep");
    }
    void showChooserModal(ChooserId id) override
    {
        modalShown.push_back(id);
        if (whileWaiting) whileWaiting();
        if (onShowModal) onShowModal(id);
    }
    void showChooserModeless(ChooserId id) override
    {
        modelessShown.push_back(id);
        setChooserVisible(id, true);
        if (onShowModeless) onShowModeless(id);
    }
    bool isChooserVisible(ChooserId id) const override
    {
        return std::find(visibleChoosers.begin(), visibleChoosers.end(), id) !=
               visibleChoosers.end();
    }
    void setChooserVisible(ChooserId id, bool visible)
    {
        std::erase(visibleChoosers, id);
        if (visible) visibleChoosers.push_back(id);
    }

    // The platform's file dialog: "caption|filter|open" or "…|save" recorded, the scripted
    // paths answered in order (nullopt, or none left, answers Cancel).
    QStringList fileDialogs;
    std::deque<std::optional<QString>> fileAnswers;
    std::optional<QString> chooseFile(const QString& caption, const QString& filter,
                                      bool forSaving) override
    {
        fileDialogs << caption + QLatin1Char('|') + filter + QLatin1Char('|') +
                           (forSaving ? QStringLiteral("save") : QStringLiteral("open"));
        if (whileWaiting) whileWaiting();
        if (fileAnswers.empty()) return std::nullopt;
        const std::optional<QString> answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    // Every progress report as done and total; stopAt > 0 answers Stop from that report on.
    std::vector<std::pair<qint64, qint64>> progressReports;
    size_t stopAt = 0;
    bool progress(const QString&, qint64 done, qint64 total) override
    {
        progressReports.emplace_back(done, total);
        return stopAt == 0 || progressReports.size() < stopAt;
    }
};

class FakeTray final : public Tray {
public:
    QStringList calls;  // "add:<tip>", "modify:program|alternate", "remove"
    void add(TrayPicture picture, const QString& tip) override
    {
        calls << QStringLiteral("add:") + tip;
        current = picture;
    }
    void modify(TrayPicture picture) override
    {
        calls << (picture == TrayPicture::Program ? QStringLiteral("modify:program")
                                                  : QStringLiteral("modify:alternate"));
        current = picture;
    }
    void remove() override { calls << QStringLiteral("remove"); }
    bool available() const override { return isAvailable; }
    TrayPicture current = TrayPicture::Program;
    bool isAvailable = true;  // false: a desktop without a tray
};

class FakeClipboard final : public Clipboard {
public:
    QString text;
    int sets = 0;
    void setText(const QString& t) override
    {
        text = t;
        ++sets;
    }
};

// The desktop: help calls and opened addresses recorded in order; nothing opens.
class FakeDesktop final : public Desktop {
public:
    // "contents:<help file>", "quit:<help file>", "open:<url>", "document:<help file>|<document>"
    QStringList calls;
    QList<QObject*> owners;
    bool openSucceeds = true;
    bool helpOpen = false;  // a help window would be showing
    std::function<void()> onQuit;

    void helpContents(QObject* owner, const QString& helpFile) override
    {
        calls << QStringLiteral("contents:") + helpFile;
        owners << owner;
        helpOpen = true;
    }
    void helpQuit(QObject* owner, const QString& helpFile) override
    {
        calls << QStringLiteral("quit:") + helpFile;
        owners << owner;
        helpOpen = false;
        if (onQuit) onQuit();
    }
    bool openUrl(const QUrl& url) override
    {
        calls << QStringLiteral("open:") + url.toString();
        return openSucceeds;
    }
    bool documentShows = true;
    bool helpDocument(QObject* owner, const QString& helpFile, const QString& document) override
    {
        calls << QStringLiteral("document:") + helpFile + QLatin1Char('|') + document;
        owners << owner;
        helpOpen = documentShows;
        return documentShows;
    }
};

class FakeProcess final : public ProcessControl {
public:
    int ends = 0;
    void endProcess() override { ++ends; }
};

// Values handed out in order; after the script, the last value again.
class ScriptedRandom final : public RandomSource {
public:
    std::deque<float> values{0.0f};
    bool seeded = false;
    void seedFromClock() override { seeded = true; }
    float next() override
    {
        const float v = values.front();
        if (values.size() > 1) values.pop_front();
        return v;
    }
};

// A temporary program directory and settings file with every fake, ready to hand to the
// application object.
struct FakePlatform {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeTray tray;
    FakeClipboard clipboard;
    FakeProcess process;
    ScriptedRandom random;
    FakeDesktop desktop;
    std::unique_ptr<SettingsStore> settings{
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")))};

    QString programDir() const { return QDir::toNativeSeparators(dir.path()); }
    QString file(const QString& name) const { return dir.filePath(name); }

    // A signature file in the program directory, stored as the signature-file chooser's OK
    // stores it, so that start-up writes the signature and goes on (with no signature file
    // defined, the start-up write ends the program). Returns the file's path.
    QString defineSignatureFile(const QString& name = QStringLiteral("sig.txt"))
    {
        settings->WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Path"),
                               withTrailingSeparator(programDir()));
        settings->WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Name"), name);
        return file(name);
    }

    Platform platform()
    {
        return Platform{dialogs, tray,      clipboard, process,
                        random,  *settings, desktop,   programDir()};
    }
};

// Every fake for a program directory of the caller's own (a child process of the kill tests).
struct FakeServices {
    explicit FakeServices(const QString& directory)
        : programDir(directory), settings(directory + QStringLiteral("/settings.ini"))
    {
    }

    QString programDir;
    FakeDialogs dialogs;
    FakeTray tray;
    FakeClipboard clipboard;
    FakeProcess process;
    ScriptedRandom random;
    SettingsStore settings;
    FakeDesktop desktop;

    Platform platform()
    {
        return Platform{dialogs, tray, clipboard, process, random, settings, desktop, programDir};
    }
};

}  // namespace wittlet::test
