#pragma once

#include <QAbstractItemModel>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

namespace wittlet {

// The directories of the file system as a tree, read on demand: a directory's subdirectories
// are read on a worker thread the first time the view asks for them (when it is expanded), and
// merged in when the reading is done. Only directories reach the user-interface thread, so a
// folder that also holds many thousand files expands without a pause. While watched (the chooser
// is on the screen), folders made or removed in a directory whose subdirectories are shown show.
class DirectoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DirectoryTreeModel(QObject* parent = nullptr);
    ~DirectoryTreeModel() override;

    // The index of an existing directory (absolute, clean). Directories on its way that were
    // not read yet are put in at once, and stay while it is the current one, whatever the
    // hidden setting.
    QModelIndex index(const QString& path);
    using QAbstractItemModel::index;
    QString filePath(const QModelIndex& index) const;

    // The directory the chooser shows: it and its ancestors are never taken out of the tree.
    void setCurrentPath(const QString& path);
    // Shows or hides directories whose names begin with a dot; read directories are read anew.
    void setShowHidden(bool show);
    bool showHidden() const { return m_showHidden; }
    // Reads the subdirectories of a directory anew (when the user opens it, say).
    void refresh(const QModelIndex& index);
    // True while any reading is under way.
    bool isLoading() const { return m_readings > 0; }
    // Follows changes on disk in every directory whose subdirectories were read while on;
    // turned on, reads them anew (what changed while nobody looked).
    void setWatching(bool watching);
    bool watching() const { return m_watching; }

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The reading itself: the names of the subdirectories of directory, hidden ones only when
    // asked, sorted.
    static QStringList listDirectories(const QString& directory, bool showHidden);

signals:
    // The subdirectories of path are in.
    void directoryLoaded(const QString& path);

private:
    struct Node {
        QString name;
        QString path;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        enum class State { Unread, Reading, Read } state = State::Unread;
        int reading = 0;  // the latest reading begun; an earlier one that ends later is dropped
    };

    Node* node(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    Node* driveOf(const QString& path) const;
    Node* nodeAt(const QString& path) const;
    Node* childNamed(Node* parent, const QString& name) const;
    int rowOf(const Node* node) const;
    Node* insertChild(Node* parent, const QString& name);
    bool isPinned(const Node* node) const;
    void read(Node* node);
    void take(const QString& path, const QStringList& names);
    void watch();
    void readChanged();

    Node m_root;  // holds the file-system roots (the drives, where there are any)
    QString m_currentPath;
    bool m_showHidden = false;
    int m_readings = 0;
    bool m_watching = false;
    QFileSystemWatcher m_watch;
    QSet<QString> m_changed;
    QTimer m_settle;  // changes on disk come in bursts: read once they settle
};

}  // namespace wittlet
