/*
 * Hands each dialog request either to the wrapped Dialogs or, when windowless, to standard error
 * and the note or to the collected list, with the answer that changes nothing. Every modal call
 * holds a Wait while it runs, so m_waits counts nested waits, and waitsBegan and waitsEnded fire
 * only at the first and the last of them. A progress whose done is below total counts as a wait
 * too, and m_showing holds the texts of the boxes open now so that endWithoutDisplay can repeat
 * them.
 */
#include "DialogGate.h"

#include <cstdio>

namespace wittlet {
namespace {
MsgResult unchanged(int style)
{
    // The low four bits hold the buttons and the icon values lie above them: YesNo|Question is 36,
    // and 36 & 0x0F = 4 gives No. Any other button set gets Ok.
    return (style & 0x0F) == MsgStyle::YesNo ? MsgResult::No : MsgResult::Ok;
}

QString withTitle(const QString& text, const QString& title)
{
    return title.isEmpty() ? text : title + QLatin1Char(' ') + text;
}
}  // namespace

void DialogGate::endWithoutDisplay(std::function<void(const QString&)> note)
{
    m_withoutDisplay = true;
    m_note = std::move(note);
    // A box that is open when the display goes may never be read, so its text is told now, oldest
    // first.
    for (const QString& line : std::as_const(m_showing)) tell(line);
}

void DialogGate::tell(const QString& line)
{
    std::fprintf(stderr, "Wittlet: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
    // Without a note, only standard error gets the line.
    if (m_note) m_note(line);
}

void DialogGate::waitBegan()
{
    // The post-increment tests the old count, so only the step from 0 to 1 emits, and not while a
    // progress already has the gate waiting.
    if (m_waits++ == 0 && !m_inProgress) emit waitsBegan();
}

void DialogGate::waitEnded()
{
    if (--m_waits == 0 && !m_inProgress) emit waitsEnded();
}

MsgResult DialogGate::message(const QString& text, int style, const QString& title)
{
    if (m_withoutDisplay) {
        tell(withTitle(text, title));
        return unchanged(style);
    }
    if (m_collected) {
        *m_collected << withTitle(text, title);
        return unchanged(style);
    }
    const Wait wait(*this);
    // Pushed before the box opens and popped after it closes. A message from the nested event loop
    // stacks on top and is popped first, so removeLast takes this call's own text.
    m_showing << withTitle(text, title);
    const MsgResult result = m_dialogs.message(text, style, title);
    m_showing.removeLast();
    return result;
}

std::optional<QString> DialogGate::prompt(const QString& text, const QString& title)
{
    // Where no window may open, a prompt answers as if the user had cancelled.
    if (windowless()) return std::nullopt;
    const Wait wait(*this);
    return m_dialogs.prompt(text, title);
}

void DialogGate::beep()
{
    if (!windowless()) m_dialogs.beep();
}

void DialogGate::showChooserModal(ChooserId id)
{
    if (windowless()) return;
    const Wait wait(*this);
    m_dialogs.showChooserModal(id);
}

void DialogGate::showChooserModeless(ChooserId id)
{
    if (!windowless()) m_dialogs.showChooserModeless(id);
}

bool DialogGate::isChooserVisible(ChooserId id) const
{
    return m_dialogs.isChooserVisible(id);
}

std::optional<QString> DialogGate::chooseFile(const QString& caption, const QString& filter,
                                              bool forSaving)
{
    if (windowless()) return std::nullopt;
    const Wait wait(*this);
    return m_dialogs.chooseFile(caption, filter, forSaving);
}

bool DialogGate::progress(const QString& text, qint64 done, qint64 total)
{
    // Where no window may open, an operation is never asked to stop.
    if (windowless()) return true;
    // A long operation lets the event loop run at each step until it reports its end.
    const bool wasInProgress = m_inProgress;
    m_inProgress = done < total;
    // With progress(t, 0, 10) and no modal wait counted, the gate begins waiting; progress(t, 10,
    // 10) ends it after the dialog's step. While m_waits > 0, the Wait objects send the signals
    // instead.
    if (!wasInProgress && m_inProgress && m_waits == 0) emit waitsBegan();
    const bool goOn = m_dialogs.progress(text, done, total);
    if (wasInProgress && !m_inProgress && m_waits == 0) emit waitsEnded();
    return goOn;
}

}  // namespace wittlet
