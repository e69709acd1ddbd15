#pragma once

#include <QDialog>
#include <utility>

#include "chooser/ChooserInstances.h"
#include "chooser/ChooserView.h"
#include "widgets/Twips.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace wittlet {

class Choosers;
class DirectoryTreeModel;
class FileListModel;

// One instance of the shared file chooser. The directory tree and the file list read the file
// system on a worker thread and take the result in one step, so a folder of many thousand files
// opens at once and the window never waits for the disk. The window loads from the settings
// store when it is created; OK runs the owner's routine, Cancel only hides it, the close box
// discards it (discarded() is emitted).
class ChooserWindow final : public QDialog, public ChooserView {
    Q_OBJECT
public:
    ChooserWindow(const ChooserInstance& instance, Choosers& choosers, QWidget* parent = nullptr);
    ~ChooserWindow() override;

    const ChooserInstance& instance() const { return m_instance; }

    // ChooserView
    QString listDirectory() const override { return m_directory; }
    QString fileNameText() const override;
    void setListDirectory(const QString& directory) override;
    void setFileNameText(const QString& name) override;
    void hideChooser() override { hide(); }

    // The current pattern of filFiles.
    QString pattern() const;
    FileListModel* fileModel() const { return m_fileModel; }
    DirectoryTreeModel* directoryModel() const { return m_dirModel; }

    QLabel* Label1 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QListView* filFiles = nullptr;
    QLabel* lblFileType = nullptr;
    QComboBox* cboFileType = nullptr;
    QLabel* lblDirectories = nullptr;
    QLabel* lblDirName = nullptr;
    QTreeView* dirDirectory = nullptr;
    QCheckBox* chkShowHidden = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The divider between the file column and the directory column: dragged, it gives one the
    // other's room, and every chooser opens with it where the user left it.
    QWidget* splColumns = nullptr;

signals:
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    void fitTheFont();
    // The design in pixels, grown for the font when it needs more room than designed.
    Twips design() const;
    void showDirectoryName();
    void keepCurrentFolderInView();
    void fitFolderNames();
    // The widths of the file column and of the directory column for the window's width.
    std::pair<int, int> columnWidths(const Twips& t, int extraWidth) const;
    void dragDivider(int dx, bool done);
    void buildControls();
    void load();
    void changeDirectory(const QString& directory);
    void onDirectoryChosen(const QModelIndex& index);
    void onFileSelected();
    void onFileDoubleClicked(const QModelIndex& index);
    void onTypeClicked(int position);
    void onShowHidden(bool show);
    void onOk();

    const ChooserInstance& m_instance;
    Choosers& m_choosers;
    DirectoryTreeModel* m_dirModel = nullptr;
    FileListModel* m_fileModel = nullptr;
    QString m_directory;
    bool m_changingDirectory = false;
    double m_scale = 1.0;
    // The directory column's part of the two columns' width; 0 where designed (the window's
    // growth shared between the columns).
    double m_directoryShare = 0;
    int m_dragFrom = 0;  // the directory column's width as a drag of the divider began
};

}  // namespace wittlet
