#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace wittlet {

class QuipFile;

// What an import did, for the user: counts, the first entries that did not fit, and the outcome.
struct ImportReport {
    enum class Outcome {
        Imported,    // new records stand at the end of the collection
        NothingNew,  // the file held nothing to add; the collection is as it was
        NotText,     // a binary file: nothing read from it
        Unreadable,  // the file could not be read
        Failed,      // the collection could not be replaced; it is as it was
        Cancelled,   // the user stopped it; the collection is as it was
    };
    // An entry that does not fit a record, by the line it starts on.
    struct Unfit {
        qint64 line = 0;
        bool tooLong = false;  // over 250 stored characters; otherwise a character that
                               // Windows-1252 cannot hold
    };

    Outcome outcome = Outcome::NothingNew;
    QString file;
    QString encoding;      // "UTF-8", "Windows-1252", "UTF-16LE" ...
    bool fortune = false;  // entries separated by % lines; otherwise one a line
    qint64 imported = 0;
    qint64 duplicates = 0;  // of a quip in the collection, or of an earlier entry
    qint64 tooLong = 0;
    qint64 notCp1252 = 0;
    qint64 cleaned = 0;       // imported with control characters taken out
    QList<Unfit> firstUnfit;  // the first kNamedUnfit of them, in file order
    int32_t firstNewRecord = 0;
    QString failure;  // why, for Unreadable and Failed

    static constexpr int kNamedUnfit = 5;

    bool changed() const { return outcome == Outcome::Imported; }
    qint64 unfit() const { return tooLong + notCp1252; }
    // The report in words, lines separated by "\n".
    QString text() const;
};

// Quips from a fortune file (entries separated by lines holding "%" or "%%") or a text file with
// one quip a line, in UTF-8 or Windows-1252 (a byte order mark decides; without one, text that
// is valid UTF-8 is read as UTF-8), appended to the collection as new records.
//
// Nothing is cut to fit: an entry over 250 stored characters (a line break counts two) or with a
// character that Windows-1252 cannot hold is skipped and counted, as is a duplicate of a quip in
// the collection or of an earlier entry. The overstrike of old fortune files (X backspace X for
// bold, _ backspace X for underline) becomes the plain character; other control characters
// (tabs aside) are taken out, and the quips that lost some are counted.
//
// The file is read twice in blocks (first for its encoding, its form and whether it is text at
// all, then for the quips), so memory does not grow with its size: besides a block, an import
// holds one entry and an index of about ten bytes a quip for the duplicate check. Only a regular
// file is read; a pipe or a device is refused before it is opened. The new collection is written
// through CollectionRewrite, as a deletion is: quip.dat is the old collection or the new one.
class QuipImport {
public:
    // Called now and then with the work done and the work in all (both grow as the import
    // learns its size); false stops the import with the collection unchanged.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // tmpPath is where the new collection is written before it replaces quip.dat.
    QuipImport(QuipFile& quips, std::function<QString()> tmpPath);

    ImportReport importFile(const QString& path, const Progress& progress = {});

    // The largest file read: far beyond any collection of quips.
    static constexpr qint64 kMostBytes = qint64(512) << 20;
    // The size of the blocks in which the file is read.
    static constexpr qint64 kBlockBytes = qint64(64) << 10;

private:
    QuipFile& m_quips;
    std::function<QString()> m_tmpPath;
};

}  // namespace wittlet
