#pragma once

#include <QString>
#include <optional>

namespace wittlet {

// Message-box style values: buttons plus icon, as the classic message-box API adds them up.
namespace MsgStyle {
constexpr int OkOnly = 0;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
}  // namespace MsgStyle

enum class MsgResult { Ok, Yes, No, Cancel };

// The four instances of the shared file chooser.
enum class ChooserId { SigFile, SentFile, SelectFieldsFile, SaveFieldsFile };

// Every window the logic opens goes through here, so tests can answer it without a display.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box; an empty title means the application's title.
    virtual MsgResult message(const QString& text, int style, const QString& title) = 0;
    // A prompt with an answer field; std::nullopt when the user cancels.
    virtual std::optional<QString> prompt(const QString& text, const QString& title) = 0;
    virtual void beep() = 0;

    // The shared file chooser. Modal shows wait until the chooser is hidden again.
    virtual void showChooserModal(ChooserId id) = 0;
    virtual void showChooserModeless(ChooserId id) = 0;
    virtual bool isChooserVisible(ChooserId id) const = 0;

    // A file picked in the platform's own file dialog, to read from or (forSaving) to write to;
    // std::nullopt when the user cancels. filter is Qt's: "Text files (*.txt);;All files (*)".
    // Answers Cancel where no dialog can be shown.
    virtual std::optional<QString> chooseFile(const QString& caption, const QString& filter,
                                              bool forSaving)
    {
        Q_UNUSED(caption);
        Q_UNUSED(filter);
        Q_UNUSED(forSaving);
        return std::nullopt;
    }
    // The progress of a long operation: done of total. Shown once the operation has taken a
    // moment, gone when done reaches total. False when the user asks to stop.
    virtual bool progress(const QString& text, qint64 done, qint64 total)
    {
        Q_UNUSED(text);
        Q_UNUSED(done);
        Q_UNUSED(total);
        return true;
    }
};

}  // namespace wittlet
