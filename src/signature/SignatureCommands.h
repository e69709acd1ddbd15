#pragma once

#include <functional>

namespace wittlet {

class CurrentQuip;
class QuipBox;
class QuipFile;
class SignatureOutput;
class WindowModel;

// The commands that put the signature out: "Write to Sig file", "Write to Sig file and Exit",
// "Copy Signature to ClipBoard", and the tray menu's random write and copy.
class SignatureCommands {
public:
    SignatureCommands(SignatureOutput& output, QuipFile& quips, QuipBox& quipBox,
                      CurrentQuip& current, const WindowModel& window,
                      std::function<void()> shutDown);

    // mnuWriteSig: the quip box's edit is stored first, then the quip held in gQuip is written;
    // no record is read.
    void writeSig();
    // mnuWriteSigExit: the quip box is saved first, so its unsaved edits are written.
    void writeSigAndExit();
    // mnuEdit_CopyToClipBd.
    void copySignature();
    // mnuPopWrite: a random quip when the window is hidden (an edit in the box is dropped, as by
    // every random pick), else the quip in view, its edit stored first.
    void writeRandomQuip();
    // mnuPopCopy: as writeRandomQuip, to the clipboard; the quip file stays open.
    void copyRandomQuip();

private:
    void keepEdit();
    void showPickedQuip();

    SignatureOutput& m_output;
    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    const WindowModel& m_window;
    std::function<void()> m_shutDown;
};

}  // namespace wittlet
