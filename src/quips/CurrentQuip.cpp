#include "CurrentQuip.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/RandomSource.h"
#include "quips/QuipBox.h"
#include "quips/QuipFile.h"
#include "trouble/Trace.h"
#include "trouble/TraceScope.h"
#include "window/WindowModel.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct CurrentQuipText {
    Q_DECLARE_TR_FUNCTIONS(CurrentQuip)
};
}  // namespace

CurrentQuip::CurrentQuip(QuipFile& quips, QuipBox& quipBox, WindowModel& window, Trace& trace,
                         Dialogs& dialogs, RandomSource& random)
    : m_quips(quips),
      m_quipBox(quipBox),
      m_window(window),
      m_trace(trace),
      m_dialogs(dialogs),
      m_random(random)
{
}

void CurrentQuip::setQuipShownHandler(std::function<void(const QString& tip)> handler)
{
    m_quipShown = std::move(handler);
}

QString CurrentQuip::recordCaption(qint64 current, qint64 last)
{
    // Each number carries the space that stands where a minus sign would.
    return title() + QStringLiteral("    Record ") + QLatin1Char(' ') + QString::number(current) +
           QStringLiteral("  of  ") + QLatin1Char(' ') + QString::number(last);
}

QString CurrentQuip::tipText(const QString& shownQuip)
{
    return title() + QStringLiteral(" >> ") + shownQuip + QStringLiteral(" <<");
}

void CurrentQuip::ShowCurrentRecord()
{
    const TraceScope traced(m_trace, TraceLevel::ShowCurrentRecord);
    m_trace.line(TraceLevel::ShowCurrentRecord, 2,
                 "gFileNum: " + Trace::num(m_quips.gFileNum) +
                     "gCurrentRecord: " + Trace::num(m_quips.gCurrentRecord));
    m_quips.gQuip.Comments = m_quips.readRecord(m_quips.gCurrentRecord);
    m_trace.line(TraceLevel::ShowCurrentRecord, 3, "gQuip.Comments: " + m_quips.gQuip.Comments);
    const QString shown = m_quips.gQuip.trimmed();
    m_quipBox.setText(shown);
    m_quipBox.markStored();
    m_trace.line(TraceLevel::ShowCurrentRecord, 2, "txtQuip.Text: " + m_quipBox.text());
    m_window.setCaption(tipText(shown));
    if (m_quipShown) m_quipShown(m_window.caption());
    m_window.setCaption(recordCaption(m_quips.gCurrentRecord, m_quips.gLastRecord));
}

namespace {

// One of 1 .. count, uniform for r uniform in [0, 1).
int32_t drawOneOf(int32_t count, double r)
{
    const auto pick = static_cast<int32_t>(std::floor(double(count) * r)) + 1;
    return std::min(pick, count);
}

}  // namespace

int32_t CurrentQuip::RandomPick()
{
    // Uniform over every record 1 .. gLastRecord. (The classic formula (n - 1) * r + 1 could
    // never pick the last record, and with two quips always picked the first.)
    const auto last = std::max<int32_t>(1, m_quips.gLastRecord);
    const int32_t pick = drawOneOf(last, m_random.next());
    const int32_t shown = m_quips.gCurrentRecord;
    if (last < 2 || pick != shown) return pick;
    // A "new" quip that is the one on show looks like no change at all: one more draw, over the
    // other records only, keeps the pick uniform over them.
    const int32_t other = drawOneOf(last - 1, m_random.next());
    return other < shown ? other : other + 1;
}

void CurrentQuip::beginning()
{
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(1);
    ShowCurrentRecord();
}

void CurrentQuip::end()
{
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(m_quips.gLastRecord);
    ShowCurrentRecord();
}

void CurrentQuip::previous()
{
    if (m_quips.gCurrentRecord == 1) {
        m_dialogs.beep();
        return;
    }
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(m_quips.gCurrentRecord - 1);
    ShowCurrentRecord();
}

void CurrentQuip::next()
{
    if (m_quips.gCurrentRecord == m_quips.gLastRecord) {
        m_dialogs.beep();
        return;
    }
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(m_quips.gCurrentRecord + 1);
    ShowCurrentRecord();
}

bool CurrentQuip::parseNumber(const QString& answer, double* value)
{
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!numeric.match(answer).hasMatch()) return false;
    bool ok = false;
    *value = answer.trimmed().toDouble(&ok);
    return ok;
}

void CurrentQuip::recordNumber()
{
    m_quips.SaveCurrentRecord();
    const std::optional<QString> answer = m_dialogs.prompt(
        CurrentQuipText::tr("Go to which record?"), CurrentQuipText::tr("Go to record number"));
    if (!answer || answer->isEmpty()) return;
    double number = 0;
    if (!parseNumber(*answer, &number)) {
        m_dialogs.beep();
        return;
    }
    if (number < 1 || number > m_quips.gLastRecord) {
        m_dialogs.beep();
        m_dialogs.message(CurrentQuipText::tr("Number not in range."), MsgStyle::Exclamation,
                          QString());
        return;
    }
    m_quips.SaveCurrentRecord();
    m_quips.setCurrentRecord(static_cast<int32_t>(std::nearbyint(number)));  // halves to even
    ShowCurrentRecord();
}

void CurrentQuip::randomQuip()
{
    m_quips.setCurrentRecord(RandomPick());
    ShowCurrentRecord();
}

}  // namespace wittlet
