#pragma once

#include <functional>

namespace wittlet {

class CurrentQuip;
class QuipFile;
class SignatureOutput;
class WindowModel;

// The commands that put the signature out: "Write to Sig file", "Write to Sig file and Exit",
// "Copy Signature to ClipBoard", and the tray menu's random write and copy.
class SignatureCommands {
public:
    SignatureCommands(SignatureOutput& output, QuipFile& quips, CurrentQuip& current,
                      const WindowModel& window, std::function<void()> shutDown);

    // mnuWriteSig: the quip held in gQuip, no record read.
    void writeSig();
    // mnuWriteSigExit: the quip box is saved first, so its unsaved edits are written.
    void writeSigAndExit();
    // mnuEdit_CopyToClipBd.
    void copySignature();
    // mnuPopWrite: a random quip when the window is hidden, else the current record read anew.
    void writeRandomQuip();
    // mnuPopCopy: as writeRandomQuip, to the clipboard; the quip file stays open.
    void copyRandomQuip();

private:
    void showPickedQuip();

    SignatureOutput& m_output;
    QuipFile& m_quips;
    CurrentQuip& m_current;
    const WindowModel& m_window;
    std::function<void()> m_shutDown;
};

}  // namespace wittlet
