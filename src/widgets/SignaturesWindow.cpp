/*
 * Builds the modeless Signatures dialog: a two-column list of each signature file and its fields
 * file, with Add, Remove, Change Fields File and Close buttons. The buttons forward to the
 * SignaturesModel, passing the selected row's index where needed, and the window never edits the
 * list itself. The model's rowsChanged and visibleChanged signals drive mirrorRows and
 * mirrorVisible, which rebuild the list and show or hide the window. The constructor calls both
 * once, so the window starts in whatever state the model already holds. Selection changes enable
 * or disable the buttons through mirrorSelection.
 */
#include "SignaturesWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "signature/SignaturesModel.h"

namespace wittlet {

SignaturesWindow::SignaturesWindow(SignaturesModel& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("frmSignatures"));
    setWindowTitle(tr("Signatures"));
    setModal(false);
    setSizeGripEnabled(true);

    lstSignatures = new QTreeWidget(this);
    lstSignatures->setObjectName(QStringLiteral("lstSignatures"));
    lstSignatures->setAccessibleName(tr("Signatures and their fields files"));
    lstSignatures->setHeaderLabels({tr("Signature file"), tr("Fields file")});
    lstSignatures->setRootIsDecorated(false);
    lstSignatures->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSignatures->header()->setSectionResizeMode(QHeaderView::Stretch);

    cmdAdd = new QPushButton(tr("&Add\u2026"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(tr("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdChangeFields = new QPushButton(tr("&Change Fields File\u2026"), this);
    cmdChangeFields->setObjectName(QStringLiteral("cmdChangeFields"));
    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdChangeFields);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstSignatures, 1);
    layout->addLayout(buttons);
    resize(640, 280);

    // Add takes no row; Remove and Change Fields File pass selectedRow(), which is -1 when nothing
    // is selected, and the model receives that value as it is.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { m_model.add(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { m_model.remove(selectedRow()); });
    connect(cmdChangeFields, &QPushButton::clicked, this,
            [this] { m_model.changeFieldsFile(selectedRow()); });
    // Close goes straight to the model. The window hides only when the model reports
    // visibleChanged(false) and mirrorVisible acts on it.
    connect(cmdClose, &QPushButton::clicked, &m_model, &SignaturesModel::close);
    connect(lstSignatures, &QTreeWidget::itemSelectionChanged, this,
            &SignaturesWindow::mirrorSelection);
    connect(&m_model, &SignaturesModel::rowsChanged, this, &SignaturesWindow::mirrorRows);
    connect(&m_model, &SignaturesModel::visibleChanged, this, &SignaturesWindow::mirrorVisible);
    // The two mirror calls bring a newly built window into line with a model that may already have
    // rows or be visible.
    mirrorRows();
    mirrorVisible(m_model.visible());
}

int SignaturesWindow::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lstSignatures->selectedItems();
    // Gives the index of the selected top-level item, or -1 when nothing is selected. In
    // SingleSelection mode at most one item can be selected.
    return selected.isEmpty() ? -1 : lstSignatures->indexOfTopLevelItem(selected.first());
}

void SignaturesWindow::mirrorRows()
{
    // The selected position is read before clear() drops every item, so the same row is reselected
    // after the rebuild. If the list has shrunk below that position, no row is selected.
    const int keep = selectedRow();
    lstSignatures->clear();
    for (const SignaturesModel::Row& row : m_model.rows()) {
        auto* item = new QTreeWidgetItem(lstSignatures, {row.file, row.fields});
        item->setToolTip(
            0, row.first ? tr("The first signature: change it with \"Sig file\".") : row.file);
        item->setToolTip(1, row.fields);
    }
    if (keep >= 0 && keep < lstSignatures->topLevelItemCount())
        lstSignatures->topLevelItem(keep)->setSelected(true);
    // Refreshes the buttons after the rebuild, since the selection may have been lost or moved
    // onto the first signature.
    mirrorSelection();
}

void SignaturesWindow::mirrorSelection()
{
    const int row = selectedRow();
    // The first signature is listed but changed with "Sig file": nothing to remove or change.
    const bool added = row > 0 || (row == 0 && !m_model.rows().front().first);
    cmdRemove->setEnabled(added);
    cmdChangeFields->setEnabled(added);
}

void SignaturesWindow::mirrorVisible(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

void SignaturesWindow::closeEvent(QCloseEvent* event)
{
    // The close box is forwarded to the model in the same way as Close. The event is accepted, so
    // the dialog closes in either case.
    m_model.close();
    event->accept();
}

}  // namespace wittlet
