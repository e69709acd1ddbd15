#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

#include "platform/qt/DialogFit.h"

namespace wittlet {
namespace {

// An input dialog wide enough for its title, which the window manager would cut. Its layout,
// made when it first shows, sets its least size: the room is a row of that layout.
class TitledInputDialog final : public QInputDialog {
public:
    using QInputDialog::QInputDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        if (layout() && !m_widened) {
            m_widened = true;
            layout()->addItem(
                new QSpacerItem(titleWidth(this), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
            layout()->activate();
        }
        QInputDialog::showEvent(event);
    }

private:
    bool m_widened = false;
};

}  // namespace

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
    waitOverTheWindow(box);
    // A short text would leave the box narrower than its title, which the window manager then
    // cuts: a row of the title's width keeps it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleWidth(&box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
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
    TitledInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setInputMode(QInputDialog::TextInput);
    waitOverTheWindow(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void QtDialogs::waitOverTheWindow(QWidget& dialog) const
{
    // A dialog that waits blocks the main window only: the tray icon and its menu still answer
    // (the way back to a window minimized to the tray, and the program's exit).
    if (m_parent) dialog.setWindowModality(Qt::WindowModal);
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
    QFileDialog dialog(m_parent, caption, QString(), filter);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    waitOverTheWindow(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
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
