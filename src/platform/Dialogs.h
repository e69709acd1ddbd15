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
};

}  // namespace wittlet
