#pragma once

#include <QString>

namespace wittlet {

class Dialogs;
class QuipBox;
class QuipFile;
class RandomSource;
class Trace;
class TrayIcon;
class WindowModel;

// The quip on show: ShowCurrentRecord puts record gCurrentRecord into the quip box, the tray tip
// and the caption; the Go To commands move it; RandomPick chooses a record.
class CurrentQuip {
public:
    CurrentQuip(QuipFile& quips, QuipBox& quipBox, WindowModel& window, TrayIcon& tray,
                Trace& trace, Dialogs& dialogs, RandomSource& random);

    static QString title() { return QStringLiteral("Wittlet version 2.1"); }
    static QString recordCaption(qint64 current, qint64 last);
    static QString tipText(const QString& shownQuip);

    void ShowCurrentRecord();
    // A record uniform over the collection, never the one on show while there are others.
    int32_t RandomPick();

    // The Go To commands.
    void beginning();
    void end();
    void previous();
    void next();
    void recordNumber();
    void randomQuip();

    // Which answers to "Go to which record?" read as a number: an optional sign, digits with
    // one decimal point, surrounding spaces.
    static bool parseNumber(const QString& answer, double* value);

private:
    QuipFile& m_quips;
    QuipBox& m_quipBox;
    WindowModel& m_window;
    TrayIcon& m_tray;
    Trace& m_trace;
    Dialogs& m_dialogs;
    RandomSource& m_random;
};

}  // namespace wittlet
