/*
 * Lists the names of the files in one directory that match the chosen type's patterns, as a flat
 * list model for the chooser. Each change of directory, pattern or hidden setting, and each
 * settled change on disk, calls read. read cancels the reading under way and lists the files on a
 * pool thread into m_reading. take installs the result when the reading finishes and emits loaded.
 * At most one directory is watched, and only while watching is on.
 */
#include "FileListModel.h"

#include <QDirIterator>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace wittlet {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent)
{
    connect(&m_reading, &QFutureWatcherBase::finished, this, &FileListModel::take);
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &FileListModel::read);
    // Each change on disk restarts the 150 ms timer, so a burst of changes gives a single read.
    connect(&m_watch, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
}

FileListModel::~FileListModel()
{
    // Cancelling lets a reading still under way stop at its next check and add no result.
    m_reading.cancel();
}

void FileListModel::setDirectory(const QString& directory)
{
    m_directory = directory;
    watch();
    read();
}

void FileListModel::setWatching(bool watching)
{
    if (watching == m_watching) return;
    m_watching = watching;
    watch();
    // What changed while nobody looked is read now (also at the first display: the list may
    // have been read long before); a reading still under way began a moment ago.
    if (watching && !isLoading()) read();
}

void FileListModel::watch()
{
    // The watcher holds at most one directory: the old one is dropped before the new one is added.
    if (!m_watch.directories().isEmpty()) m_watch.removePaths(m_watch.directories());
    if (m_watching && !m_directory.isEmpty()) m_watch.addPath(m_directory);
}

void FileListModel::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    read();
}

void FileListModel::setShowHidden(bool show)
{
    m_showHidden = show;
    read();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return m_names.at(index.row());
    return QVariant();
}

QStringList FileListModel::listFiles(const QString& directory, const QString& pattern,
                                     bool showHidden, const std::function<bool()>& stop)
{
    QStringList names;
    // No directory or no pattern gives an empty list without touching the disk.
    if (directory.isEmpty() || pattern.isEmpty()) return names;
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (showHidden) filters |= QDir::Hidden;
    // Name patterns match without regard to case, as file names did where the patterns come
    // from ("*.txt" lists NOTES.TXT). One type may stand for several patterns ("*.htm;*.html").
    QDirIterator it(directory, pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts), filters);
    while (it.hasNext()) {
        names << it.nextFileInfo().fileName();
        // The stop test runs every 1024 names; the unsorted partial list it returns is discarded
        // by read, because the promise is then cancelled.
        if (stop && names.size() % 1024 == 0 && stop()) return names;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byName = a.compare(b, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a < b;
    });
    return names;
}

void FileListModel::read()
{
    // Called directly, read makes a pending timer redundant. Cancelling the previous reading keeps
    // its older result from replacing this one.
    m_settle.stop();
    m_reading.cancel();
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    m_reading.setFuture(promise->future());
    QThreadPool::globalInstance()->start(
        [promise, directory = m_directory, pattern = m_pattern, hidden = m_showHidden] {
            const QStringList names =
                listFiles(directory, pattern, hidden, [&promise] { return promise->isCanceled(); });
            if (!promise->isCanceled()) promise->addResult(names);
            promise->finish();
        });
}

void FileListModel::take()
{
    const QFuture<QStringList> future = m_reading.future();
    // A cancelled or empty reading leaves the list as it was.
    if (future.isCanceled() || future.resultCount() == 0) return;
    QStringList names = future.result();
    // The model is reset only when the names differ, so a reread after a change that touched no
    // matching file keeps the view's selection and scroll position; loaded is emitted either way.
    if (names != m_names) {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    emit loaded();
}

}  // namespace wittlet
