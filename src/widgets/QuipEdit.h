#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace wittlet {

// The quip box: a plain text editor that refuses, with the beep, any change that would make the
// quip longer than a record holds or put in a character that Windows-1252 cannot hold.
class QuipEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QuipEdit(QWidget* parent = nullptr);

    // Sets the text from code (the quip shown); no userEdited signal.
    void setStoredText(const QString& stored);
    std::function<void()> onRefused;

signals:
    // The user changed the text; stored form (line breaks as CR LF).
    void userEdited(const QString& stored);

private:
    void onTextChanged();

    QString m_accepted;  // shown form
    bool m_settingFromCode = false;
};

}  // namespace wittlet
