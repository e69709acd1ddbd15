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

    // The box holds what its record holds: ShowCurrentRecord has just put the record there, or
    // SaveCurrentRecord has just stored the box. Until then any other text is an edit.
    void markStored();
    // The box holds text that its record does not: typed, or pasted, since it was last stored or
    // shown.
    bool edited() const { return m_text != m_storedText; }
    // The text the box held when it was last stored or shown.
    const QString& storedText() const { return m_storedText; }

    // Asks the widget to take the keyboard focus (Delete answered No).
    void requestFocus() { emit focusRequested(); }

signals:
    void textChanged(const QString& text);
    void focusRequested();
    // The box's text has just been stored in its record, or the record has just been shown.
    void stored();

private:
    QString m_text;
    QString m_storedText;
};

}  // namespace wittlet
