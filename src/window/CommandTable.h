#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace wittlet {

// The main window's menus as data: every menu, item and separator in order, with caption,
// shortcut, check mark, enabled and visible state, and the handler an item runs. The menu bar
// and the tray menu mirror this table; logic and tests change states and trigger items here.
class CommandTable : public QObject {
    Q_OBJECT
public:
    enum class Kind { Menu, Item, Separator };

    struct Entry {
        Kind kind = Kind::Item;
        QString name;            // control name, also the QAction/QMenu object name
        QString parent;          // the menu it stands in; empty for the bar's own menus
        QString caption;         // with "&" before the access key
        QString shortcut;        // portable text of a key sequence ("Ctrl+A", "Shift+Del", "F2")
        bool checkable = false;  // shows a check mark when checked
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::function<void()> handler;
    };

    CommandTable();

    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry& entry(const QString& name) const;
    QStringList children(const QString& parent) const;  // names in order, separators as "-"

    void setChecked(const QString& name, bool checked);
    void setEnabled(const QString& name, bool enabled);
    void setVisible(const QString& name, bool visible);
    void setCaption(const QString& name, const QString& caption);
    void setHandler(const QString& name, std::function<void()> handler);

    // A user's choice of the item: runs its handler when the item and every menu above it are
    // enabled; a disabled item, or one whose operation is not built yet, does nothing.
    bool trigger(const QString& name);
    bool isOperational(const QString& name) const;
    // What the menu shows: an item without an operation yet shows disabled.
    bool shownEnabled(const QString& name) const;

signals:
    void changed(const QString& name);

private:
    Entry& find(const QString& name);
    int indexOf(const QString& name) const;

    std::vector<Entry> m_entries;
};

}  // namespace wittlet
