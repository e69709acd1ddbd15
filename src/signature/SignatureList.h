#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace wittlet {

class SettingsStore;

// A signature written beside the first one, with the same quip: its file (plain text, RTF or
// HTML by its name) and its own fields file, or none for the fields in use at each write.
struct AddedSignature {
    QString file;        // absolute, in the platform's separators
    QString fieldsFile;  // absolute; empty for the fields in use
    int slot = 0;        // its number in the settings section
};

// A file the program keeps or reads itself, and what it is in the user's words ("the settings
// file"). It may not exist yet (quip.tmp, the lock).
struct OwnFile {
    QString path;
    QString what;
};

// The files a signature may not be, for the checks of add and change: the first signature,
// the fields file in use and the sent-mail file or folder (each absolute; empty when not
// defined), and every file the program keeps or reads itself.
struct SignatureNeighbours {
    QString firstSignature;
    QString fieldsInUse;
    QString sentFile;
    std::vector<OwnFile> ownFiles;
};

// The signatures written beside the first. They live in a section of their own in the settings
// file, which the first signature's keys never read, so an older version and GetRegistry see
// the settings as before. Each entry is a numbered pair of keys, "Signature<n>" and
// "Fields<n>"; a removed entry keeps its keys, empty, so no other entry is renumbered. An entry
// that does not read (edited by hand into a relative path or worse) is reported once and left
// in the file as it stands: its keys are never written.
class SignatureList {
public:
    explicit SignatureList(SettingsStore& settings);

    // Reads the section. Returns a line for each entry that does not read (the first load of a
    // run only, so a user is told once).
    QStringList load();

    const std::vector<AddedSignature>& added() const { return m_added; }
    // The entry of that file (compared as absolute, clean paths), or nothing.
    const AddedSignature* find(const QString& file) const;

    // Each returns nothing when done, else the reason in words for the user. Paths are made
    // absolute against the working directory. The settings are written (not yet saved).
    std::optional<QString> add(const QString& file, const QString& fieldsFile,
                               const SignatureNeighbours& neighbours);
    std::optional<QString> remove(const QString& file, const SignatureNeighbours& neighbours);
    std::optional<QString> changeFields(const QString& file, const QString& fieldsFile,
                                        const SignatureNeighbours& neighbours);

    // A path as the list keeps it: absolute against the working directory, clean, native.
    static QString absolute(const QString& path);
    // Whether two paths name the same file (the same clean path, the same existing file by
    // device and inode, or the same resolved path for a file not there yet).
    static bool sameFile(const QString& a, const QString& b);

    // Why file may not become a signature, whichever door it comes through (the command line,
    // the Signatures window, the signature-file chooser), or nothing: a path that would not read
    // back (a control character, bytes that are not UTF-8), anything but a regular file or a
    // file not there yet, a link another user planted in a shared folder, a file the program
    // keeps or reads itself, a fields file, the sent-mail file or anything in the sent-mail
    // folder. Files are compared by what they are, not by the spelling of their paths.
    static std::optional<QString> refusedAsSignature(const QString& file,
                                                     const SignatureNeighbours& neighbours);
    // Why the fields may not be written to file, whichever door names it (Save Fields File As,
    // a signature's own fields file), or nothing: a signature file (the first or an added one), a
    // file the program keeps or reads itself, the sent-mail file or anything in the sent-mail
    // folder. Any other file may be replaced by fields, another fields file above all.
    std::optional<QString> refusedAsFieldsFile(const QString& file,
                                               const SignatureNeighbours& neighbours) const;
    // Why a path cannot be stored as it is (role: "signature" or "fields file"), or nothing.
    static std::optional<QString> unstorablePath(const QString& path);

private:
    bool isSignature(const QString& file, const SignatureNeighbours& neighbours) const;
    std::optional<QString> refusedFields(const QString& fieldsFile, const QString& signature,
                                         const SignatureNeighbours& neighbours) const;
    void writeSlot(int slot, const QString& file, const QString& fieldsFile);

    SettingsStore& m_settings;
    std::vector<AddedSignature> m_added;
    std::vector<int> m_freeSlots;  // removed entries, empty keys ready for the next add
    int m_slots = 0;               // the highest slot in the section, readable or not
    bool m_loaded = false;
};

}  // namespace wittlet
