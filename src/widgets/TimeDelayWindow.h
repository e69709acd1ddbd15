#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wittlet {

class TimeDelay;

// frmTimeDelay: "Set the Time Delay". A modeless window that mirrors the time-delay model and
// forwards its buttons, the user's typing and its close box; Esc is the close box.
class TimeDelayWindow : public QDialog {
    Q_OBJECT
public:
    explicit TimeDelayWindow(TimeDelay& model, QWidget* parent = nullptr);

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblDelay = nullptr;
    QLineEdit* txtTimeDelay = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mirrorVisible(bool visible);

    TimeDelay& m_model;
};

}  // namespace wittlet
