#pragma once

#include <QObject>
#include <QString>

namespace wittlet {

// The text of the quip box txtQuip as the logic sees it. Line breaks are held as CR LF, as they
// are stored, so a line break counts two characters against the 250 that a record holds.
class QuipBox : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStored = 250;

    const QString& text() const { return m_text; }
    // From code (ShowCurrentRecord) and from the widget; emits textChanged when it differs.
    void setText(const QString& text);

    // Whether a text may stand in the box: at most 250 stored characters, every one of them one
    // that Windows-1252 can hold.
    static bool accepts(const QString& text);
    static int storedLength(const QString& text);

    // The widget shows line breaks as LF; the box holds them as CR LF.
    static QString toStored(const QString& shown);
    static QString toShown(const QString& stored);

    // Asks the widget to take the keyboard focus (Delete answered No).
    void requestFocus() { emit focusRequested(); }

signals:
    void textChanged(const QString& text);
    void focusRequested();

private:
    QString m_text;
};

}  // namespace wittlet
