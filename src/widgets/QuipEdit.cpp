#include "QuipEdit.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>

#include "platform/Cp1252.h"
#include "quips/QuipBox.h"

namespace wittlet {

QString refusedCharacterNote(const QString& before, const QString& after, bool quotesRefused)
{
    // What the edit put in lies between the parts it left alone at both ends.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    // A character outside the basic plane is a pair of halves: the edit is widened to whole
    // characters at both ends.
    if (head > 0 && head < after.size() && after.at(head).isLowSurrogate()) --head;
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate()) --tail;
    const QString inserted = after.mid(head, after.size() - head - tail);
    for (const char32_t c : inserted.toUcs4()) {
        if (quotesRefused && c == U'"')
            return QuipEdit::tr("A field cannot hold a double quote (\").");
        const QString character = QString::fromUcs4(&c, 1);
        if (!Cp1252::canEncode(character))
            return QuipEdit::tr(
                       "\u201c%1\u201d (U+%2) cannot be kept: quips and fields hold "
                       "only the characters of Windows-1252.")
                .arg(character, QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

void showRefusedNote(QWidget* box, const QString& note)
{
    if (note.isEmpty()) return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box);
}

QuipEdit::QuipEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &QuipEdit::onTextChanged);
}

void QuipEdit::setStoredText(const QString& stored)
{
    const QString shown = QuipBox::toShown(stored);
    if (shown == toPlainText()) return;
    m_settingFromCode = true;
    setPlainText(shown);
    m_settingFromCode = false;
    m_accepted = shown;
}

void QuipEdit::keyPressEvent(QKeyEvent* event)
{
    // With Tab moving the focus, Ctrl+Tab is the way to type a tab (kept at either end of a
    // quip by the writers).
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    // Return with Ctrl or Shift types a line break too: in the quip list's cell, where Return
    // ends the edit, it is the way to type one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && (modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void QuipEdit::onTextChanged()
{
    if (m_settingFromCode) return;
    const QString now = toPlainText();
    if (now == m_accepted) return;
    if (QuipBox::accepts(now)) {
        m_accepted = now;
        emit userEdited(QuipBox::toStored(now));
        return;
    }
    // Put the last accepted text back, with the cursor where the refused change began.
    int position = textCursor().position();
    {
        const QSignalBlocker blocker(this);
        setPlainText(m_accepted);
    }
    QTextCursor cursor = textCursor();
    position = std::min<int>(position, int(m_accepted.size()));
    int common = 0;
    while (common < m_accepted.size() && common < now.size() &&
           m_accepted.at(common) == now.at(common))
        ++common;
    cursor.setPosition(std::min(common, position));
    setTextCursor(cursor);
    if (onRefused) onRefused(refusedCharacterNote(m_accepted, now, false));
}

}  // namespace wittlet
