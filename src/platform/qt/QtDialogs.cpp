#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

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

std::optional<QString> QtDialogs::chooseFile(const QString& caption, const QString& filter,
                                             bool forSaving)
{
    const QString path = forSaving
                             ? QFileDialog::getSaveFileName(m_parent, caption, QString(), filter)
                             : QFileDialog::getOpenFileName(m_parent, caption, QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

bool QtDialogs::progress(const QString& text, qint64 done, qint64 total)
{
    if (done >= total) {
        if (m_progress) m_progress->deleteLater();  // the next operation starts afresh
        m_progress = nullptr;
        return true;
    }
    if (!m_progress) {
        // Window-modal: the window stays as it is while the operation runs, and each step lets
        // the dialog paint and take the Stop button. A short operation never shows it.
        m_progress = new QProgressDialog(text, QStringLiteral("Stop"), 0, 1000, m_parent);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(400);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    m_progress->setLabelText(text);
    m_progress->setValue(int(std::clamp<qint64>(done * 1000 / std::max<qint64>(total, 1), 0, 999)));
    return !m_progress->wasCanceled();
}

}  // namespace wittlet
