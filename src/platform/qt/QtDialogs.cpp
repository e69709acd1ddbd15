#include "QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace wittlet {

MsgResult QtDialogs::message(const QString& text, int style, const QString& title)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Wittlet") : title);
    box.setText(text);
    switch (style & 0xF0) {
    case MsgStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgStyle::Question: box.setIcon(QMessageBox::Question); break;
    case MsgStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgStyle::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if ((style & 0x0F) == MsgStyle::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

std::optional<QString> QtDialogs::prompt(const QString& text, const QString& title)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_parent, title, text, QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return answer;
}

void QtDialogs::beep()
{
    QApplication::beep();
}

void QtDialogs::showChooserModal(ChooserId id)
{
    if (m_choosers.showModal) m_choosers.showModal(id);
}

void QtDialogs::showChooserModeless(ChooserId id)
{
    if (m_choosers.showModeless) m_choosers.showModeless(id);
}

bool QtDialogs::isChooserVisible(ChooserId id) const
{
    return m_choosers.isVisible && m_choosers.isVisible(id);
}

}  // namespace wittlet
