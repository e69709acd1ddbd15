#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace wittlet {

class Dialogs;

// What an OK routine reads from its chooser window and does to it. The window implements it;
// tests use a plain object.
class ChooserView {
public:
    virtual ~ChooserView() = default;

    // The directory the file list shows (filFiles), absolute.
    virtual QString listDirectory() const = 0;
    // The text of the file-name box (txtFileName).
    virtual QString fileNameText() const = 0;
    virtual void setListDirectory(const QString& directory) = 0;
    virtual void setFileNameText(const QString& name) = 0;
    // OK done: the chooser is hidden and keeps its state for the next display.
    virtual void hideChooser() = 0;
};

// The file an OK routine works with: the directory with exactly one separator at its end, and
// the file name.
struct ChosenFile {
    QString directory;
    QString name;
    QString path() const { return directory + name; }
};

// The result every OK routine takes from its chooser. An empty file-name box gives the message
// "You must first select a file!" and no result. A plain name is taken as typed, in the list's
// directory. A name that names a place (an absolute path, "~/…", or a path with a directory in
// it) is taken apart: a directory becomes the list's directory and gives no result, so typing
// a path reaches any folder, hidden ones too; a file's directory becomes the list's directory
// and its name the box's text.
// A chooser whose "file" may be a folder (a mail folder) passes folderIsFile: a directory it
// accepts is taken as the file, its parent as the directory, instead of being entered.
using FolderIsFile = std::function<bool(const QString& folder)>;
std::optional<ChosenFile> takeChosenFile(ChooserView& chooser, Dialogs& dialogs,
                                         const FolderIsFile& folderIsFile = {});

}  // namespace wittlet
