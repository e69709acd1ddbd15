#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace wittlet {

// Why an edit from before to after was refused, in a few words for the user: the first character
// it put in that Windows-1252 cannot hold, or a double quote where quotes are refused. Empty when
// neither (the edit was only too long).
QString refusedCharacterNote(const QString& before, const QString& after, bool quotesRefused);

// Tells why an edit was refused, in a tip at the box; nothing when note is empty.
void showRefusedNote(QWidget* box, const QString& note);

// The edge of a text box: a tone between the palette's base and its window text that stands out
// 3:1 from both the box's base and the window around it, so that boxes never merge into one
// another or into the window, on a light palette or a dark one.
QColor boxEdgeColour(const QPalette& palette);
// Draws that edge, a pixel wide, around a text box, over what its style drew; a box with the
// focus keeps the style's own focus frame instead.
void paintBoxEdge(QWidget* box);

// The quip box: a plain text editor that refuses, with the beep, any change that would make the
// quip longer than a record holds or put in a character that Windows-1252 cannot hold. Tab and
// Shift+Tab move the focus, as a multi-line box does on the original platform; Ctrl+Tab types a
// tab. Return types a line break, and so do Ctrl+Return and Shift+Return (where Return ends the
// edit, as in a cell of the quip list, they are the way to type one).
class QuipEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QuipEdit(QWidget* parent = nullptr);

    // Sets the text from code (the quip shown); no userEdited signal.
    void setStoredText(const QString& stored);
    // Called once for each refused edit, with why it was refused (empty when it was too long).
    std::function<void(const QString& note)> onRefused;

signals:
    // The user changed the text; stored form (line breaks as CR LF).
    void userEdited(const QString& stored);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onTextChanged();

    QString m_accepted;  // shown form
    bool m_settingFromCode = false;
};

}  // namespace wittlet
