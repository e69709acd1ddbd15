#include "QuipEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>
#include <cmath>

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

namespace {

double relativeLuminance(const QColor& c)
{
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = relativeLuminance(a), y = relativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace

QColor boxEdgeColour(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor window = palette.color(QPalette::Window);
    const QColor ink = palette.color(QPalette::WindowText);
    // The faintest tone on the way from the base to the ink that stands out from both
    // backgrounds; the ink itself where none does (it stands out from the window by design).
    for (int step = 6; step < 20; ++step) {
        const double f = step / 20.0;
        const QColor tone = QColor::fromRgbF(base.redF() + (ink.redF() - base.redF()) * f,
                                             base.greenF() + (ink.greenF() - base.greenF()) * f,
                                             base.blueF() + (ink.blueF() - base.blueF()) * f);
        if (contrast(tone, base) >= 3.0 && contrast(tone, window) >= 3.0) return tone;
    }
    return ink;
}

void paintBoxEdge(QWidget* box)
{
    if (box->hasFocus()) return;
    QPainter painter(box);
    const QColor edge = boxEdgeColour(box->palette());
    const QRect r = box->rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), edge);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), edge);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), edge);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), edge);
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

bool QuipEdit::event(QEvent* event)
{
    // The frame is painted on the box itself, around the viewport: the edge goes over it.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) paintBoxEdge(this);
    return handled;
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
