#include "TimeDelay.h"

#include <QTimer>
#include <cmath>
#include <limits>

#include "autochange/AutoChangeSettings.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "quips/CurrentQuip.h"
#include "trouble/Trace.h"

namespace wittlet {
namespace {

constexpr TraceLevel kTimeDelayForm = TraceLevel::TimeDelayForm;
constexpr double kMinimumMinutes = 0.2;
constexpr double kMillisecondsPerMinute = 60000;

// A double as the box and the trace show it: up to fifteen significant digits, whole numbers
// without a decimal point (1, 2.5).
QString minutesText(double minutes)
{
    return QString::number(minutes, 'g', 15);
}

// The trace's form of a number: a space where a minus sign would be, and one after.
QString minutesTrace(double minutes)
{
    return (minutes >= 0 ? QStringLiteral(" ") : QString()) + minutesText(minutes) +
           QStringLiteral(" ");
}

}  // namespace

TimeDelay::TimeDelay(AutoChangeSettings& autoChange, QTimer& tmrTimer, SettingsStore& settings,
                     Trace& trace, Dialogs& dialogs)
    : m_autoChange(autoChange),
      m_tmrTimer(tmrTimer),
      m_settings(settings),
      m_trace(trace),
      m_dialogs(dialogs)
{
}

std::optional<int32_t> TimeDelay::delayMilliseconds(const QString& entry)
{
    double minutes = 0;
    // The same written forms as every number the user types (a record number too).
    if (!CurrentQuip::parseNumber(entry, &minutes) || minutes < kMinimumMinutes)
        return std::nullopt;
    const double milliseconds = std::nearbyint(kMillisecondsPerMinute * minutes);
    if (milliseconds > double(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(milliseconds);
}

QString TimeDelay::delayMinutesText() const
{
    return m_delayMinutesEntry.value_or(minutesText(m_delayMinutes));
}

void TimeDelay::load()
{
    m_loaded = true;
    m_delayMinutes = m_autoChange.gTimeDelay / kMillisecondsPerMinute;
    m_delayMinutesEntry.reset();
    showText(minutesText(m_delayMinutes));
}

void TimeDelay::open()
{
    if (!m_loaded) load();
    // Asked for while it is shown (perhaps behind other windows, or minimized with the main
    // window), the dialog comes to the front.
    if (m_visible) emit frontRequested();
    setVisible(true);
    m_tmrTimer.setInterval(AutoChangeSettings::timerInterval(m_autoChange.gTimeDelay));
}

void TimeDelay::acceptEntry()
{
    m_trace.enter(kTimeDelayForm);
    // DelayMinutes prints as a number while it is one, as text once an OK replaced it.
    m_trace.line(kTimeDelayForm, 2,
                 QStringLiteral("Started with time of: ") +
                     (m_delayMinutesEntry ? *m_delayMinutesEntry : minutesTrace(m_delayMinutes)));
    m_delayMinutesEntry = m_text;
    m_trace.line(kTimeDelayForm, 2, QStringLiteral("User chose: ") + m_text);

    if (const std::optional<int32_t> delay = delayMilliseconds(m_text)) {
        m_autoChange.gTimeDelay = *delay;
        m_settings.write(Setting::TimeDelay, QString::number(*delay));
        m_settings.sync();
        m_trace.line(kTimeDelayForm, 2, QStringLiteral("Saved: ") + Trace::num(*delay));
        // The new delay counts from now on.
        m_tmrTimer.setInterval(AutoChangeSettings::timerInterval(*delay));
        setVisible(false);
    } else {
        // Not a number, under 0.2 minutes, or too long for the timer: refused, and the entry
        // stays in the box for the user to mend.
        m_dialogs.beep();
    }
    m_trace.leave(kTimeDelayForm);
}

void TimeDelay::cancel()
{
    showText(delayMinutesText());
    setVisible(false);
}

void TimeDelay::closeBox()
{
    setVisible(false);
    m_loaded = false;
}

void TimeDelay::setText(const QString& text)
{
    m_text = text;
}

void TimeDelay::showText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    emit textChanged(m_text);
}

void TimeDelay::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    emit visibleChanged(m_visible);
}

}  // namespace wittlet
