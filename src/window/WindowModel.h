#pragma once

#include <QObject>
#include <QString>

namespace wittlet {

// The main window's state as the logic sets and reads it: caption, visibility, minimized state
// and position in twips. The widget mirrors it and reports what the user does.
class WindowModel : public QObject {
    Q_OBJECT
public:
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    bool minimized() const { return m_minimized; }
    void setMinimized(bool minimized);

    // Top and left edges in twips.
    double top() const { return m_top; }
    double left() const { return m_left; }
    void moveTo(double top, double left);

signals:
    void captionChanged(const QString& caption);
    void visibleChanged(bool visible);
    void minimizedChanged(bool minimized);
    void moved(double top, double left);
    // The window is to come to the front (a second start handed over to this one, the tray).
    void frontRequested();

private:
    QString m_caption;
    bool m_visible = false;
    bool m_minimized = false;
    double m_top = 0;
    double m_left = 0;
};

}  // namespace wittlet
