#include "Registry.h"

#include <QDir>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <limits>

#include "autochange/AutoChangeSettings.h"
#include "autochange/SentFileSize.h"
#include "fields/Fields.h"
#include "platform/DataDir.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "signature/SignatureSettings.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"
#include "window/CommandTable.h"
#include "window/WindowModel.h"
#include "window/WindowOptions.h"

namespace wittlet {
namespace {

constexpr TraceLevel kGet = TraceLevel::GetRegistry;
constexpr TraceLevel kSave = TraceLevel::SaveRegistry;
constexpr int32_t kDefaultTimeDelay = 60000;  // one minute

bool isUndefined(const QString& text)
{
    return text == kNoFile;
}

// Whether a number rounds to a 32-bit integer (never true of NaN).
bool fitsInt32(double rounded)
{
    return rounded >= double(std::numeric_limits<int32_t>::min()) &&
           rounded <= double(std::numeric_limits<int32_t>::max());
}

// A number as a 32-bit integer, halves to the even neighbour; one that does not fit counts as 0.
int32_t toInt32(double value)
{
    const double rounded = std::nearbyint(value);
    return fitsInt32(rounded) ? static_cast<int32_t>(rounded) : 0;
}

// A window position in twips: a number whose whole part fits 32 bits. Anything larger, as well as
// what is not a number at all, counts as 0: such a position is no place on any screen, and
// narrowing it to single precision or to pixels would be undefined.
double position(const QString& text)
{
    const double value = SettingsStore::number(text);
    return fitsInt32(std::nearbyint(value)) ? static_cast<float>(value) : 0.0f;
}

}  // namespace

Registry::Registry(SettingsStore& store, Trace& trace, Dialogs& dialogs, const QString& programDir,
                   Targets targets)
    : m_store(store), m_trace(trace), m_dialogs(dialogs), m_programDir(programDir), m_to(targets)
{
}

QString Registry::read(Setting setting) const
{
    return m_store.read(setting);
}

void Registry::write(Setting setting, const QString& value)
{
    m_store.write(setting, value);
}

bool Registry::flag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return SettingsStore::number(t) != 0;
}

QString Registry::singleText(double value)
{
    const float single = value == 0 ? 0.0f : static_cast<float>(value);
    return QString::number(single, 'g', 7);
}

void Registry::GetRegistry()
{
    // A settings file that could not be read (unreadable, a pipe or a folder in its place): the
    // defaults stand, and the user learns why before anything they bring about, such as the
    // chooser of a first start, which they would otherwise take for one.
    if (const QString why = m_store.readError(); !why.isEmpty())
        m_dialogs.message(QStringLiteral("Can't read the settings from %1: %2")
                              .arg(QDir::toNativeSeparators(m_store.fileName()), why),
                          MsgStyle::Exclamation, QString());
    const TraceScope traced(m_trace, kGet);
    applyPosition();
    applyTimer();
    applyFieldsFile();
    applySentFile();
    applyTaskBar();
    applyStartMin();
    applySigFile();
}

void Registry::applyPosition()
{
    const QString topText = read(Setting::VPos);
    const QString leftText = read(Setting::HPos);
    double top = position(topText);
    double left = position(leftText);
    // The trace shows the texts as read, or the number 0 after a position off the screen.
    QString topShown = topText;
    QString leftShown = leftText;
    if (top > 10000 || left > 10000) {
        top = left = 0;
        topShown = leftShown = Trace::num(0);
    }
    m_to.windowOptions.gVPos = top;
    m_to.windowOptions.gHPos = left;
    m_to.window.moveTo(top, left);
    m_trace.line(kGet, 2,
                 QStringLiteral("form Top is = ") + topShown + QStringLiteral("  form Left is = ") +
                     leftShown);
}

void Registry::applyTimer()
{
    AutoChangeSettings& ac = m_to.autoChange;
    ac.gTimerEnable = read(Setting::TimerEnable);
    // Any text but "0" runs the timer; its ticks act only on "1".
    const bool on = !isUndefined(ac.gTimerEnable);
    m_to.commands.setChecked(Command::mnuTimerEnable, on);
    if (on)
        m_to.tmrTimer.start();
    else
        m_to.tmrTimer.stop();
    m_trace.line(kGet, 2,
                 on ? QStringLiteral("Timer is enabled.") : QStringLiteral("Timer is disabled."));

    int32_t delay = toInt32(SettingsStore::number(read(Setting::TimeDelay)));
    m_trace.line(kGet, 3, QStringLiteral("Timer interval =") + Trace::num(delay));
    // A timer cannot run backwards: a negative delay is taken as unset, like 0.
    if (delay <= 0) delay = kDefaultTimeDelay;
    ac.gTimeDelay = delay;
    m_to.tmrTimer.setInterval(AutoChangeSettings::timerInterval(delay));
}

void Registry::applyFieldsFile()
{
    Fields& f = m_to.fields;
    f.gFieldsFilePath = read(Setting::FieldsFilePath);
    f.gFieldsFileName = read(Setting::FieldsFileName);
    if (isUndefined(f.gFieldsFilePath) || isUndefined(f.gFieldsFileName)) {
        f.gFieldsFilePath = withTrailingSeparator(m_programDir);
        f.gFieldsFileName = QStringLiteral("fields.dat");
        write(Setting::FieldsFilePath, f.gFieldsFilePath);
        write(Setting::FieldsFileName, f.gFieldsFileName);
        m_store.sync();  // what cannot be saved now is saved, or reported, at shutdown
    }
    m_trace.line(kGet, 2,
                 QStringLiteral("Fields file is: ") + f.gFieldsFilePath + f.gFieldsFileName);
}

void Registry::applySentFile()
{
    AutoChangeSettings& ac = m_to.autoChange;
    ac.gWatchSentFile = read(Setting::SentFileWatch);
    ac.gSentFilePath = read(Setting::SentFilePath);
    ac.gSentFileName = read(Setting::SentFileName);
    if (SettingsStore::number(ac.gWatchSentFile) == 1) {
        m_to.commands.setChecked(Command::mnuWatchSentFile, true);
        m_trace.line(kGet, 2,
                     QStringLiteral("Sent file is: ") + ac.gSentFilePath + ac.gSentFileName);
        // A sent-mail file that is not there (yet) counts as unchanged.
        if (const std::optional<QString> size = measureSentFile(ac))
            ac.SentFileSize = *size;
        else
            m_trace.line(kGet, 2, QStringLiteral("Sent file not found; SentFileSize unchanged."));
    } else {
        m_to.commands.setChecked(Command::mnuWatchSentFile, false);
        m_trace.line(kGet, 3, QStringLiteral("Sent file is not being watched."));
    }
}

void Registry::applyTaskBar()
{
    WindowOptions& w = m_to.windowOptions;
    w.gTaskBar = flag(read(Setting::TaskBar));
    // The mark shows the flag, also when a later reload turns it off.
    m_to.commands.setChecked(Command::mnuOptions_ShowTask, w.gTaskBar);
    m_trace.line(kGet, 3, QStringLiteral("WittletTaskBar: ") + Trace::flag(w.gTaskBar));
}

void Registry::applyStartMin()
{
    WindowOptions& w = m_to.windowOptions;
    w.gStartMin = read(Setting::WittletStartMin);
    const bool minimized = SettingsStore::number(w.gStartMin) == 1;
    m_to.window.setMinimized(minimized);
    m_to.commands.setChecked(Command::mnuWittletStartMin, minimized);
    if (minimized && !w.gTaskBar) m_to.window.setVisible(false);
    m_trace.line(kGet, 3,
                 minimized ? QStringLiteral("Starting Wittlet minimized.")
                           : QStringLiteral("Starting Wittlet in a normal window."));
}

void Registry::applySigFile()
{
    SignatureSettings& sig = m_to.sig;
    sig.gSigFilePath = read(Setting::SigFilePath);
    sig.gSigFileName = read(Setting::SigFileName);
    if (isUndefined(sig.gSigFilePath) || isUndefined(sig.gSigFileName)) {
        m_trace.line(kGet, 3,
                     QStringLiteral("Signature file is not defined, getting") +
                         QStringLiteral(" file location from user."));
        // Its OK sets the two variables and the store; after a Cancel both stay "0".
        m_dialogs.showChooserModal(ChooserId::SigFile);
    }
    m_trace.line(kGet, 2, QStringLiteral("Sig file is: ") + sig.gSigFilePath + sig.gSigFileName);

    // The format is decided once per run, by a lower-case ending; nothing turns it off.
    if (sig.gSigFileName.endsWith(QLatin1String("rtf"))) {
        sig.gRtfFormat = true;
        m_trace.line(kGet, 3, QStringLiteral("Using rtf signature format."));
    }
    // An HTML signature the same way, by its ending in any case (names from Windows often
    // come in capitals).
    if (sig.gSigFileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        sig.gSigFileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        sig.htmlFormat = true;
        m_trace.line(kGet, 3, QStringLiteral("Using html signature format."));
    }
}

void Registry::SaveRegistry()
{
    const AutoChangeSettings& ac = m_to.autoChange;
    WindowOptions& w = m_to.windowOptions;
    const TraceScope traced(m_trace, kSave);
    write(Setting::TimerEnable, ac.gTimerEnable);
    m_trace.line(kSave, 2, QStringLiteral("TimerEnable: ") + ac.gTimerEnable);
    write(Setting::TimeDelay, QString::number(ac.gTimeDelay));
    m_trace.line(kSave, 2, QStringLiteral("Time: ") + Trace::num(ac.gTimeDelay));
    write(Setting::SentFileWatch, ac.gWatchSentFile);
    m_trace.line(kSave, 2, QStringLiteral("WatchSentFile: ") + ac.gWatchSentFile);
    write(Setting::WittletStartMin, w.gStartMin);
    m_trace.line(kSave, 2, QStringLiteral("WittletStartMin: ") + w.gStartMin);
    write(Setting::TaskBar, Trace::flag(w.gTaskBar));
    m_trace.line(kSave, 2, QStringLiteral("WittletTaskBar: ") + Trace::flag(w.gTaskBar));
    // A minimized window has no place of its own worth keeping.
    if (!m_to.window.minimized()) {
        // Whole twips, so the text reads back as a plain number.
        const int32_t top = toInt32(m_to.window.top());
        const int32_t left = toInt32(m_to.window.left());
        w.gVPos = top;
        w.gHPos = left;
        write(Setting::VPos, QString::number(top));
        write(Setting::HPos, QString::number(left));
        m_trace.line(kSave, 2,
                     QStringLiteral("VPos: ") + Trace::single(w.gVPos) + QStringLiteral("HPos: ") +
                         Trace::single(w.gHPos));
    }
    // The old settings file stays whole when the new one cannot be written, and the user hears
    // of it: the options and the window's place would otherwise be lost without a word.
    if (!m_store.save(m_dialogs))
        m_trace.line(kSave, 2, QStringLiteral("Settings not saved: ") + m_store.fileName());
}

}  // namespace wittlet
