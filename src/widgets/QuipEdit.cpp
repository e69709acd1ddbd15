#include "QuipEdit.h"

#include <QSignalBlocker>

#include "quips/QuipBox.h"

namespace wittlet {

QuipEdit::QuipEdit(QWidget* parent) : QPlainTextEdit(parent)
{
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
    if (onRefused) onRefused();
}

}  // namespace wittlet
