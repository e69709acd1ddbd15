/*
 * Shows the file system's directories as a lazily filled tree of Node objects, one per directory,
 * with drives under an invisible root. A node starts Unread; fetchMore, refresh, setShowHidden,
 * setWatching or a change on disk calls read, which lists the subdirectories on a pool thread and
 * hands the names back to take on this thread. take merges them into the node's children, which
 * always stay sorted by byName. Nodes on the current path are pinned and never removed. watch
 * keeps the file-system watcher on exactly the directories that were read, and changes it reports
 * are batched by a 150 ms timer before readChanged reads them again.
 */
#include "DirectoryTreeModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFutureWatcher>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <utility>

namespace wittlet {
namespace {

// Orders case-insensitively and breaks ties case-sensitively, so the order is total: "apple",
// "Banana", "banana" sort in that order, and "ABC" comes before "abc".
bool byName(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// A root path such as "/" already ends with a slash, so it is not doubled: "/" and "usr" give
// "/usr".
QString childPath(const QString& parent, const QString& name)
{
    return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

}  // namespace

DirectoryTreeModel::DirectoryTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &DirectoryTreeModel::readChanged);
    // Each change only restarts the single-shot timer, so a burst of changes arriving less than
    // 150 ms apart leads to one readChanged for all the paths collected.
    connect(&m_watch, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        m_changed.insert(path);
        m_settle.start();
    });
    // The root holds the drives and is never read itself, so it is marked Read from the start.
    m_root.state = Node::State::Read;
    for (const QFileInfo& drive : QDir::drives()) {
        auto child = std::make_unique<Node>();
        child->path = drive.absoluteFilePath();
        child->name = QDir::toNativeSeparators(child->path);
        // "C:\" is shown as "C:", while a one-character root such as "/" keeps its only character.
        if (child->name.size() > 1 && child->name.endsWith(QDir::separator())) child->name.chop(1);
        child->parent = &m_root;
        m_root.children.push_back(std::move(child));
    }
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

QStringList DirectoryTreeModel::listDirectories(const QString& directory, bool showHidden)
{
    QStringList names;
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (showHidden) filters |= QDir::Hidden;
    QDirIterator it(directory, filters);
    while (it.hasNext()) names << it.nextFileInfo().fileName();
    std::sort(names.begin(), names.end(), byName);
    return names;
}

DirectoryTreeModel::Node* DirectoryTreeModel::node(const QModelIndex& index) const
{
    // An invalid index stands for the root, as Qt expects of top-level items; the cast lets const
    // members hand out the node.
    return index.isValid() ? static_cast<Node*>(index.internalPointer())
                           : const_cast<Node*>(&m_root);
}

int DirectoryTreeModel::rowOf(const Node* node) const
{
    // A linear search among the siblings; -1 is returned only for a node missing from its parent's
    // children.
    const auto& siblings = node->parent->children;
    for (size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == node) return int(row);
    return -1;
}

QModelIndex DirectoryTreeModel::indexOf(const Node* node) const
{
    if (!node || node == &m_root) return QModelIndex();
    return createIndex(rowOf(node), 0, const_cast<Node*>(node));
}

DirectoryTreeModel::Node* DirectoryTreeModel::childNamed(Node* parent, const QString& name) const
{
    for (const auto& child : parent->children)
        if (child->name == name) return child.get();
    return nullptr;
}

DirectoryTreeModel::Node* DirectoryTreeModel::insertChild(Node* parent, const QString& name)
{
    auto& children = parent->children;
    // lower_bound with byName finds the row that keeps the children sorted, so nodes put in by
    // index(path) sit where a later reading would put them.
    const auto at = std::lower_bound(
        children.begin(), children.end(), name,
        [](const std::unique_ptr<Node>& n, const QString& v) { return byName(n->name, v); });
    const int row = int(at - children.begin());
    // beginInsertRows must come before the vector changes, so that views can map their indexes to
    // the new rows.
    beginInsertRows(indexOf(parent), row, row);
    auto child = std::make_unique<Node>();
    child->name = name;
    child->path = childPath(parent->path, name);
    child->parent = parent;
    Node* added = child.get();
    children.insert(children.begin() + row, std::move(child));
    endInsertRows();
    return added;
}

DirectoryTreeModel::Node* DirectoryTreeModel::driveOf(const QString& path) const
{
    Node* drive = nullptr;
    // A case-insensitive prefix match; when several drives match, the longest path wins.
    for (const auto& child : m_root.children)
        if (path.startsWith(child->path, Qt::CaseInsensitive) &&
            (!drive || child->path.size() > drive->path.size()))
            drive = child.get();
    return drive;
}

// Walks only the nodes that already exist and gives null as soon as one part is missing, unlike
// index(path), which adds the missing parts.
DirectoryTreeModel::Node* DirectoryTreeModel::nodeAt(const QString& path) const
{
    Node* at = driveOf(path);
    if (!at) return nullptr;
    for (const QString& part :
         path.mid(at->path.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = childNamed(at, part);
        if (!at) return nullptr;
    }
    return at;
}

QModelIndex DirectoryTreeModel::index(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    Node* at = driveOf(clean);
    if (!at) return QModelIndex();
    for (const QString& part :
         clean.mid(at->path.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        Node* next = childNamed(at, part);
        // Parts added here stay Unread, so the view can still fetch their contents when they are
        // expanded.
        at = next ? next : insertChild(at, part);
    }
    return indexOf(at);
}

QString DirectoryTreeModel::filePath(const QModelIndex& index) const
{
    return index.isValid() ? node(index)->path : QString();
}

void DirectoryTreeModel::setCurrentPath(const QString& path)
{
    m_currentPath = QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool DirectoryTreeModel::isPinned(const Node* node) const
{
    // The slash keeps siblings apart: a current path of /home/user/mail pins /home/user but not
    // /home/u.
    const QString below =
        node->path.endsWith(QLatin1Char('/')) ? node->path : node->path + QLatin1Char('/');
    return m_currentPath == node->path || m_currentPath.startsWith(below);
}

void DirectoryTreeModel::setShowHidden(bool show)
{
    if (show == m_showHidden) return;
    m_showHidden = show;
    // Read again every directory that was read, or is being read with the old setting.
    std::vector<Node*> pending{&m_root};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        for (const auto& child : at->children) pending.push_back(child.get());
        // Nodes that are still Reading are read again too, because their pending result, made with
        // the old setting, is dropped when it arrives.
        if (at != &m_root && at->state != Node::State::Unread) read(at);
    }
}

void DirectoryTreeModel::refresh(const QModelIndex& index)
{
    Node* at = node(index);
    // A directory already being read is left alone; its reading is recent enough.
    if (at != &m_root && at->state != Node::State::Reading) read(at);
}

void DirectoryTreeModel::setWatching(bool watching)
{
    if (watching == m_watching) return;
    m_watching = watching;
    // Runs before the early return, so turning watching off also empties the watcher.
    watch();
    if (!watching) {
        m_settle.stop();
        m_changed.clear();
        return;
    }
    std::vector<Node*> pending{&m_root};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        for (const auto& child : at->children) pending.push_back(child.get());
        // Directories still Reading are skipped, since a reading under way already sees the
        // current disk.
        if (at != &m_root && at->state == Node::State::Read) read(at);
    }
}

void DirectoryTreeModel::watch()
{
    // The directories whose subdirectories the tree holds, and no others: a folder the tree
    // shows closed is read when it is opened.
    QSet<QString> wanted;
    if (m_watching) {
        std::vector<const Node*> pending{&m_root};
        while (!pending.empty()) {
            const Node* at = pending.back();
            pending.pop_back();
            for (const auto& child : at->children) pending.push_back(child.get());
            if (at != &m_root && at->state != Node::State::Unread) wanted.insert(at->path);
        }
    }
    const QStringList watched = m_watch.directories();
    QStringList gone;
    // Paths already watched are removed from wanted, and whatever remains in wanted is new. For
    // example, watched {/a, /b} against wanted {/b, /c} removes /a and adds /c.
    for (const QString& path : watched)
        if (!wanted.remove(path)) gone << path;
    if (!gone.isEmpty()) m_watch.removePaths(gone);
    // A directory that cannot be watched (gone, or the system's watches used up) is still read
    // when the chooser shows again.
    if (!wanted.isEmpty()) m_watch.addPaths(QStringList(wanted.begin(), wanted.end()));
}

void DirectoryTreeModel::readChanged()
{
    // The set is emptied before the reads begin, so changes reported afterwards gather for the
    // next timeout.
    const QSet<QString> changed = std::exchange(m_changed, {});
    for (const QString& path : changed)
        if (Node* at = nodeAt(path); at && at->state != Node::State::Unread) read(at);
}

void DirectoryTreeModel::read(Node* at)
{
    at->state = Node::State::Reading;
    ++m_readings;
    // The number of this reading; when it finishes, its result is used only if no later reading of
    // the node has begun since.
    const int reading = ++at->reading;
    const QString path = at->path;
    const bool hidden = m_showHidden;
    auto* watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture, so that a reading finishing at once still reaches the handler.
    // Only copies are captured, because the node may be gone by the time it finishes.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, hidden, reading] {
        --m_readings;
        const QFuture<QStringList> future = watcher->future();
        // A reading made with another hidden setting is followed by one with the present one,
        // and one overtaken by a later reading of the same directory gives way to it.
        const Node* read = nodeAt(path);
        if (future.resultCount() > 0 && hidden == m_showHidden && read && read->reading == reading)
            take(path, future.result());
        watcher->deleteLater();
    });
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    watcher->setFuture(promise->future());
    // The pool task holds the promise until finish() has been called on the worker thread; only
    // the names list crosses back to this thread.
    QThreadPool::globalInstance()->start([promise, path, hidden] {
        promise->addResult(listDirectories(path, hidden));
        promise->finish();
    });
}

void DirectoryTreeModel::take(const QString& path, const QStringList& names)
{
    Node* at = nodeAt(path);
    if (!at) return;  // gone from the tree meanwhile
    const QSet<QString> found(names.begin(), names.end());
    // Working from the last row to the first keeps the row numbers of the rows not yet visited
    // valid while rows are removed.
    for (int row = int(at->children.size()) - 1; row >= 0; --row) {
        const Node* child = at->children[size_t(row)].get();
        if (found.contains(child->name) || isPinned(child)) continue;
        beginRemoveRows(indexOf(at), row, row);
        at->children.erase(at->children.begin() + row);
        endRemoveRows();
    }
    for (const QString& name : names)
        if (!childNamed(at, name)) insertChild(at, name);
    // Set only after the merge; watch() then takes in this directory, now that it counts as read.
    at->state = Node::State::Read;
    watch();
    emit directoryLoaded(path);
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* at = node(parent);
    if (column != 0 || row < 0 || row >= int(at->children.size())) return QModelIndex();
    return createIndex(row, 0, at->children[size_t(row)].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) return QModelIndex();
    return indexOf(node(child)->parent);
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0) return 0;
    return int(node(parent)->children.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* at = node(parent);
    // Until it is read, a directory may have subdirectories: the view offers to open it.
    return at->state != Node::State::Read || !at->children.empty();
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return node(parent)->state == Node::State::Unread;
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* at = node(parent);
    // The root is never read, because its children are the drives set in the constructor.
    if (at != &m_root && at->state == Node::State::Unread) read(at);
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const Node* at = node(index);
    if (role == Qt::DisplayRole) return at->name;
    if (role == Qt::ToolTipRole) return QDir::toNativeSeparators(at->path);
    return QVariant();
}

}  // namespace wittlet
