#pragma once

#include <QString>
#include <QTimer>

namespace wittlet {

class CurrentQuip;
class Dialogs;
class QuipBox;
class QuipFile;

// The quip box's edit as a draft beside the collection (quip.draft in the data directory), so
// that a crash or a power cut does not take what was typed with it. The box keeps its edit model:
// an edit is stored when a command stores it, and a random pick drops it. The draft is written
// (whole, through the safe write) shortly after the last key, and goes when the edit is stored
// or dropped. The next start of the window after a crash finds it and puts the text back into
// the box, an unsaved edit of its record, and says so.
class QuipDraft {
public:
    // The draft is written this long after the last key.
    static constexpr int kDelay = 1000;
    static constexpr const char* kFileName = "quip.draft";

    QuipDraft(QuipBox& quipBox, QuipFile& quips, CurrentQuip& current, Dialogs& dialogs);
    QuipDraft(const QuipDraft&) = delete;
    QuipDraft& operator=(const QuipDraft&) = delete;

    QString path() const;
    QTimer& timer() { return m_timer; }

    // Writes the draft at once when the box holds an edit that is not stored (the program ends
    // without having stored it), else makes sure none is left.
    void flush();
    // A draft left by a run that ended without storing or dropping its edit goes back into the
    // box as an unsaved edit of its record, with a message. When that record no longer holds
    // what it held when the edit began (the collection changed meanwhile), the text goes into a
    // new empty record at the end instead, so that no other quip is written over. True when a
    // draft was put back.
    bool restore();

private:
    void boxChanged();
    void write();
    void remove();

    QuipBox& m_quipBox;
    QuipFile& m_quips;
    CurrentQuip& m_current;
    Dialogs& m_dialogs;
    QTimer m_timer;
    // A draft may be on the disk (written in this run, or left by the last): removed when the
    // edit is stored or dropped. Until then nothing is removed, so that the start-up's first
    // quip does not remove the draft before restore() has read it.
    bool m_onDisk = false;
    QString m_failureTold;
};

}  // namespace wittlet
