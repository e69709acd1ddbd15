#pragma once

#include <QByteArray>
#include <QString>

namespace wittlet {

class QuipFile;

// What an export did, for the user.
struct ExportReport {
    bool written = false;
    QString file;
    qint64 exported = 0;
    qint64 empty = 0;  // empty records, left out
    QString failure;   // why it was not written

    QString text() const;
};

// The collection as a fortune file: every quip that is not empty, without the spaces at its ends,
// followed by a line holding "%"; UTF-8, lines ended by LF. The file is replaced whole or not at
// all (SafeSave).
class QuipExport {
public:
    explicit QuipExport(QuipFile& quips);

    ExportReport exportFile(const QString& path);
    // The fortune text of the collection; *exported and *empty count the records.
    bool fortuneText(QByteArray* text, qint64* exported, qint64* empty, QString* failure);

private:
    QuipFile& m_quips;
};

}  // namespace wittlet
