/*
 * Turns the text of a chooser's file-name box into the directory and file name its OK routine
 * works with, and moves the chooser's list to wherever that text leads. A plain name that is not a
 * folder in the listed directory is taken as it stands. Anything else is first made into an
 * absolute path. That path then ends one of four ways: as a folder the caller accepts as the file,
 * as a folder the list enters, as a missing folder that is reported, or as a file whose directory
 * becomes the list's.
 */
#include "ChooserView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/DataDir.h"
#include "platform/Dialogs.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct ChooserViewText {
    Q_DECLARE_TR_FUNCTIONS(ChooserView)
};
}  // namespace

namespace {

// True when the text cannot be a plain name in the listed directory: it holds a separator of
// either kind, or it is "~", "." or "..". So "mail/x" and ".." count, and "notes.txt" does not.
bool hasDirectoryPart(const QString& typed)
{
    return typed.contains(QLatin1Char('/')) || typed.contains(QDir::separator()) ||
           typed == QLatin1String("~") || typed == QLatin1String(".") ||
           typed == QLatin1String("..");
}

// The typed text as an absolute, clean path; "~" stands for the home directory.
QString resolve(const QString& listDirectory, const QString& typed)
{
    // Native separators become '/' first, so the "~/" test and cleanPath see one form;
    // absoluteFilePath keeps an absolute path and joins a relative one to the list's directory, so
    // "../x" from /home/u/mail gives /home/u/x.
    QString path = QDir::fromNativeSeparators(typed);
    if (path == QLatin1String("~"))
        path = QDir::homePath();
    else if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir(listDirectory).absoluteFilePath(path));
}

}  // namespace

std::optional<ChosenFile> takeChosenFile(ChooserView& chooser, Dialogs& dialogs,
                                         const FolderIsFile& folderIsFile)
{
    const QString typed = chooser.fileNameText();
    if (typed.isEmpty()) {
        dialogs.message(ChooserViewText::tr("You must first select a file!"), MsgStyle::OkOnly,
                        QString());
        return std::nullopt;
    }
    const QString listDirectory = chooser.listDirectory();
    const QString inList = QDir(listDirectory).filePath(typed);
    // With /home/u listed, "notes.txt" gives directory "/home/u/" (native form) and name
    // "notes.txt", whether or not the file exists yet.
    if (!hasDirectoryPart(typed) && !QFileInfo(inList).isDir())
        return ChosenFile{withTrailingSeparator(QDir::toNativeSeparators(listDirectory)), typed};

    // The name names a place of its own.
    const QString target =
        hasDirectoryPart(typed) ? resolve(listDirectory, typed) : QDir::cleanPath(inList);
    const QFileInfo info(target);
    // An empty folderIsFile tests false, so without one every directory is entered.
    if (info.isDir() && folderIsFile && folderIsFile(target)) {
        const QString parent = info.absolutePath();
        chooser.setListDirectory(parent);
        chooser.setFileNameText(info.fileName());
        return ChosenFile{withTrailingSeparator(QDir::toNativeSeparators(parent)), info.fileName()};
    }
    if (info.isDir()) {
        chooser.setListDirectory(target);
        chooser.setFileNameText(QString());
        return std::nullopt;
    }
    // A trailing slash on a path that is no existing directory names a missing folder, so it is
    // reported instead of being taken as a file name.
    const bool namesAFolder = QDir::fromNativeSeparators(typed).endsWith(QLatin1Char('/'));
    const QString directory = namesAFolder ? target : info.absolutePath();
    if (namesAFolder || !QFileInfo(directory).isDir()) {
        dialogs.message(ChooserViewText::tr("The folder %1 does not exist.")
                            .arg(QDir::toNativeSeparators(directory)),
                        MsgStyle::Exclamation, QString());
        return std::nullopt;
    }
    chooser.setListDirectory(directory);
    chooser.setFileNameText(info.fileName());
    return ChosenFile{withTrailingSeparator(QDir::toNativeSeparators(directory)), info.fileName()};
}

}  // namespace wittlet
