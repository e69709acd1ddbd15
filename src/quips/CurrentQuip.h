#pragma once

#include <QString>
#include <functional>

namespace wittlet {

class Dialogs;
class QuipBox;
class QuipFile;
class RandomSource;
class Trace;
class WindowModel;

// The quip on show: ShowCurrentRecord puts record gCurrentRecord into the quip box and the
// caption, and tells who listens (the tray icon) the tip it gives; the Go To commands move it;
// RandomPick chooses a record.
class CurrentQuip {
public:
    CurrentQuip(QuipFile& quips, QuipBox& quipBox, WindowModel& window, Trace& trace,
                Dialogs& dialogs, RandomSource& random);

    // Called each time a quip is put on show, with its tip text, between the caption that shows
    // the tip and the caption that shows the record number.
    void setQuipShownHandler(std::function<void(const QString& tip)> handler);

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
    Trace& m_trace;
    Dialogs& m_dialogs;
    RandomSource& m_random;
    std::function<void(const QString& tip)> m_quipShown;
};

}  // namespace wittlet
