#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

#include "trouble/TraceLevel.h"

namespace wittlet {

class Dialogs;
class FileNumbers;

// The troubleshooting trace: debuglog.txt in the program directory, switched by Ctrl+T, written
// with an indentation that shows which traced routine runs inside which.
class Trace : public QObject {
    Q_OBJECT
public:
    Trace(const QString& programDir, FileNumbers& fileNumbers, Dialogs& dialogs);
    ~Trace() override;

    bool gTroubleshoot = false;
    int16_t gLogFileNum = 0;
    QString gLogIndent;
    bool TimerBeep = false;
    bool BeepOnQuip = false;

    int16_t level(TraceLevel which) const { return m_levels[static_cast<int>(which)]; }
    void setLevel(TraceLevel which, int16_t value) { m_levels[static_cast<int>(which)] = value; }

    // Ctrl+T: on when off, off when on.
    void toggle();
    void turnOn();
    void turnOff();
    void closeLog();  // at the end of the process: the file closes, the switch stays as it is

    // True when a line of the routine at this detail ("at level 2 or more") is to be written.
    bool wants(TraceLevel which, int atLeast) const
    {
        return gTroubleshoot && level(which) >= atLeast;
    }

    // Entry and exit lines at level 1 or more; the indentation grows between them.
    void enter(TraceLevel which);
    void leave(TraceLevel which);
    void enter(TraceLevel which, const QString& entryText);
    void leave(TraceLevel which, const QString& entryText);
    // A detail line, written when wants(which, atLeast).
    void line(TraceLevel which, int atLeast, const QString& text);
    // A line written whatever the levels are (the level-change lines of the menu).
    void writeLine(const QString& text);

    // Number and flag forms of the trace: one space before a number of 0 or more (a minus sign
    // otherwise) and one space after; flags as True or False.
    static QString num(qint64 value);
    static QString single(double value);  // a single-precision number
    static QString flag(bool value)
    {
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }

    QString logPath() const;

signals:
    void troubleshootChanged(bool on);

private:
    QString m_programDir;
    FileNumbers& m_fileNumbers;
    Dialogs& m_dialogs;
    QFile m_file;
    std::array<int16_t, kTraceLevelCount> m_levels{};
};

}  // namespace wittlet
