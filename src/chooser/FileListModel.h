#pragma once

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QStringList>
#include <QTimer>

namespace wittlet {

// The files of one directory that match one name pattern, sorted by name without regard to
// case. The directory is read on a worker thread and the list replaced in one step when the
// reading is done, so a folder of many thousand files costs the user-interface thread nothing
// per file. While watched (the chooser is on the screen), files that come or go show.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    // Each of these starts a new reading; the list keeps its old content until it is done.
    void setDirectory(const QString& directory);
    void setPattern(const QString& pattern);
    void setShowHidden(bool show);
    // Follows changes on disk while on; turned on, reads the directory anew.
    void setWatching(bool watching);

    QString directory() const { return m_directory; }
    QString pattern() const { return m_pattern; }
    bool showHidden() const { return m_showHidden; }
    // True while a reading is under way.
    bool isLoading() const { return m_reading.isRunning(); }

    QString fileName(int row) const { return m_names.value(row); }
    QStringList fileNames() const { return m_names; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The reading itself: the names of the files of directory that match pattern (an empty
    // pattern matches none), hidden ones only when asked, sorted. Stops early, with what it
    // has, when stop() says so.
    static QStringList listFiles(const QString& directory, const QString& pattern, bool showHidden,
                                 const std::function<bool()>& stop = {});

signals:
    // The list holds the reading of the present directory, pattern and hidden setting.
    void loaded();

private:
    void read();
    void take();
    void watch();

    QString m_directory;
    QString m_pattern;
    bool m_showHidden = false;
    bool m_watching = false;
    QStringList m_names;
    QFutureWatcher<QStringList> m_reading;
    QFileSystemWatcher m_watch;
    QTimer m_settle;  // changes on disk come in bursts: read once they settle
};

}  // namespace wittlet
