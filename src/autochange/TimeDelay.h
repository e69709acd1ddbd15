#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QTimer;

namespace wittlet {

class Dialogs;
class SettingsStore;
class Trace;
struct AutoChangeSettings;

// frmTimeDelay as the logic sees it: loaded or not, shown or hidden, the text of its box and
// DelayMinutes, with its OK, Cancel and close box. The dialog widget mirrors it.
class TimeDelay : public QObject {
    Q_OBJECT
public:
    TimeDelay(AutoChangeSettings& autoChange, QTimer& tmrTimer, SettingsStore& settings,
              Trace& trace, Dialogs& dialogs);

    // mnuSetTime: the dialog shows, loaded anew when it was closed; the change timer takes
    // gTimeDelay again.
    void open();
    // OK: a valid delay in the box is stored and counts from now on, and the dialog hides;
    // anything else is refused with a beep and stays in the box.
    void acceptEntry();
    // Cancel: the box shows DelayMinutes again and the dialog hides.
    void cancel();
    // The close box: hidden and unloaded, so the next display shows the delay in use.
    void closeBox();

    // The user's typing in txtTimeDelay.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    bool loaded() const { return m_loaded; }
    bool visible() const { return m_visible; }

    // DelayMinutes: a number when loaded, the box's text after an OK.
    QString delayMinutesText() const;

    // An entry accepted as a delay: an optional sign, digits with a decimal point, surrounding
    // spaces; at least 0.2 minutes, and few enough that its milliseconds fit in 32 bits.
    // Gives the milliseconds, halves rounded to the even neighbour.
    static std::optional<int32_t> delayMilliseconds(const QString& entry);

signals:
    void textChanged(const QString& text);
    void visibleChanged(bool visible);
    // Asked for again while shown: the dialog comes to the front.
    void frontRequested();

private:
    void load();
    void setVisible(bool visible);
    void showText(const QString& text);

    AutoChangeSettings& m_autoChange;
    QTimer& m_tmrTimer;
    SettingsStore& m_settings;
    Trace& m_trace;
    Dialogs& m_dialogs;

    bool m_loaded = false;
    bool m_visible = false;
    QString m_text;
    // DelayMinutes: the loaded number, until an OK replaces it by the box's text.
    double m_delayMinutes = 0;
    std::optional<QString> m_delayMinutesEntry;
};

}  // namespace wittlet
