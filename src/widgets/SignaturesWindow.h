#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace wittlet {

class SignaturesModel;

// "Signatures": every signature written with each quip, the first first, each with its fields
// file; Add, Remove and Change Fields File forward to the model. Modeless and resizable, so the
// tray and the change timer go on while it shows.
class SignaturesWindow : public QDialog {
    Q_OBJECT
public:
    explicit SignaturesWindow(SignaturesModel& model, QWidget* parent = nullptr);

    QTreeWidget* lstSignatures = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdChangeFields = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void mirrorRows();
    void mirrorVisible(bool visible);
    void mirrorSelection();
    int selectedRow() const;

    SignaturesModel& m_model;
};

}  // namespace wittlet
