#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <functional>

#include "platform/Dialogs.h"

namespace wittlet {

// Message boxes, prompts and the beep with Qt Widgets. The choosers are windows of the program
// itself; whoever builds them registers how to show them here.
class QtDialogs final : public Dialogs {
public:
    void setParentWidget(QWidget* parent) { m_parent = parent; }

    MsgResult message(const QString& text, int style, const QString& title) override;
    std::optional<QString> prompt(const QString& text, const QString& title) override;
    void beep() override;

    struct ChooserHooks {
        std::function<void(ChooserId)> showModal;
        std::function<void(ChooserId)> showModeless;
        std::function<bool(ChooserId)> isVisible;
    };
    void setChooserHooks(ChooserHooks hooks) { m_choosers = std::move(hooks); }

    void showChooserModal(ChooserId id) override;
    void showChooserModeless(ChooserId id) override;
    bool isChooserVisible(ChooserId id) const override;

    std::optional<QString> chooseFile(const QString& caption, const QString& filter,
                                      bool forSaving) override;
    bool progress(const QString& text, qint64 done, qint64 total) override;

private:
    void waitOverTheWindow(QWidget& dialog) const;

    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_progress;
    ChooserHooks m_choosers;
};

}  // namespace wittlet
