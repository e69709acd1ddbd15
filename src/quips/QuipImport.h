#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
// the collection or of an earlier entry. The new collection is written whole into quip.tmp,
// flushed to the disk and renamed over quip.dat in one step, as a deletion does: when the
// process or the disk fails, quip.dat is the old collection or the new one, never a mix.
class QuipImport {
public:
    // Called now and then with the work done and the work in all (both grow as the import
    // learns its size); false stops the import with the collection unchanged.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    struct Entry {
        QString text;  // line breaks as CR LF, spaces at both ends taken off
        qint64 line = 0;
    };

    // tmpPath is where the new collection is written before it replaces quip.dat.
    QuipImport(QuipFile& quips, std::function<QString()> tmpPath);

    ImportReport importFile(const QString& path, const Progress& progress = {});
    ImportReport importBytes(const QByteArray& bytes, const Progress& progress = {});

    // The text of a file's bytes and the name of its encoding; nullopt for a binary file.
    static std::optional<QString> decode(const QByteArray& bytes, QString* encoding);
    // The entries of a text, blank ones left out; *fortune tells which form it has.
    static std::vector<Entry> entries(const QString& text, bool* fortune);

    // The largest file read: far beyond any collection of quips, short of exhausting memory.
    static constexpr qint64 kMostBytes = qint64(512) << 20;
    // Records read, checked or written between two calls of the progress callback.
    static constexpr qint64 kProgressStep = 4096;

private:
    bool replaceCollection(qint64 keptRecords, const std::vector<QByteArray>& records,
                           const Progress& progress, qint64 done, qint64 total, QString* failure,
                           bool* cancelled);

    QuipFile& m_quips;
    std::function<QString()> m_tmpPath;
};

}  // namespace wittlet
