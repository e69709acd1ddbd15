#pragma once

#include <QString>

#include "platform/SettingsTable.h"

class QTimer;

namespace wittlet {

class CommandTable;
class Dialogs;
class SettingsStore;
class Trace;
class WindowModel;
struct AutoChangeSettings;
struct Fields;
struct SignatureSettings;
struct WindowOptions;

// Loading every setting at start-up and applying it to the running program (GetRegistry), and
// saving the options and the window position at shutdown (SaveRegistry).
class Registry {
public:
    struct Targets {
        WindowModel& window;
        CommandTable& commands;
        QTimer& tmrTimer;
        Fields& fields;
        SignatureSettings& sig;
        AutoChangeSettings& autoChange;
        WindowOptions& windowOptions;
    };

    Registry(SettingsStore& store, Trace& trace, Dialogs& dialogs, const QString& programDir,
             Targets targets);

    void GetRegistry();
    void SaveRegistry();

    // One key of the table, read with its default; written as text.
    QString read(Setting setting) const;
    void write(Setting setting, const QString& value);

    // The "TaskBar" text as a flag: "True" or "False" in any letter case, or a number that is
    // true when not zero; any other text is false.
    static bool flag(const QString& text);
    // A single-precision number as the store holds it: whole numbers without a decimal point.
    static QString singleText(double value);

private:
    void applyPosition();
    void applyTimer();
    void applyFieldsFile();
    void applySentFile();
    void applyTaskBar();
    void applyStartMin();
    void applySigFile();

    SettingsStore& m_store;
    Trace& m_trace;
    Dialogs& m_dialogs;
    QString m_programDir;
    Targets m_to;
};

}  // namespace wittlet
